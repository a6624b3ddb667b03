/*
 * Tests TObjects, the indexed object list. append returns the new position, and find returns null
 * for an index out of range or, when asked, a wrong kind. remove shifts later elements down by
 * one, so indices stay dense from 0. Elements own their frame and mesh builder, so removing one,
 * or destroying the list, frees them and detaches the frame from the scene. The last test drives
 * the engine-wide list through the _DelObject export.
 */
#include <gtest/gtest.h>

#include "engine/core/engine_state.h"
#include "engine/core/zovrik3d.h"

using namespace zovrik;

namespace {
// An object as the loaders make it: a frame under the scene with a mesh builder on it.
std::unique_ptr<TObjectElement> meshObject(platform::Frame& scene, float marker) {
    // Built the way the loaders build objects: a frame created under the given scene, with a fresh
    // mesh builder attached as its only visual.
    auto e = std::make_unique<TObjectElement>();
    e->frame = platform::Frame::create(&scene);
    e->visual = std::make_shared<platform::MeshBuilder>();
    e->frame->addVisual(e->visual);
    // speed only carries a marker here, so tests can tell elements apart after renumbering.
    e->speed = marker;
    return e;
}

std::vector<Real> markers(const TObjects& list) {
    std::vector<Real> out;
    // forEach visits in index order, so the markers show the list order.
    list.forEach([&](const TObjectElement& e) { out.push_back(e.speed); });
    return out;
}
}  // namespace

TEST(ObjectList, AppendFindAndRenumberOnDelete) {
    auto scene = platform::Frame::create(nullptr);
    TObjects list;
    EXPECT_EQ(list.append(meshObject(*scene, 10)), 0);
    EXPECT_EQ(list.append(meshObject(*scene, 11)), 1);
    EXPECT_EQ(list.append(meshObject(*scene, 12)), 2);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.find(2)->speed, 12);
    // Negative indices and indices at or past count() both give null.
    for (int bad : {-1, 3, 100, -100}) EXPECT_EQ(list.find(bad), nullptr) << bad;

    list.remove(1);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(markers(list), (std::vector<Real>{10, 12}));
    // Removing index 1 moves the element marked 12 from index 2 down to 1.
    EXPECT_EQ(list.find(1)->speed, 12);

    // Out-of-range deletes change nothing.
    for (int bad : {2, -1, 5}) list.remove(bad);
    EXPECT_EQ(markers(list), (std::vector<Real>{10, 12}));

    list.remove(0);
    EXPECT_EQ(markers(list), (std::vector<Real>{12}));
    list.remove(0);
    EXPECT_EQ(list.count(), 0);
    // Removing from an empty list is a no-op.
    list.remove(0);  // empty list
    EXPECT_EQ(list.count(), 0);
    // Once the list is empty, indices start again at 0.
    EXPECT_EQ(list.append(meshObject(*scene, 13)), 0);
}

TEST(ObjectList, FindByKind) {
    TObjects list;
    // A default-constructed element has kind kMeshObject, as the next checks show.
    list.append(std::make_unique<TObjectElement>());
    auto human = std::make_unique<TObjectElement>();
    human->kind = kHumanObject;
    list.append(std::move(human));
    EXPECT_NE(list.find(0, kMeshObject), nullptr);
    // With a kind given, find returns null when the index exists but holds another kind.
    EXPECT_EQ(list.find(0, kHumanObject), nullptr);
    EXPECT_NE(list.find(1, kHumanObject), nullptr);
    EXPECT_EQ(list.find(2, kHumanObject), nullptr);
}

TEST(ObjectList, DeletingAnObjectTakesItsFrameAndVisualOutOfTheScene) {
    auto scene = platform::Frame::create(nullptr);
    TObjects list;
    list.append(meshObject(*scene, 1));
    list.append(meshObject(*scene, 2));
    // Weak pointers do not keep the objects alive, so their expiry after remove shows nothing
    // else, the scene included, still owned them.
    std::weak_ptr<platform::MeshBuilder> visual = list.find(0)->visual;
    std::weak_ptr<platform::Frame> frame = list.find(0)->frame;
    ASSERT_EQ(scene->children().size(), 2u);

    list.remove(0);
    EXPECT_TRUE(visual.expired());
    EXPECT_TRUE(frame.expired());
    ASSERT_EQ(scene->children().size(), 1u);
    // The remaining child is the frame of the element now at index 0, formerly index 1.
    EXPECT_EQ(scene->children()[0], list.find(0)->frame);
}

TEST(ObjectList, DestroyingTheListDestroysEveryElement) {
    auto scene = platform::Frame::create(nullptr);
    std::weak_ptr<platform::MeshBuilder> first, last;
    {
        TObjects list;
        // A long list of 1000 elements; the first and last are watched to show destruction reaches
        // both ends.
        for (int i = 0; i < 1000; ++i) list.append(meshObject(*scene, static_cast<float>(i)));
        first = list.find(0)->visual;
        last = list.find(999)->visual;
    }
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(last.expired());
    // Destroying the list detaches every frame from the scene.
    EXPECT_TRUE(scene->children().empty());
}

TEST(ObjectExports, DelObjectRenumbersTheEngineList) {
    EngineState& engine = engineState();
    // The engine list is shared between tests, so it is cleared first to make indices start at 0.
    engine.objects.clear();
    for (int i = 0; i < 3; ++i) engine.objects.append(meshObject(engine.scene(), static_cast<float>(i)));
    _DelObject(1);
    EXPECT_EQ(markers(engine.objects), (std::vector<Real>{0, 2}));
    _DelObject(2);
    // After one delete only indices 0 and 1 exist, so 2 and -1 are out of range and ignored.
    _DelObject(-1);
    EXPECT_EQ(engine.objects.count(), 2);
    engine.objects.clear();
    // _DelObject on an empty list leaves it empty.
    _DelObject(0);
    EXPECT_EQ(engine.objects.count(), 0);
}

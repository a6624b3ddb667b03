// Frames: placement relative to the scene and to other frames, composition with parents,
// detaching, visuals and lights.
#include <cmath>
#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/frame.h"
#include "engine/platform/light.h"
#include "engine/platform/mesh_builder.h"

namespace zovrik::platform {
namespace {

// Absolute tolerance for each component; the expected values are unit axes and positions up to
// about 30, reached through several float rotations and offsets, so exact equality is kept only
// for values the tests expect to be left untouched.
constexpr float kTolerance = 1e-5f;

// Compares the three components separately, each within kTolerance, and attaches the label to
// every failing component so a case in a loop can be told apart.
void expectNear(Vec3f actual, Vec3f expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// A scene with a parent frame that is turned and moved, so that parent-relative and
// scene-relative coordinates differ on every axis.
struct Scene {
    // The root has no parent. The Scene holds both root and parent, so the parent stays alive even
    // when a test detaches or resets other frames.
    std::shared_ptr<Frame> root = Frame::create(nullptr);
    std::shared_ptr<Frame> parent = Frame::create(root.get());

    // Orientation is set before position, both relative to the root. The result is parent axes x =
    // (0,1,0), y = (0,0,1), z = (1,0,0) and origin (10,20,30), as later expected values assume.
    Scene() {
        // Parent: z along scene +x, y along scene +z, so x = y × z = scene +y.
        EXPECT_TRUE(parent->setOrientation(root.get(), {1, 0, 0}, {0, 0, 1}));
        EXPECT_TRUE(parent->setPosition(root.get(), {10, 20, 30}));
    }
};

struct OrientationCase {
    const char* name;
    Vec3f direction, up;
    Vec3f expectedX, expectedY, expectedZ;
};

// Each case sets the orientation relative to the frame's own parent, the root, and expects the
// world axes to match. x is y × z; for "looking along +x", (0,1,0) × (1,0,0) = (0,0,-1). In the
// slanted case, up (0,2,2) loses its part along z and is scaled to (0,1,0).
TEST(FrameOrientation, AxesFollowDirectionAndOrthogonalisedUp) {
    const OrientationCase cases[] = {
        {"identity", {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"looking along +x", {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        {"looking down, up +z", {0, -1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {"long direction, slanted up", {0, 0, 5}, {0, 2, 2}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"up opposite to y", {0, 0, 1}, {0, -3, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
    };
    // A fresh Scene for each case keeps every orientation independent of the previous case.
    for (const auto& c : cases) {
        Scene s;
        auto frame = Frame::create(s.root.get());
        ASSERT_TRUE(frame->setOrientation(nullptr, c.direction, c.up)) << c.name;
        const Transform t = frame->worldTransform();
        expectNear(t.x, c.expectedX, c.name);
        expectNear(t.y, c.expectedY, c.name);
        expectNear(t.z, c.expectedZ, c.name);
        Vec3f dir, up;
        // Reading the orientation back gives the normalized direction and orthogonalized up, which
        // must equal the z and y axes just checked.
        frame->orientation(nullptr, dir, up);
        expectNear(dir, c.expectedZ, c.name);
        expectNear(up, c.expectedY, c.name);
    }
}

// Every degenerate pair is tried both parent-relative (nullptr) and scene-relative, so both
// conversion paths must reject it. Up parallel or opposite to the direction leaves no
// perpendicular part, and NaN or infinity is not finite.
TEST(FrameOrientation, DegenerateDirectionOrUpFailsAndChangesNothing) {
    const float nan = std::nanf("");
    const struct {
        const char* name;
        Vec3f direction, up;
    } cases[] = {
        {"zero direction", {0, 0, 0}, {0, 1, 0}},
        {"zero up", {0, 0, 1}, {0, 0, 0}},
        {"up along direction", {0, 2, 0}, {0, 5, 0}},
        {"up against direction", {1, 1, 0}, {-2, -2, 0}},
        {"not a number", {nan, 0, 1}, {0, 1, 0}},
        {"infinite up", {0, 0, 1}, {0, INFINITY, 0}},
    };
    for (const auto& c : cases) {
        Scene s;
        auto frame = Frame::create(s.parent.get());
        ASSERT_TRUE(frame->setOrientation(s.root.get(), {0, 1, 0}, {1, 0, 0}));
        ASSERT_TRUE(frame->setPosition(nullptr, {1, 2, 3}));
        // The local transform is compared with EXPECT_EQ, not expectNear, so a refused call must
        // leave it bit-for-bit unchanged rather than rewritten from a round trip.
        const Transform before = frame->localTransform();
        EXPECT_FALSE(frame->setOrientation(nullptr, c.direction, c.up)) << c.name;
        EXPECT_FALSE(frame->setOrientation(s.root.get(), c.direction, c.up)) << c.name;
        const Transform after = frame->localTransform();
        EXPECT_EQ(after.x, before.x) << c.name;
        EXPECT_EQ(after.y, before.y) << c.name;
        EXPECT_EQ(after.z, before.z) << c.name;
        EXPECT_EQ(after.origin, before.origin) << c.name;
    }
}

TEST(FramePosition, NonFinitePositionFailsAndChangesNothing) {
    Scene s;
    auto frame = Frame::create(s.parent.get());
    ASSERT_TRUE(frame->setPosition(nullptr, {1, 2, 3}));
    // One non-finite position is given relative to the root and one relative to the parent. The
    // parent-relative position must still read exactly {1, 2, 3}.
    EXPECT_FALSE(frame->setPosition(s.root.get(), {0, std::nanf(""), 0}));
    EXPECT_FALSE(frame->setPosition(nullptr, {INFINITY, 0, 0}));
    EXPECT_EQ(frame->position(nullptr), (Vec3f{1, 2, 3}));
}

TEST(FramePosition, SceneRelativePlacementUnderAMovedParent) {
    Scene s;
    auto child = Frame::create(s.parent.get());
    // The child hangs under the turned parent but is placed in root coordinates, so its stored
    // parent-relative values differ from what was passed.
    ASSERT_TRUE(child->setPosition(s.root.get(), {1, 2, 3}));
    ASSERT_TRUE(child->setOrientation(s.root.get(), {0, 0, 1}, {0, 1, 0}));

    // Seen from the scene it is where it was put.
    expectNear(child->position(s.root.get()), {1, 2, 3}, "scene position");
    // The world origin must agree with position(root), showing worldTransform maps into scene
    // coordinates.
    expectNear(child->worldTransform().origin, {1, 2, 3}, "world origin");
    Vec3f dir, up;
    child->orientation(s.root.get(), dir, up);
    expectNear(dir, {0, 0, 1}, "scene direction");
    expectNear(up, {0, 1, 0}, "scene up");

    // Seen from the parent (axes x = scene +y, y = scene +z, z = scene +x; origin (10,20,30)),
    // the offset (-9, -18, -27) reads (-18, -27, -9); the scene's +z is the parent's +y, its
    // +y the parent's +x.
    expectNear(child->position(nullptr), {-18, -27, -9}, "parent position");
    child->orientation(nullptr, dir, up);
    expectNear(dir, {0, 1, 0}, "parent direction");
    expectNear(up, {1, 0, 0}, "parent up");
}

// Placement is stored relative to the parent, not frozen in scene coordinates, so later parent
// changes move the child.
TEST(FramePosition, ChildMovesWithItsParentAfterPlacement) {
    Scene s;
    auto child = Frame::create(s.parent.get());
    ASSERT_TRUE(child->setPosition(s.root.get(), {1, 2, 3}));
    ASSERT_TRUE(child->setOrientation(s.root.get(), {0, 0, 1}, {0, 1, 0}));

    // Moving and turning the parent later carries the child with it.
    ASSERT_TRUE(s.parent->setPosition(s.root.get(), {10, 21, 30}));
    // Only the parent origin changed, from y = 20 to 21. The child's unchanged parent-relative
    // offset therefore shifts its scene position by (0,1,0): (1,2,3) becomes (1,3,3).
    expectNear(child->position(s.root.get()), {1, 3, 3}, "after parent moved by +y");

    // Parent turned back to the identity about its origin: the child's parent-relative
    // offset (-18, -27, -9) now lies along the scene axes.
    ASSERT_TRUE(s.parent->setOrientation(s.root.get(), {0, 0, 1}, {0, 1, 0}));
    expectNear(child->position(s.root.get()), {10 - 18, 21 - 27, 30 - 9}, "after parent turned");
    Vec3f dir, up;
    // The child's parent-relative direction (0,1,0) and up (1,0,0), from the previous test, now
    // equal its scene direction and up because the parent has identity axes.
    child->orientation(s.root.get(), dir, up);
    expectNear(dir, {0, 1, 0}, "direction after parent turned");
    expectNear(up, {1, 0, 0}, "up after parent turned");
}

TEST(FramePosition, RelativeToAnotherFrameOfTheTree) {
    Scene s;
    // A sibling branch: a "model root" turned a quarter about y and moved.
    auto modelRoot = Frame::create(s.root.get());
    ASSERT_TRUE(modelRoot->setOrientation(nullptr, {1, 0, 0}, {0, 1, 0}));  // x = (0,0,-1)
    ASSERT_TRUE(modelRoot->setPosition(nullptr, {5, 0, 0}));
    auto part = Frame::create(s.parent.get());

    // The part's parent is s.parent, yet its placement is given relative to modelRoot, so both
    // trees' transforms are composed.
    ASSERT_TRUE(part->setPosition(modelRoot.get(), {1, 2, 3}));
    ASSERT_TRUE(part->setOrientation(modelRoot.get(), {0, 0, 1}, {0, 1, 0}));
    // origin + 1·x + 2·y + 3·z = (5,0,0) + (0,0,-1) + (0,2,0) + (3,0,0).
    expectNear(part->position(s.root.get()), {8, 2, -1}, "scene position");
    expectNear(part->position(modelRoot.get()), {1, 2, 3}, "model-root position");
    Vec3f dir, up;
    part->orientation(s.root.get(), dir, up);
    expectNear(dir, {1, 0, 0}, "scene direction");
    expectNear(up, {0, 1, 0}, "scene up");
    part->orientation(modelRoot.get(), dir, up);
    expectNear(dir, {0, 0, 1}, "model-root direction");

    // The world transform maps the part's own coordinates to the scene.
    const Transform t = part->worldTransform();
    // Along the part's z, which is modelRoot's z = scene (1,0,0), one unit from (8,2,-1) gives
    // (9,2,-1).
    expectNear(t.transformPoint({0, 0, 1}), {9, 2, -1}, "point one along z");
    // The part's orientation equals modelRoot's, so its x axis is modelRoot's x = (0,0,-1).
    expectNear(t.transformVector({1, 0, 0}), {0, 0, -1}, "x axis");
    expectNear(t.inverseTransformPoint({9, 2, -1}), {0, 0, 1}, "inverse");
}

TEST(FramePosition, SettingPositionKeepsOrientationAndTheOtherWayRound) {
    Scene s;
    auto frame = Frame::create(s.parent.get());
    ASSERT_TRUE(frame->setOrientation(s.root.get(), {0, 1, 0}, {0, 0, -1}));
    ASSERT_TRUE(frame->setPosition(s.root.get(), {4, 5, 6}));
    // Turning relative to the parent must leave the scene position at (4,5,6), so orientation and
    // position are stored independently.
    ASSERT_TRUE(frame->setOrientation(nullptr, {1, 0, 0}, {0, 1, 0}));
    expectNear(frame->position(s.root.get()), {4, 5, 6}, "position kept by turning");
    ASSERT_TRUE(frame->setPosition(nullptr, {0, 0, 0}));
    Vec3f dir, up;
    frame->orientation(nullptr, dir, up);
    expectNear(dir, {1, 0, 0}, "direction kept by moving");
    expectNear(up, {0, 1, 0}, "up kept by moving");
    // A parent-relative zero position puts the frame at the parent's scene origin, (10,20,30).
    expectNear(frame->position(s.root.get()), {10, 20, 30}, "at the parent's origin");
}

TEST(FrameTree, ChildrenAreOwnedByTheirParent) {
    auto root = Frame::create(nullptr);
    // The shared_ptr returned by create is a temporary that dies at the end of the statement. From
    // then on the parent's ownership alone keeps the child alive, as the expired() checks confirm.
    std::weak_ptr<Frame> child = Frame::create(root.get());
    std::weak_ptr<Frame> grandchild = Frame::create(child.lock().get());
    ASSERT_FALSE(child.expired());
    ASSERT_FALSE(grandchild.expired());
    EXPECT_EQ(child.lock()->parent(), root.get());
    EXPECT_EQ(grandchild.lock()->root(), root.get());
    EXPECT_EQ(root->children().size(), 1u);
    // Dropping the last outside reference to the root destroys the whole subtree, grandchild
    // included.
    root.reset();
    EXPECT_TRUE(child.expired());
    EXPECT_TRUE(grandchild.expired());
}

TEST(FrameTree, DetachTakesTheFrameOutOfTheScene) {
    Scene s;
    auto held = Frame::create(s.parent.get());
    // Only the parent holds this frame once the temporary from create is gone.
    std::weak_ptr<Frame> unheld = Frame::create(s.parent.get());
    ASSERT_TRUE(held->setPosition(nullptr, {1, 0, 0}));
    ASSERT_EQ(s.parent->children().size(), 2u);

    held->detach();
    EXPECT_EQ(held->parent(), nullptr);
    ASSERT_EQ(s.parent->children().size(), 1u);
    EXPECT_EQ(s.parent->children()[0], unheld.lock());
    // Its parent-relative transform is now relative to nothing.
    expectNear(held->worldTransform().origin, {1, 0, 0}, "detached origin");
    held->detach();  // a second detach is harmless
    EXPECT_EQ(held->parent(), nullptr);

    // A frame nobody else holds goes with its detach.
    unheld.lock()->detach();
    EXPECT_TRUE(unheld.expired());
    EXPECT_TRUE(s.parent->children().empty());
}

TEST(FrameTree, DetachChildrenTakesManyOutInOnePassKeepingTheOrderOfTheRest) {
    auto root = Frame::create(nullptr);
    std::vector<std::shared_ptr<Frame>> held;
    for (int i = 0; i < 6; ++i) held.push_back(Frame::create(root.get()));
    std::weak_ptr<Frame> unheld = Frame::create(root.get());
    auto elsewhere = Frame::create(nullptr);
    auto grandchild = Frame::create(held[1].get());
    ASSERT_TRUE(held[4]->setPosition(nullptr, {0, 2, 0}));

    // Frames 0, 2 and 4, the one held by nobody else, one listed twice, a frame of another
    // tree and a grandchild (not a child of root): only root's own children leave.
    root->detachChildren({held[0].get(), held[2].get(), held[4].get(), unheld.lock().get(),
                          held[2].get(), elsewhere.get(), grandchild.get(), nullptr});
    EXPECT_THAT(root->children(), ::testing::ElementsAre(held[1], held[3], held[5]));
    for (int i : {0, 2, 4}) EXPECT_EQ(held[static_cast<size_t>(i)]->parent(), nullptr) << i;
    for (int i : {1, 3, 5}) EXPECT_EQ(held[static_cast<size_t>(i)]->parent(), root.get()) << i;
    EXPECT_TRUE(unheld.expired());
    // The grandchild stays attached to held[1], which is itself still a child of root.
    EXPECT_EQ(grandchild->parent(), held[1].get());
    EXPECT_EQ(elsewhere->parent(), nullptr);
    expectNear(held[4]->worldTransform().origin, {0, 2, 0}, "detached origin");
    // Detached frames can be detached again, one by one, harmlessly; the rest still can.
    held[0]->detach();
    held[3]->detach();
    EXPECT_THAT(root->children(), ::testing::ElementsAre(held[1], held[5]));
    // An empty list detaches nothing.
    root->detachChildren({});
    EXPECT_EQ(root->children().size(), 2u);
}

// The child is held outside the tree, so it survives when the root's last reference goes, and its
// parent pointer reads null afterwards.
TEST(FrameTree, ChildOutlivingItsParentForgetsIt) {
    auto root = Frame::create(nullptr);
    auto child = Frame::create(root.get());
    root.reset();
    EXPECT_EQ(child->parent(), nullptr);
    child->detach();  // must not touch the parent that is gone
    // With no parent, the child is its own root.
    EXPECT_EQ(child->root(), child.get());
}

TEST(FrameVisuals, AddAndDelete) {
    auto root = Frame::create(nullptr);
    auto frame = Frame::create(root.get());
    auto a = std::make_shared<MeshBuilder>();
    auto b = std::make_shared<MeshBuilder>();
    const MeshBuilder other;

    // Visuals are shared_ptrs kept in insertion order. Adding the same pointer twice, or null, is
    // refused.
    EXPECT_TRUE(frame->addVisual(a));
    EXPECT_TRUE(frame->addVisual(b));
    EXPECT_FALSE(frame->addVisual(a)) << "already there";
    EXPECT_FALSE(frame->addVisual(nullptr));
    EXPECT_THAT(frame->visuals(), ::testing::ElementsAre(a, b));

    // Deletion is by raw pointer. A pointer that is not present, including null or one already
    // removed, returns false.
    EXPECT_FALSE(frame->deleteVisual(&other));
    EXPECT_FALSE(frame->deleteVisual(nullptr));
    EXPECT_TRUE(frame->deleteVisual(a.get()));
    EXPECT_FALSE(frame->deleteVisual(a.get())) << "already gone";
    EXPECT_THAT(frame->visuals(), ::testing::ElementsAre(b));

    // The frame shares the visual: it lives while the frame holds it.
    std::weak_ptr<MeshBuilder> watch = b;
    b.reset();
    EXPECT_FALSE(watch.expired());
    // The frame is owned by both the root and the test, so both references must go before the
    // frame, and with it the visual, is released.
    root.reset();
    frame.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(FrameLights, LightsKeepKindAndColourAndShineAlongTheFrame) {
    auto root = Frame::create(nullptr);
    auto lightFrame = Frame::create(root.get());
    auto ambient = Light::create(Light::Kind::Ambient, 0.2f, 0.3f, 0.4f);
    auto directional = Light::create(Light::Kind::Directional, 1, 1, 1);
    ASSERT_TRUE(root->addLight(ambient));
    ASSERT_TRUE(lightFrame->addLight(directional));
    // Lights follow the same duplicate and null rules as visuals.
    EXPECT_FALSE(lightFrame->addLight(directional));
    EXPECT_FALSE(lightFrame->addLight(nullptr));
    EXPECT_THAT(lightFrame->lights(), ::testing::ElementsAre(directional));

    EXPECT_EQ(ambient->kind(), Light::Kind::Ambient);
    EXPECT_EQ(directional->kind(), Light::Kind::Directional);
    EXPECT_EQ(ambient->color(), (ColorRGB{0.2f, 0.3f, 0.4f}));
    directional->setColorRGB(0.5f, 0.6f, 0.7f);
    EXPECT_EQ(directional->color(), (ColorRGB{0.5f, 0.6f, 0.7f}));

    // The direction (0,-2,0) is normalized, and the frame's z axis (0,-1,0) is the direction the
    // directional light shines along.
    ASSERT_TRUE(lightFrame->setOrientation(root.get(), {0, -2, 0}, {0, 0, 1}));
    expectNear(lightFrame->worldTransform().z, {0, -1, 0}, "light direction");
}

TEST(FrameScene, MoveChangesNothingAndBackgroundBelongsToTheScene) {
    Scene s;
    auto child = Frame::create(s.parent.get());
    ASSERT_TRUE(child->setPosition(nullptr, {1, 2, 3}));
    const Transform before = child->worldTransform();
    // The transforms are compared exactly: move(1.0f) reports success yet must not alter any
    // placement.
    EXPECT_TRUE(s.root->move(1.0f));
    const Transform after = child->worldTransform();
    EXPECT_EQ(after.origin, before.origin);
    EXPECT_EQ(after.z, before.z);

    EXPECT_EQ(s.root->sceneBackground(), (ColorRGB{0, 0, 0}));
    // The background is set through a grandchild, yet reading it from both the root and the parent
    // shows the new colour, so it is held per scene tree.
    child->setSceneBackgroundRGB(0.1f, 0.2f, 0.3f);
    EXPECT_EQ(s.root->sceneBackground(), (ColorRGB{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(s.parent->sceneBackground(), (ColorRGB{0.1f, 0.2f, 0.3f}));
}

}  // namespace
}  // namespace zovrik::platform

#pragma once
// The engine's object list. Objects are addressed by their position in load order, counted
// from 0; deleting one renumbers the later ones. The list owns its elements and each element
// owns what it made: its frame (taken out of the scene when the element goes) and its visual.
#include <memory>

#include "engine/base/rotation.h"
#include "engine/base/vector.h"
#include "engine/geometry/rok_data.h"
#include "engine/human/human_model.h"
#include "engine/human/human_pose.h"
#include "engine/human/motion_smooth.h"
#include "engine/platform/frame.h"
#include "engine/platform/mesh_builder.h"

namespace zovrik {

// Object kinds.
inline constexpr int kMeshObject = 0;
inline constexpr int kHumanObject = 2;

// One loaded object.
struct TObjectElement {
    TObjectElement() = default;
    TObjectElement(const TObjectElement&) = delete;
    TObjectElement& operator=(const TObjectElement&) = delete;
    // Takes the visual off the frame, releases the visual, takes the frame out of the scene,
    // then destroys the object's own data.
    ~TObjectElement();

    std::unique_ptr<TObjectElement> next;            // chain link, owned
    std::shared_ptr<platform::Frame> frame;          // mesh objects: own frame under the scene frame
    std::shared_ptr<platform::MeshBuilder> visual;   // mesh objects: the geometry on that frame

    Real playTime = 0;        // seconds into the motion being played
    int moving = 0;           // 1 while a motion plays
    int kind = kMeshObject;   // kMeshObject or kHumanObject
    Vector position;          // where the object stands
    Rotation orientation;     // how it is turned
    Real placementScale = 1;  // distance factor about the camera
    Real speed = 1;           // playback speed factor of motions

    // Members are destroyed in reverse order: the current pose, the motion player, the human
    // model, then the mesh data.
    // Mesh objects made from ROK files: the imported geometry, empty once the mesh is built.
    TRokData meshData;
    // Human models: the model with its motion list and pose list.
    TZidezeza3Z human;
    // The motion being played, prepared for evaluation.
    THumanMoveSmooth player;
    // The pose last produced by the motion player or chosen by name.
    THumanPause currentPose;
};

// The chain of loaded objects, in load order.
class TObjects {
public:
    TObjects() = default;
    TObjects(const TObjects&) = delete;
    TObjects& operator=(const TObjects&) = delete;
    ~TObjects() { clear(); }

    int count() const { return count_; }

    // The element at index, or null; a negative index or one past the end finds nothing.
    TObjectElement* find(int index) const;
    // The element at index when it is of the given kind, else null.
    TObjectElement* find(int index, int kind) const;

    // Links element after the last one and returns its index (count - 1).
    int append(std::unique_ptr<TObjectElement> element);

    // Destroys the element at index and renumbers the later ones; a bad index does nothing.
    void remove(int index);

    // Destroys every element, head first.
    void clear();

    // Visits the elements in list order.
    template <typename F>
    void forEach(F&& visit) const {
        for (TObjectElement* e = head_.get(); e; e = e->next.get()) visit(*e);
    }

private:
    int count_ = 0;
    std::unique_ptr<TObjectElement> head_;
};

}  // namespace zovrik

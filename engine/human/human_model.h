#pragma once
// The human model: an imported ROK mesh whose face groups hang on a skeleton of parts. Each
// group becomes one mesh; each part carries up to four groups, turns about its joint, hangs
// from a parent part and may have a mirror partner on the other side of the body (the model's
// left/right axis is y). Every part has its own frame under the model's root frame; posing sets
// those frames (human_pose.cpp).
//
// Display states, by where the group meshes hang:
//   0 root frame, all groups (the whole ROK model, unposed)
//   1 root frame, one group          2 root frame, one part's groups
//   3 part frames, initial pose      4 part frames, standard pose      5 part frames, a pose
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/base/rotation.h"
#include "engine/base/vector.h"
#include "engine/geometry/rok_file.h"
#include "engine/human/human_motion.h"
#include "engine/human/human_pose.h"
#include "engine/human/name_check.h"
#include "engine/human/name_field.h"
#include "engine/platform/frame.h"
#include "engine/platform/mesh_builder.h"

namespace zovrik {

inline constexpr int kDisplayWholeRok = 0;
inline constexpr int kDisplayOneGroup = 1;
inline constexpr int kDisplayOnePart = 2;
inline constexpr int kDisplayInitialPose = 3;
inline constexpr int kDisplayStandardPose = 4;
inline constexpr int kDisplayPose = 5;

// Joint mark states.
inline constexpr int kMarkNotBuilt = 0;
inline constexpr int kMarkHidden = 1;
inline constexpr int kMarkAtJoint = 2;
inline constexpr int kMarkAtPoint = 3;

// Part sides as the HML file writes them: "A", "L", "R".
inline constexpr int kSideCentre = 0;
inline constexpr int kSideLeft = 1;
inline constexpr int kSideRight = 2;

// The most parts a model may have, on every path: the HML reader (files and P3D blocks) and
// _ModHML alike, so that a model that loads can always be edited and saved again.
inline constexpr int kMaxParts = 100000;

// For the readers: true when a declared part count is within kMaxParts. Otherwise shows
// "パーツ数%dは上限%dを超えています。" and returns false; the read then fails like that of any
// damaged file, and the load shows its own message after this one.
bool acceptPartCount(int count);

// The default 16-part skeleton: names (CP932) with parents and mirror partners.
struct DefaultPart {
    const char* name;
    int parent;
    int mirror;
};
inline constexpr int kDefaultPartCount = 16;
extern const DefaultPart kDefaultSkeleton[kDefaultPartCount];

// A part's frame: a child of the model's root frame that leaves the scene when its holder lets
// it go (a destroyed or replaced parts array takes its frames out of the scene).
class PartFrame {
public:
    PartFrame() = default;
    ~PartFrame() { reset(); }
    PartFrame(PartFrame&& other) noexcept : frame_(std::move(other.frame_)) {}
    PartFrame& operator=(PartFrame&& other) noexcept {
        if (this != &other) reset(), frame_ = std::move(other.frame_);
        return *this;
    }
    // A new frame under parent, replacing any held before.
    void create(platform::Frame& parent);
    void reset();
    platform::Frame* get() const { return frame_.get(); }
    platform::Frame* operator->() const { return frame_.get(); }
    platform::Frame& operator*() const { return *frame_; }
    explicit operator bool() const { return frame_ != nullptr; }

private:
    std::shared_ptr<platform::Frame> frame_;
};

// One part of the skeleton.
struct THumanPart {
    int groups[4] = {-1, -1, -1, -1};  // groups whose meshes the part carries; -1 unused
    int side = kSideCentre;
    Vector joint;        // the point, in model coordinates, about which the part turns
    Rotation standard;   // rotation in the standard pose, relative to the parent
    int parent = -1;     // -1 for a root part
    PartFrame frame;     // made on first use, under the model's root frame
    char name[kPartNameCapacity] = {};  // Shift-JIS
    int mirror = -1;     // partner on the other side, -1 for none

    // Copies every field but the frame.
    void copyAllButFrame(const THumanPart& other);
};

// One mesh per ROK group (null for a group without faces), made under one frame.
using TGroupPartMesh = std::shared_ptr<platform::MeshBuilder>;

class TGroupParts {
public:
    TGroupParts() = default;
    ~TGroupParts() { release(); }
    TGroupParts(const TGroupParts&) = delete;
    TGroupParts& operator=(const TGroupParts&) = delete;

    // count empty slots for meshes made for frame.
    void create(int count, platform::Frame* frame);
    // Detaches every mesh from the frame they were made for, then releases them.
    void release();
    int count() const { return static_cast<int>(meshes_.size()); }
    // The group's mesh, null for none or a group outside the table.
    platform::MeshBuilder* mesh(int group) const;
    const TGroupPartMesh& shared(int group) const { return meshes_[static_cast<size_t>(group)]; }
    void set(int group, TGroupPartMesh mesh) { meshes_[static_cast<size_t>(group)] = std::move(mesh); }

private:
    std::vector<TGroupPartMesh> meshes_;
    platform::Frame* frame_ = nullptr;
};

class THumanModel {
public:
    THumanModel() = default;
    // Releases the marks and meshes and takes the root frame out of the scene.
    ~THumanModel();
    THumanModel(const THumanModel&) = delete;
    THumanModel& operator=(const THumanModel&) = delete;

    // ---- Set-up and loading -----------------------------------------------------------
    // Puts the model in the scene: the root frame (a child of scene, at its origin) and the
    // origin mark on it. 1.
    int SetUp(platform::Frame& scene);
    // Imports the groups of a ROK file: one mesh per group on the root frame. 0 only when
    // fileName does not have the ROK extension; an unreadable file gives a model without groups
    // (the readers have shown their messages) and 1. The file is read by its base name in the
    // current directory, found case-insensitively when the exact name is missing. A base name
    // longer than the 63 bytes its field holds also gives 0: cut, it would name another file.
    int ImportRokGroups(const char* fileName, bool optimise, bool removeFaces, bool smoothing,
                        double angle);
    // Empties the model before an HML read; the root frame and the display state stay.
    void Clear();
    // Reads HML text ("HML000" to "HML003") from reader into the cleared model. 1 or 0; 0 also
    // for an "HML002"/"HML003" model cut short of "HML_END" or of its part blocks, and for a
    // binary line.
    int ReadHML(TRokFile& reader);
    // After a successful ReadHML: builds the group meshes from the named ROK file and hangs them
    // on the part frames (display state 3).
    void BuildAfterHml();
    // Writes the model as "HML003" text; write errors are the file's (check ferror).
    void WriteHML(std::FILE* file) const;
    TRokFile& reader() { return reader_; }

    // ---- Skeleton ---------------------------------------------------------------------
    // _NewHML: 16 parts with the default names, parents and mirrors; parts that existed keep
    // their groups, sides, joints, rotations and frames.
    void NewDefaultSkeleton();
    // _ModHML: count parts with the given parents, mirrors and LF-separated names. 0, changing
    // nothing, for a count outside 1..kMaxParts, a parent or mirror outside -1..count-1, a null
    // array or a name an HML file cannot carry (isStorablePartName).
    int ModifySkeleton(int count, const int* parents, const int* mirrors, const char* names);
    // _GetHML: 0 without parts, or when the names and their terminator do not fit capacity
    // bytes (the buffer then holds the first capacity bytes of the text, unterminated).
    int DescribeSkeleton(int* count, int* parents, int* mirrors, char* names, int capacity) const;
    // _ModifyPartsGroup.
    void SetPartGroups(int part, const int groups[4]);

    // ---- Display ----------------------------------------------------------------------
    void ShowOnlyGroup(int group);  // _DspOnlyGroups
    void ShowOnlyPart(int part);    // _DspOnlyParts
    void ShowWholeRok();            // _RokPause
    void ShowInitialPose();         // _InitPause
    void ShowStandardPose();        // _StandardPause
    // _OriginalPause (root null) and _PauseVector: the first min(count, current pose count)
    // rotations (w, x, y, z each) replace those of the current pose; the figure shows in it,
    // moved by root times the scale when root is given.
    void ShowPose(int count, const Real* rotations, const Vector* root);
    // Shows pose and root exactly as _PauseVector does (the motion player's display).
    void ShowPoseWithRoot(const THumanPause& pose, const Vector& root);

    // ---- Editing the standard pose ------------------------------------------------------
    // _rotPartABS: turns the part by r in model axes; 0 for a bad part or a cyclic chain.
    int RotatePartInModelAxes(int part, const Rotation& r);
    void MoveJoint(int part, const Vector& d);  // _tranMarkABS
    void MakeSameLR(int part);                  // _setSameLR

    // ---- Marks --------------------------------------------------------------------------
    void EnableMark(int part);              // _EnableMark
    void EnableMarkAt(const Vector& point);  // _EnableMarkP
    void DisableMark();                      // _DisableMark

    // ---- State ----------------------------------------------------------------------------
    int displayState() const { return displayState_; }
    const Vector& origin() const { return origin_; }
    int partCount() const { return partCount_; }
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }
    int groupCount() const { return groupCount_; }
    const THumanPart& part(int i) const { return parts_[static_cast<size_t>(i)]; }
    const char* rokName() const { return rokName_; }
    bool optimise() const { return optimise_; }
    bool removeFaces() const { return removeFaces_; }
    bool smoothing() const { return smoothing_; }
    double smoothingAngle() const { return smoothingAngle_; }
    double smoothingCosine() const { return smoothingCosine_; }
    const THumanPause& currentPose() const { return currentPose_; }
    // 1 when the group is in range and has a mesh.
    int CheckGroup(int group) const { return groupMeshes_.mesh(group) != nullptr; }
    const TGroupParts& groupMeshes() const { return groupMeshes_; }
    platform::Frame* rootFrame() const { return rootFrame_.get(); }
    platform::MeshBuilder* markMesh() const { return markMesh_.get(); }
    platform::Frame* jointMarkFrame() const { return jointMarkFrame_.get(); }
    platform::MeshBuilder* jointMarkMesh() const { return jointMarkMesh_.get(); }
    int jointMarkState() const { return jointMarkState_; }
    // The parent of part i when it names a part, else -1: indices read from files are
    // stored as given and never used to index outside the parts.
    int parentOf(int i) const {
        const int p = parts_[static_cast<size_t>(i)].parent;
        return p >= 0 && p < partCount_ ? p : -1;
    }
    int mirrorOf(int i) const {
        const int m = parts_[static_cast<size_t>(i)].mirror;
        return m >= 0 && m < partCount_ ? m : -1;
    }

private:
    // Parts array, scratch tables and current pose for count parts; parts that existed keep
    // everything but, when keepFrames is false, their frames.
    void resizeParts(int count, bool keepFrames);
    void releaseParts();
    // Takes the frames of parts out of the root frame's children in one pass, before those
    // parts are destroyed (one at a time, each would search and shift the children).
    void detachPartFrames(std::vector<THumanPart>& parts);
    void detachMeshes();    // by the display state
    void attachToParts();   // part frames made where missing
    void enterPartStates(); // from a state below 3: detach, attach to the parts
    // Reads the named ROK file and builds one mesh per group that has faces; attaches them to
    // the root frame when attach is set. Returns the group count.
    int buildGroupMeshes(bool attach);
    // Part frames for state 4 (posed false) or 5; false, setting nothing, for a cyclic chain.
    bool placePartFrames(bool posed, const Vector& offset);
    void releaseOriginMark();
    void addOriginMarkGeometry();
    void buildJointMark();
    void placeJointMark(const Vector& at);

    int displayState_ = kDisplayWholeRok;
    Vector origin_;
    int partCount_ = 0;
    double scale_ = 1.0;
    int groupCount_ = 0;
    TRokFile reader_;
    TGroupParts groupMeshes_;
    std::vector<THumanPart> parts_;
    THumanPause currentPose_;
    // Working tables of the pose computation, sized with the parts so showing a pose
    // allocates nothing.
    std::vector<int> ancestors_;
    std::vector<Rotation> worldRotations_;  // conj(W)·P·W per part
    std::vector<Rotation> standardChain_;   // W: standard rotations of the ancestors
    std::vector<Rotation> orientations_;
    std::vector<Vector> positions_;
    std::vector<unsigned char> placed_;
    std::shared_ptr<platform::Frame> rootFrame_;
    std::shared_ptr<platform::MeshBuilder> markMesh_;
    std::shared_ptr<platform::Frame> jointMarkFrame_;
    std::shared_ptr<platform::MeshBuilder> jointMarkMesh_;
    int jointMarkState_ = kMarkNotBuilt;
    char rokName_[kRokNameCapacity] = {};
    bool optimise_ = false;
    bool removeFaces_ = false;
    bool smoothing_ = false;
    double smoothingCosine_ = 0.0;
    double smoothingAngle_ = 0.0;
};

// A human object's model with its motion list and pose list.
struct TZidezeza3Z {
    THumanModel model;
    THumanMoveList motions;
    THumanPauseList poses;

    // Gives every pose (and every motion key) the model's part count, keeping first rotations.
    void ResizeListsToPartCount();
    // _NewHML and _ModHML, with the lists following the part count.
    void NewHML();
    int ModHML(int count, const int* parents, const int* mirrors, const char* names);
    // _LoadHML's load: clears the model, reads the file with the model's reader and builds.
    // 0 when the HML file cannot be read (the reader has shown its message).
    int LoadHML(const char* fileName);
};

}  // namespace zovrik

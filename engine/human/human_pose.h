#pragma once
// Poses and pose lists. A pose (THumanPause) gives every part of a human model a rotation, in
// part order; a named pose also carries a root position that moves the whole figure. The pose
// list (THumanPauseList) keeps named poses in insertion order and is what HPS files hold.
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/base/rotation.h"
#include "engine/base/vector.h"
#include "engine/geometry/rok_file.h"
#include "engine/human/name_field.h"
#include "engine/human/named_list.h"

namespace zovrik {

// "新規のポーズ" in CP932: the name of every new pose and motion.
inline constexpr char kNewPoseName[] = "\x90\x56\x8b\x4b\x82\xcc\x83\x7c\x81\x5b\x83\x59";

// The model's left/right axis is y: the mirror image of a rotation and of a point.
inline Rotation mirrored(const Rotation& q) { return {q.w, -q.x, q.y, -q.z}; }
inline Vector mirrored(const Vector& p) { return {p.x, -p.y, p.z}; }

// One rotation per part. New entries are always the identity.
class THumanPause {
public:
    int count() const { return static_cast<int>(rotations_.size()); }
    Rotation* rotations() { return rotations_.data(); }
    const Rotation* rotations() const { return rotations_.data(); }
    Rotation& operator[](int i) { return rotations_[static_cast<size_t>(i)]; }
    const Rotation& operator[](int i) const { return rotations_[static_cast<size_t>(i)]; }

    // Resizes keeping the first min(old, new) rotations (poses of lists and motions).
    void resizeKeeping(int count);
    // Resizes to count; when the count changes every rotation becomes the identity (the
    // model's current pose). The same count keeps the rotations and allocates nothing.
    void sizeTo(int count);
    // count identity rotations.
    void resetTo(int count);
    void release() { rotations_.clear(), rotations_.shrink_to_fit(); }

private:
    std::vector<Rotation> rotations_;
};

// Turns part by r in model axes, so that the part, as seen in the model, turns by r about its
// joint while its ancestors stay where they are: r is carried through the part's ancestors from
// the root down (r = conj(X(a)) · r · X(a)), then the part's rotation becomes r · X(part), not
// normalised. X(i) is rotationOf(i), a reference to part i's rotation (a standard rotation, or a
// pose's); parentOf(i) gives part i's parent or -1 and is asked only for parts below count.
// 0, changing nothing, for a part outside 0..count-1 or a cyclic chain (count ancestors).
template <typename RotationOf, typename ParentOf>
int turnPartInModelAxes(int count, int part, const Rotation& r, RotationOf&& rotationOf,
                        ParentOf&& parentOf) {
    if (count < 1 || part < 0 || part >= count) return 0;
    std::vector<int> ancestors;  // parent first
    for (int a = parentOf(part); a != -1; a = parentOf(a)) {
        ancestors.push_back(a);
        if (static_cast<int>(ancestors.size()) == count) return 0;
    }
    Rotation turned = r;
    for (auto a = ancestors.rbegin(); a != ancestors.rend(); ++a) {
        const Rotation& x = rotationOf(*a);
        turned = conjugate(x) * turned * x;
    }
    Rotation& own = rotationOf(part);
    own = turned * own;
    return 1;
}

// One named pose.
struct THumanPauseElement {
    char name[kPoseNameCapacity] = {};  // Shift-JIS, compared byte for byte
    THumanPause pose;
    std::unique_ptr<THumanPauseElement> next;
    Vector root;  // translation of the whole figure
};

// The named poses of one human object, in insertion order (named_list.h: find, at, nameAt,
// rename, remove, clear). Names are not unique by themselves, but renaming refuses a name
// already present; lookups find the first pose of a name, compared whole, byte for byte.
class THumanPauseList : public TNamedList<THumanPauseElement> {
public:
    // A pose list with part count 16 (the default skeleton's).
    THumanPauseList() = default;

    // The size given to new poses.
    int partCount() const { return partCount_; }
    // Sets the part count and resizes every pose to it, keeping the first rotations.
    void resizeAll(int partCount);
    // Sets the part count for new poses and grows every pose with fewer rotations to it; a
    // pose with more keeps them all.
    void growAll(int partCount);

    // Appends a pose of that name (cut to its field) with root 0, 0, 0 and count identity
    // rotations.
    THumanPauseElement& append(std::string_view name, int count);

    // _addNewHumanPauseList: appends "新規のポーズ" with identity rotations unless the last pose
    // already has that name.
    void addNew();
    // Copies the root position and the first min(n, pose count) rotations (w, x, y, z per
    // rotation); 0 when no pose has the name.
    int getPose(std::string_view name, int n, Real* rotations, Real* root3) const;
    // Sets the root, the first min(n, pose count) rotations and every further one to the
    // identity; 0 when no pose has the name.
    int setPose(std::string_view name, int n, const Real* rotations, const Vector& root);
    // Turns part of the named pose by r in model axes, the chain of ancestors given by the
    // model's parents (parentCount entries). 0 for a missing name, a part outside the pose, or
    // a cyclic chain.
    int rotatePartInModelAxes(std::string_view name, int part, const Rotation& r, const int* parents,
                              int parentCount);

    // Finds the first pose with the name and copies it: root position into root, rotations into
    // pose, which first grows (all identity) to the stored count when that is larger, takes
    // the stored rotations, and keeps identity rotations beyond them. 0 when there is none.
    int CopyNamedPose(std::string_view name, THumanPause& pose, Vector& root) const;

    // HPS: reads "HPS000" or "HPS002" text from reader (positioned at the magic line), appending
    // its poses. 1, or 0, with every pose it appended taken back, at the first line that cannot
    // be read or parsed, a binary line, an "HPS002" list without "HPS_END", or more rotations
    // than the file can describe. Shows only the reader's own messages.
    int ReadHPS(TRokFile& reader);
    // Writes the list as "HPS002" text. 0 (nothing written) for an empty list, else 1; write
    // errors are the file's (check ferror).
    int WriteHPS(std::FILE* file) const;
    // _LoadHPS: loads fileName into the list's own reader, reads, resets the reader.
    int LoadHPS(const char* fileName);

private:
    TRokFile reader_;
    int partCount_ = 16;
};

}  // namespace zovrik

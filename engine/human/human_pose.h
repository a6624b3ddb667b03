#pragma once
// Poses and pose lists. A pose (THumanPause) gives every part of a human model a rotation, in
// part order; a named pose also carries a root position that moves the whole figure. The pose
// list (THumanPauseList) keeps named poses in insertion order and is what HPS files hold.
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/rotation.h"
#include "engine/core/vector.h"
#include "engine/geometry/rok_file.h"
#include "engine/human/name_field.h"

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

// One named pose.
struct THumanPauseElement {
    char name[kPoseNameCapacity] = {};  // Shift-JIS, compared byte for byte
    THumanPause pose;
    std::unique_ptr<THumanPauseElement> next;
    Vector root;  // translation of the whole figure
};

// The named poses of one human object, in insertion order. Names are not unique by
// themselves, but renaming refuses a name already present; lookups find the first pose of a
// name. Every operation that takes a pose name compares it as its 64-byte field would store
// it (cut after 63 bytes on a whole character).
class THumanPauseList {
public:
    // A pose list with part count 16 (the default skeleton's).
    THumanPauseList() = default;
    ~THumanPauseList() { clear(); }
    THumanPauseList(const THumanPauseList&) = delete;
    THumanPauseList& operator=(const THumanPauseList&) = delete;

    // The size given to new poses.
    int partCount() const { return partCount_; }
    // Sets the part count and resizes every pose to it, keeping the first rotations.
    void resizeAll(int partCount);

    THumanPauseElement* head() const { return head_.get(); }
    int size() const;
    // The first pose of that name, or null.
    THumanPauseElement* find(std::string_view name) const;
    // Appends a pose of that name (cut to its field) with root 0, 0, 0 and count identity
    // rotations.
    THumanPauseElement& append(std::string_view name, int count);
    // Destroys every pose.
    void clear();

    // _addNewHumanPauseList: appends "新規のポーズ" with identity rotations unless the last pose
    // already has that name.
    void addNew();
    // The n-th name (from 0) into a 64-byte buffer; 0 for n out of range.
    int nameAt(int n, char* buffer) const;
    // Copies the root position and the first min(n, pose count) rotations (w, x, y, z per
    // rotation); 0 when no pose has the name.
    int getPose(std::string_view name, int n, Real* rotations, Real* root3) const;
    // Sets the root, the first min(n, pose count) rotations and every further one to the
    // identity; 0 when no pose has the name.
    int setPose(std::string_view name, int n, const Real* rotations, const Vector& root);
    // 0 when a pose already has the new name or none has the old one.
    int rename(std::string_view oldName, std::string_view newName);
    // Removes the first pose with the name; 0 when none has it.
    int remove(std::string_view name);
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
    // its poses. 1, or 0 at the first line that cannot be read or parsed (the poses appended
    // before stay). Shows only the reader's own messages.
    int ReadHPS(TRokFile& reader);
    // Writes the list as "HPS002" text. 0 (nothing written) for an empty list, else 1; write
    // errors are the file's (check ferror).
    int WriteHPS(std::FILE* file) const;
    // _LoadHPS: loads fileName into the list's own reader, reads, resets the reader.
    int LoadHPS(const char* fileName);

private:
    std::unique_ptr<THumanPauseElement> head_;
    THumanPauseElement* last_ = nullptr;  // the tail, so file reads append in constant time
    TRokFile reader_;
    int partCount_ = 16;
};

}  // namespace zovrik

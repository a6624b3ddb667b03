#pragma once
// Motions and motion lists. A motion (THumanMoveElement) is a named sequence of key poses
// spread evenly over a period in seconds, each key with a root position, and a repeat flag
// that chooses how the figure moves between keys (motion_smooth.h). A human object keeps its
// motions in a THumanMoveList, in insertion order; MOV files hold such a list.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/rotation.h"
#include "engine/core/vector.h"
#include "engine/geometry/rok_file.h"
#include "engine/human/human_pose.h"
#include "engine/human/name_field.h"

namespace zovrik {

// Key counts and per-key rotation counts above this are refused rather than allocated.
inline constexpr int kMaxMotionKeys = 10000;
inline constexpr int kMaxMotionRotations = 10000;

// One motion. Every change to its keys, roots, flag, period or size gives it a new revision,
// so a motion player can tell whether what it prepared is still current.
class THumanMoveElement {
public:
    // A motion of keyCount keys of partCount identity rotations, roots at 0, 0, 0, repeat
    // flag 1 and period 0.
    THumanMoveElement(std::string_view name, int partCount, int keyCount);
    THumanMoveElement(const THumanMoveElement&) = delete;
    THumanMoveElement& operator=(const THumanMoveElement&) = delete;

    char name[kPoseNameCapacity] = {};  // Shift-JIS, compared byte for byte

    int partCount() const { return partCount_; }
    int keyCount() const { return static_cast<int>(keys_.size()); }
    // As stored: 0 is off, any other value on.
    int repeat() const { return repeat_; }
    double period() const { return period_; }
    // A motion without keys or parts: every key operation refuses it.
    bool empty() const { return partCount_ < 1 || keys_.empty(); }
    bool hasKey(int k) const { return k >= 0 && k < keyCount(); }

    const THumanPause& key(int k) const { return keys_[static_cast<size_t>(k)]; }
    const Vector& root(int k) const { return roots_[static_cast<size_t>(k)]; }
    // For editing: each call counts as a change.
    THumanPause& editKey(int k) { return touch(), keys_[static_cast<size_t>(k)]; }
    Vector& editRoot(int k) { return touch(), roots_[static_cast<size_t>(k)]; }

    void setRepeat(int flag) { repeat_ = flag, touch(); }
    void setPeriod(double period) { period_ = period, touch(); }
    // Every key gets count rotations, keeping the first ones and filling with the identity.
    void resizeParts(int count);
    // keyCount keys of the part count's identity rotations, roots at 0, 0, 0.
    void resetKeys(int keyCount);

    // Unique over all motions ever made in the process: equal revisions mean the same motion
    // with the same content.
    uint64_t revision() const { return revision_; }

    std::unique_ptr<THumanMoveElement> next;

private:
    void touch();

    int partCount_ = 0;
    int repeat_ = 1;
    double period_ = 0;
    std::vector<THumanPause> keys_;
    std::vector<Vector> roots_;
    uint64_t revision_ = 0;
};

// The motions of one human object, in insertion order. Lookups find the first motion of a
// name; a given name is compared as its 64-byte field would store it (cut after 63 bytes on a
// whole character).
class THumanMoveList {
public:
    // An empty list of part count 16 (the default skeleton's).
    THumanMoveList() = default;
    ~THumanMoveList() { clear(); }
    THumanMoveList(const THumanMoveList&) = delete;
    THumanMoveList& operator=(const THumanMoveList&) = delete;

    // The number of rotations in every key.
    int partCount() const { return partCount_; }
    // Sets the part count and resizes every key of every motion to it, keeping the first
    // rotations and filling new ones with the identity.
    void resizeAll(int partCount);

    THumanMoveElement* head() const { return head_.get(); }
    int size() const;
    // The n-th motion (from 0), or null.
    THumanMoveElement* at(int n) const;
    // The first motion of that name, or null.
    THumanMoveElement* find(std::string_view name) const;
    // Appends a motion of that name (cut to its field) with keyCount keys of the list's part
    // count.
    THumanMoveElement& append(std::string_view name, int keyCount);
    void clear();

    // _AddHumanMoveListNew: appends "新規のポーズ" with repeat flag 1, keyCount identity keys and
    // the period, unless the last motion already has that name. A key count outside
    // 1..kMaxMotionKeys adds nothing.
    void addNew(int keyCount, double period);
    // The n-th name (from 0) into a 64-byte buffer; 0 for n out of range.
    int nameAt(int n, char* buffer) const;
    // 0 when a motion already has the new name or none has the old one.
    int rename(std::string_view oldName, std::string_view newName);
    // Removes the first motion with the name; 0 when none has it.
    int remove(std::string_view name);

    // MOV: reads "MOV000", "MOV001" or "MOV002" text from reader (positioned at the magic
    // line), appending its motions. 1, or 0 for an unknown magic (nothing appended) or at the
    // first line that cannot be read or parsed (the motions appended before stay; a motion is
    // never sized from a count that did not parse or lies above 10,000). Shows only the
    // reader's own messages.
    int ReadMOV(TRokFile& reader);
    // Writes the list as "MOV002" text. 0 (nothing written) for an empty list, else 1; write
    // errors are the file's (check ferror).
    int WriteMOV(std::FILE* file) const;
    // _LoadMOV: loads fileName into the list's own reader, reads, resets the reader.
    int LoadMOV(const char* fileName);

private:
    std::unique_ptr<THumanMoveElement> head_;
    THumanMoveElement* last_ = nullptr;  // the tail, so file reads append in constant time
    TRokFile reader_;
    int partCount_ = 16;
};

// Turns part of pose by r in model axes: r is carried through the part's ancestors (from the
// root down, each by conj(Q(a)) · r · Q(a) with Q the pose's own rotations), then the part's
// rotation becomes r · Q(part). parentOf gives a part's parent or -1 and is asked only for
// parts of the pose. 0 for a part outside the pose or a cyclic chain.
template <typename ParentOf>
int rotatePoseInModelAxes(THumanPause& pose, int part, const Rotation& r, ParentOf parentOf) {
    const int count = pose.count();
    if (count < 1 || part < 0 || part >= count) return 0;
    // The chain, parent first; count entries mean a cycle.
    std::vector<int> ancestors;
    for (int a = parentOf(part); a != -1; a = parentOf(a)) {
        ancestors.push_back(a);
        if (static_cast<int>(ancestors.size()) == count) return 0;
    }
    Rotation turned = r;
    for (auto a = ancestors.rbegin(); a != ancestors.rend(); ++a)
        turned = conjugate(pose[*a]) * turned * pose[*a];
    pose[part] = turned * pose[part];
    return 1;
}

}  // namespace zovrik

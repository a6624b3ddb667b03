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

#include "engine/base/rotation.h"
#include "engine/base/vector.h"
#include "engine/geometry/rok_file.h"
#include "engine/human/human_pose.h"
#include "engine/human/name_field.h"
#include "engine/human/named_list.h"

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

// The motions of one human object, in insertion order (named_list.h: find, at, nameAt, rename,
// remove, clear). Lookups find the first motion of a name, compared whole, byte for byte.
class THumanMoveList : public TNamedList<THumanMoveElement> {
public:
    // An empty list of part count 16 (the default skeleton's).
    THumanMoveList() = default;

    // The number of rotations in every key.
    int partCount() const { return partCount_; }
    // Sets the part count and resizes every key of every motion to it, keeping the first
    // rotations and filling new ones with the identity.
    void resizeAll(int partCount);
    // Sets the part count for new motions and grows every motion with fewer rotations per key
    // to it; a motion with more keeps them all.
    void growAll(int partCount);

    // Appends a motion of that name (cut to its field) with keyCount keys of the list's part
    // count.
    THumanMoveElement& append(std::string_view name, int keyCount);

    // _AddHumanMoveListNew: appends "新規のポーズ" with repeat flag 1, keyCount identity keys and
    // the period, unless the last motion already has that name. A key count outside
    // 1..kMaxMotionKeys adds nothing.
    void addNew(int keyCount, double period);

    // MOV: reads "MOV000", "MOV001" or "MOV002" text from reader (positioned at the magic
    // line), appending its motions. 1, or 0, with every motion it appended taken back, for an
    // unknown magic, at the first line that cannot be read or parsed, a binary line, a "MOV002"
    // list without "MOV_END", or keys the file cannot describe (a motion is never sized from a
    // count that did not parse, lies above 10,000 or is not backed by its lines). Shows only the
    // reader's own messages.
    int ReadMOV(TRokFile& reader);
    // Writes the list as "MOV002" text. 0 (nothing written) for an empty list, else 1; write
    // errors are the file's (check ferror).
    int WriteMOV(std::FILE* file) const;
    // _LoadMOV: loads fileName into the list's own reader, reads, resets the reader.
    int LoadMOV(const char* fileName);

private:
    TRokFile reader_;
    int partCount_ = 16;
};

}  // namespace zovrik

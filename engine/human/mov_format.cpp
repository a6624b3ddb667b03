// MOV: a motion list as line-oriented text. "MOV000" (no root lines), "MOV001" and "MOV002"
// are read; "MOV002" is written.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/human/human_motion.h"
#include "engine/human/name_check.h"
#include "engine/human/number_scan.h"

namespace zovrik {
namespace {
constexpr int kLineCapacity = 256;

int magicVersion(const char* line) {
    static const char* const kMagics[] = {"MOV000", "MOV001", "MOV002"};
    for (int v = 0; v < 3; ++v)
        if (std::strcmp(line, kMagics[v]) == 0) return v;
    return -1;
}

// One "%d" count in 0..limit.
bool countIn(const char* line, int limit, int32_t& count) {
    return scan::integer(line, count) && count >= 0 && count <= limit;
}
}  // namespace

int THumanMoveList::ReadMOV(TRokFile& reader) {
    char line[kLineCapacity];
    auto readLine = [&] { return scan::readTextLine(reader, line, kLineCapacity); };
    // A read that fails (or is cut short by an exception) takes back every motion it appended:
    // nothing half-loaded stays.
    scan::TakeBackAppended appended(head_, last_);
    auto fail = [] { return 0; };
    auto succeed = [&] {
        appended.keep();
        return 1;
    };
    if (!readLine()) return 0;
    const int version = magicVersion(line);
    if (version < 0) return 0;
    // "MOV002" is written with its end line and every motion whole, so a file without them is
    // damaged; versions 0 and 1 end wherever their content ends.
    const bool strict = version == 2;
    const int parts = partCount_;
    const std::uint64_t allowance = scan::rotationAllowance(reader);
    std::uint64_t held = 0;
    std::vector<Rotation> rotations;  // the keys read so far, min(count, parts) each
    std::vector<Vector> roots;
    while (reader.position() < reader.size()) {
        if (!readLine()) return fail();
        if (strict && std::strcmp(line, "MOV_END") == 0) return succeed();
        // A line comes back empty only when nothing but blanks was left: that is the end of
        // the content (a CR LF file of version 0 or 1 ends so), not a broken motion.
        if (line[0] == '\0') break;

        // A name the lists refuse (an end keyword) would end a later save's block early.
        if (isEndKeyword(line)) return fail();
        char name[kPoseNameCapacity];
        copyName(name, line);
        int32_t count = 0, keys = 0;
        if (!readLine() || !countIn(line, kMaxMotionRotations, count)) return fail();
        if (!readLine() || !countIn(line, kMaxMotionKeys, keys)) return fail();
        if (!readLine()) return fail();
        const bool repeat = std::strcmp(line, "TRUE") == 0;
        double period = 0;
        const char* p = line;
        if (!readLine() || !scan::real(p, period)) return fail();
        // Every key holds the list's part count of rotations, whatever the block gives it.
        held += static_cast<std::uint64_t>(keys) * static_cast<std::uint64_t>(parts);
        if (held > allowance) return fail();

        // The keys are read aside, as far as their lines go, and the motion is appended whole.
        const int kept = std::min(count, parts);
        rotations.clear();
        roots.clear();
        for (int k = 0; k < keys; ++k) {
            Vector root;
            if (version >= 1) {
                double r[3];
                if (!readLine() || scan::reals(line, r, 3) != 3) return fail();
                root = {r[0], r[1], r[2]};
            }
            roots.push_back(root);
            for (int i = 0; i < count; ++i) {
                double q[4];
                if (!readLine() || scan::reals(line, q, 4) != 4) return fail();
                // Rotations past the list's part count are read and dropped.
                if (i < kept) rotations.push_back({q[0], q[1], q[2], q[3]});
            }
        }
        THumanMoveElement& motion = append(name, keys);
        motion.setRepeat(repeat ? 1 : 0);
        motion.setPeriod(period);
        for (int k = 0; k < keys; ++k) {
            motion.editRoot(k) = roots[static_cast<size_t>(k)];
            THumanPause& key = motion.editKey(k);
            const Rotation* read = rotations.data() + static_cast<size_t>(k) * static_cast<size_t>(kept);
            std::copy(read, read + kept, key.rotations());
        }
    }
    return strict ? fail() : succeed();
}

int THumanMoveList::WriteMOV(std::FILE* file) const {
    if (!head_) return 0;
    const scan::CNumberLocale cNumbers;
    std::fputs("MOV002\n", file);
    for (const THumanMoveElement* e = head_.get(); e; e = e->next.get()) {
        std::fprintf(file, "%s\n%d\n%d\n%s\n%lf\n", e->name, e->partCount(), e->keyCount(),
                     e->repeat() ? "TRUE" : "FALSE", e->period());
        for (int k = 0; k < e->keyCount(); ++k) {
            const Vector& root = e->root(k);
            std::fprintf(file, "%Lf %Lf %Lf\n", root.x, root.y, root.z);
            const THumanPause& key = e->key(k);
            for (int i = 0; i < e->partCount(); ++i) {
                const Rotation& q = key[i];
                std::fprintf(file, "%Lf %Lf %Lf %Lf\n", q.w, q.x, q.y, q.z);
            }
        }
    }
    std::fputs("MOV_END\n", file);
    return 1;
}

int THumanMoveList::LoadMOV(const char* fileName) {
    int read = 0;
    if (fileName && reader_.Load(fileName)) read = ReadMOV(reader_);
    reader_.Reset();
    return read;
}

}  // namespace zovrik

// MOV: a motion list as line-oriented text. "MOV000" (no root lines), "MOV001" and "MOV002"
// are read; "MOV002" is written.
#include <cstring>

#include "engine/human/human_motion.h"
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
    auto readLine = [&] { return reader.ReadLine(line, kLineCapacity) != 0; };
    if (!readLine()) return 0;
    const int version = magicVersion(line);
    if (version < 0) return 0;
    const int parts = partCount_;
    while (reader.position() < reader.size()) {
        if (!readLine()) return 0;
        if (version == 2 && std::strcmp(line, "MOV_END") == 0) return 1;
        // A line comes back empty only when nothing but blanks was left: that is the end of
        // the content (a CR LF file of version 0 or 1 ends so), not a broken motion.
        if (line[0] == '\0') return 1;

        // The motion stays without keys until its counts have been read.
        THumanMoveElement& motion = append(line, 0);
        int32_t rotations = 0, keys = 0;
        if (!readLine() || !countIn(line, kMaxMotionRotations, rotations)) return 0;
        if (!readLine() || !countIn(line, kMaxMotionKeys, keys)) return 0;
        if (!readLine()) return 0;
        const bool repeat = std::strcmp(line, "TRUE") == 0;
        double period = 0;
        const char* p = line;
        if (!readLine() || !scan::real(p, period)) return 0;
        motion.setRepeat(repeat ? 1 : 0);
        motion.setPeriod(period);
        motion.resetKeys(keys);

        for (int k = 0; k < keys; ++k) {
            if (version >= 1) {
                double root[3];
                if (!readLine() || scan::reals(line, root, 3) != 3) return 0;
                motion.editRoot(k) = {root[0], root[1], root[2]};
            }
            THumanPause& key = motion.editKey(k);
            for (int i = 0; i < rotations; ++i) {
                double q[4];
                if (!readLine() || scan::reals(line, q, 4) != 4) return 0;
                // Rotations past the list's part count are read and dropped.
                if (i < parts) key[i] = {q[0], q[1], q[2], q[3]};
            }
        }
    }
    return 1;
}

int THumanMoveList::WriteMOV(std::FILE* file) const {
    if (!head_) return 0;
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

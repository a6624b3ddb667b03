// HPS: a pose list as line-oriented text. "HPS000" and "HPS002" are read; "HPS002" is
// written.
#include <algorithm>
#include <cstring>

#include "engine/human/human_pose.h"
#include "engine/human/number_scan.h"

namespace zovrik {
namespace {
constexpr int kLineCapacity = 256;
// Larger rotation counts are refused rather than allocated.
constexpr int kMaxPoseRotations = 10000;
}  // namespace

int THumanPauseList::ReadHPS(TRokFile& reader) {
    char line[kLineCapacity];
    auto readLine = [&] { return reader.ReadLine(line, kLineCapacity) != 0; };
    if (!readLine()) return 0;
    const int version = std::strcmp(line, "HPS002") == 0 ? 2 : 0;
    const int parts = partCount_;
    while (reader.position() < reader.size()) {
        if (!readLine()) return 0;
        if (version == 2 && std::strcmp(line, "HPS_END") == 0) return 1;
        // A line comes back empty only when nothing but blanks was left: that is the end of
        // the content (a CR LF file ends so), not a broken pose.
        if (line[0] == '\0') return 1;

        THumanPauseElement& pose = append(line, 0);
        int32_t count = 0;
        const char* p = line;
        if (!readLine() || !scan::integer((p = line), count) || count < 0 ||
            count > kMaxPoseRotations) {
            // Never sized from a count that was not read: the list's part count instead.
            pose.pose.resetTo(parts);
            return 0;
        }
        pose.pose.resetTo(std::max(count, parts));
        if (version == 2) {
            double root[3];
            if (!readLine() || scan::reals(line, root, 3) != 3) return 0;
            pose.root = {root[0], root[1], root[2]};
        }
        for (int k = 0; k < count; ++k) {
            double q[4];
            if (!readLine() || scan::reals(line, q, 4) != 4) return 0;
            // Rotations past the part count are read and dropped.
            if (k < parts) pose.pose[k] = {q[0], q[1], q[2], q[3]};
        }
    }
    return 1;
}

int THumanPauseList::WriteHPS(std::FILE* file) const {
    if (!head_) return 0;
    std::fputs("HPS002\n", file);
    for (const THumanPauseElement* e = head_.get(); e; e = e->next.get()) {
        std::fprintf(file, "%s\n%d\n%Lf %Lf %Lf\n", e->name, e->pose.count(), e->root.x, e->root.y,
                     e->root.z);
        for (int k = 0; k < e->pose.count(); ++k) {
            const Rotation& q = e->pose[k];
            std::fprintf(file, "%Lf %Lf %Lf %Lf\n", q.w, q.x, q.y, q.z);
        }
    }
    std::fputs("HPS_END\n", file);
    return 1;
}

int THumanPauseList::LoadHPS(const char* fileName) {
    int read = 0;
    if (fileName && reader_.Load(fileName)) read = ReadHPS(reader_);
    reader_.Reset();
    return read;
}

}  // namespace zovrik

// HPS: a pose list as line-oriented text. "HPS000" and "HPS002" are read; "HPS002" is
// written.
#include <algorithm>
#include <cstring>

#include "engine/human/human_pose.h"
#include "engine/human/name_check.h"
#include "engine/human/number_scan.h"

namespace zovrik {
namespace {
constexpr int kLineCapacity = 256;
// Larger rotation counts are refused rather than allocated.
constexpr int kMaxPoseRotations = 10000;
}  // namespace

int THumanPauseList::ReadHPS(TRokFile& reader) {
    char line[kLineCapacity];
    auto readLine = [&] { return scan::readTextLine(reader, line, kLineCapacity); };
    // A read that fails (or is cut short by an exception) takes back every pose it appended:
    // nothing half-loaded stays.
    scan::TakeBackAppended appended(head_, last_);
    auto fail = [] { return 0; };
    auto succeed = [&] {
        appended.keep();
        return 1;
    };
    if (!readLine()) return fail();
    // "HPS002" is written with its end line and every pose whole, so a file without them is
    // damaged; version 0 ends wherever its content ends.
    const bool strict = std::strcmp(line, "HPS002") == 0;
    const int parts = partCount_;
    const std::uint64_t allowance = scan::rotationAllowance(reader);
    std::uint64_t held = 0;
    while (reader.position() < reader.size()) {
        if (!readLine()) return fail();
        if (strict && std::strcmp(line, "HPS_END") == 0) return succeed();
        // A line comes back empty only when nothing but blanks was left: that is the end of
        // the content (a CR LF file ends so), not a broken pose.
        if (line[0] == '\0') break;

        // The pose is read aside and appended whole; its rotations are allocated only as far
        // as the part count and the lines read need them.
        // A name the lists refuse (an end keyword) would end a later save's block early.
        if (isEndKeyword(line)) return fail();
        THumanPauseElement pose;
        copyName(pose.name, line);
        int32_t count = 0;
        const char* p = line;
        if (!readLine() || !scan::integer((p = line), count) || count < 0 ||
            count > kMaxPoseRotations)
            return fail();
        held += static_cast<std::uint64_t>(std::max(count, parts));
        if (held > allowance) return fail();
        if (strict) {
            double root[3];
            if (!readLine() || scan::reals(line, root, 3) != 3) return fail();
            pose.root = {root[0], root[1], root[2]};
        }
        pose.pose.resetTo(parts);
        for (int k = 0; k < count; ++k) {
            double q[4];
            if (!readLine() || scan::reals(line, q, 4) != 4) return fail();
            // Rotations past the part count are read and dropped.
            if (k < parts) pose.pose[k] = {q[0], q[1], q[2], q[3]};
        }
        // A pose of more rotations than parts keeps its count, the extra ones the identity.
        if (count > parts) pose.pose.resizeKeeping(count);
        THumanPauseElement& added = append(pose.name, 0);
        added.root = pose.root;
        added.pose = std::move(pose.pose);
    }
    return strict ? fail() : succeed();
}

int THumanPauseList::WriteHPS(std::FILE* file) const {
    if (!head_) return 0;
    const scan::CNumberLocale cNumbers;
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

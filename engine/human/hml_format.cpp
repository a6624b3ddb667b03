// HML: one human model as line-oriented text. Versions "HML000" to "HML003" are read;
// "HML003" is written.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string_view>

#include "engine/human/human_model.h"
#include "engine/human/name_check.h"
#include "engine/human/number_scan.h"

namespace zovrik {
namespace {

// Every HML line fits 63 bytes.
constexpr int kLineCapacity = 64;
// The ROK-name line of a model without a ROK file: no file's base name can be "/".
constexpr char kNoRokName[] = "/";
// The fewest bytes a part block takes: six lines of one byte and a line break each, and in
// the versions written with their end line, all of the block's numbers.
constexpr std::uint64_t kMinPartBytes = 12;
constexpr std::uint64_t kMinStrictPartBytes = 28;
// Versions 0 and 1 may declare more parts than they hold (the rest keep defaults); up to this
// many are allocated whatever the rest of the file holds.
constexpr int kLenientPartCount = 100;

int magicVersion(const char* line) {
    static const char* const kMagics[] = {"HML000", "HML001", "HML002", "HML003"};
    for (int v = 0; v < 4; ++v)
        if (std::strcmp(line, kMagics[v]) == 0) return v;
    return -1;
}

// The next blank-separated word, as "%s" takes it; empty at the end of the line.
std::string_view word(const char*& p) {
    p = scan::skipSpace(p);
    const char* start = p;
    while (*p && !scan::isSpace(*p)) ++p;
    return {start, static_cast<size_t>(p - start)};
}

// One part block as read, stored only for parts the model has.
struct PartBlock {
    int32_t groups[4] = {-1, -1, -1, -1};
    int side = kSideCentre;
    Real joint[3] = {0, 0, 0};
    Real rotation[4] = {1, 0, 0, 0};
    int32_t parent = -1;
    int32_t mirror = -1;
    std::string_view name;
};

}  // namespace

int THumanModel::ReadHML(TRokFile& reader) {
    char line[kLineCapacity];
    auto readLine = [&] { return scan::readTextLine(reader, line, kLineCapacity); };
    // Set once a model of a version written with its end line began: from then on the content
    // must reach "HML_END".
    bool strict = false;
    for (;;) {
        // Scan for a magic line; none before the end of the content is a model without parts.
        int version = -1;
        while (version < 0) {
            if (reader.position() >= reader.size() && !reader.hasPushedBackLine()) return strict ? 0 : 1;
            if (!readLine()) return 0;
            // A model without parts ends here too, so that what follows it (the other blocks
            // of a P3D file) is read as its own.
            if (strict && std::strcmp(line, "HML_END") == 0) return 1;
            version = magicVersion(line);
        }
        strict = version >= 2;
        // In those versions an empty line, which only the end of the content gives, is a
        // model cut short.
        auto readModelLine = [&] { return readLine() && !(strict && line[0] == '\0'); };

        if (!readModelLine()) return 0;
        copyName(rokName_, std::strcmp(line, kNoRokName) == 0 ? "" : line);

        if (!readModelLine()) return 0;
        const char* p = line;
        optimise_ = word(p) == "TRUE";
        removeFaces_ = word(p) == "TRUE";
        smoothing_ = word(p) == "TRUE";
        if (!scan::real(p, smoothingAngle_) && strict) return 0;
        smoothingCosine_ = std::cos(smoothingAngle_ * std::numbers::pi / 180.0);

        if (!readModelLine()) return 0;
        Real origin[3] = {origin_.x, origin_.y, origin_.z};
        const int originRead = scan::reals(line, origin, 3);
        origin_ = {origin[0], origin[1], origin[2]};
        if (originRead != 3 && strict) return 0;

        if (!readModelLine()) return 0;
        int32_t count = 0;
        p = line;
        if (!scan::integer(p, count)) count = 0;  // a count that does not parse is no count
        scale_ = 1.0;
        if (version >= 1) {
            if (!readModelLine()) return 0;
            p = line;
            if (!scan::real(p, scale_) && strict) return 0;
        }
        if (count < 1) continue;
        if (!acceptPartCount(count)) return 0;
        // The parts are allocated only when the rest of the file can hold their blocks; an
        // older version may stop early and keep defaults, so a realistic count stays allowed.
        const std::uint64_t remaining = reader.size() - reader.position();
        const std::uint64_t needed =
            static_cast<std::uint64_t>(count) * (strict ? kMinStrictPartBytes : kMinPartBytes);
        if (needed > remaining && (strict || count > kLenientPartCount)) return 0;

        releaseParts();
        resizeParts(count, false);
        if (version <= 2 && count == kDefaultPartCount) {
            for (int i = 0; i < kDefaultPartCount; ++i) {
                copyName(parts_[static_cast<size_t>(i)].name, kDefaultSkeleton[i].name);
                parts_[static_cast<size_t>(i)].mirror = kDefaultSkeleton[i].mirror;
            }
        }

        if (!readModelLine()) return 0;
        if (std::strcmp(line, "PARTS") != 0) continue;

        bool rescan = false;
        for (int i = 0; !rescan; ++i) {
            const int next = reader.SkipBlanks();
            if (next == TRokFile::kEnd) return strict ? 0 : 1;
            if (!readLine()) return 0;
            // Fewer blocks than the count declares is a model cut short.
            if (strict && std::strcmp(line, "HML_END") == 0) return i >= count ? 1 : 0;
            if (next < '0' || next > '9') {
                // The end line belongs right after the blocks.
                if (strict) return 0;
                rescan = true;
                break;
            }
            p = line;
            int32_t index = -1;
            if (!scan::integer(p, index) || index != i) return 0;

            PartBlock block;
            if (!readModelLine()) return 0;
            if (scan::integers(line, block.groups, 4) != 4 && strict) return 0;
            if (!readModelLine()) return 0;
            switch (line[0]) {
                case 'A': block.side = kSideCentre; break;
                case 'L': block.side = kSideLeft; break;
                case 'R': block.side = kSideRight; break;
                default: return 0;
            }
            if (!readModelLine()) return 0;
            if (scan::reals(line, block.joint, 3) != 3 && strict) return 0;
            if (!readModelLine()) return 0;
            if (scan::reals(line, block.rotation, 4) != 4 && strict) return 0;
            if (!readModelLine()) return 0;
            p = line;
            const bool parent = scan::integer(p, block.parent);
            if (parent && version == 3) {
                if (!scan::integer(p, block.mirror) && strict) return 0;
                block.name = word(p);
                // _ModHML refuses an end keyword as a part name; a file cannot bring one in.
                if (isEndKeyword(block.name)) return 0;
            }
            if (!parent && strict) return 0;

            // Blocks past the part count are read and dropped.
            if (i >= count) continue;
            THumanPart& part = parts_[static_cast<size_t>(i)];
            std::copy(block.groups, block.groups + 4, part.groups);
            part.side = block.side;
            part.joint = {block.joint[0], block.joint[1], block.joint[2]};
            part.standard = {block.rotation[0], block.rotation[1], block.rotation[2], block.rotation[3]};
            part.parent = block.parent;
            if (version == 3) {
                part.mirror = block.mirror;
                copyName(part.name, block.name);
            }
        }
    }
}

void THumanModel::WriteHML(std::FILE* file) const {
    const scan::CNumberLocale cNumbers;
    auto flag = [](bool on) { return on ? "TRUE " : "FALSE "; };
    // An empty line would be skipped on reading and shift every line after it.
    std::fprintf(file, "HML003\n%s\n", rokName_[0] ? rokName_ : kNoRokName);
    std::fprintf(file, "%s%s%s%f\n", flag(optimise_), flag(removeFaces_), flag(smoothing_),
                 smoothingAngle_);
    std::fprintf(file, "%Lf %Lf %Lf\n%d\n%f\nPARTS\n", origin_.x, origin_.y, origin_.z, partCount_,
                 scale_);
    for (int i = 0; i < partCount_; ++i) {
        const THumanPart& part = parts_[static_cast<size_t>(i)];
        const char side = part.side == kSideLeft ? 'L' : part.side == kSideRight ? 'R' : 'A';
        std::fprintf(file, "%d\n%d %d %d %d \n%c\n", i, part.groups[0], part.groups[1],
                     part.groups[2], part.groups[3], side);
        std::fprintf(file, "%Lf %Lf %Lf\n", part.joint.x, part.joint.y, part.joint.z);
        std::fprintf(file, "%Lf %Lf %Lf %Lf\n", part.standard.w, part.standard.x, part.standard.y,
                     part.standard.z);
        std::fprintf(file, "%d %d %s\n", part.parent, part.mirror, part.name);
    }
    std::fputs("HML_END\n", file);
}

}  // namespace zovrik

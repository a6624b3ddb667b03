#include "engine/human/p3d_format.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/human/number_scan.h"

namespace zovrik {
namespace {
// Lines between blocks; every block magic fits.
constexpr int kLineCapacity = 64;

bool isModelMagic(const char* line) {
    return std::strcmp(line, "HML002") == 0 || std::strcmp(line, "HML003") == 0;
}

// Rotations the lists will hold once every pose and key has at least parts of them.
std::uint64_t heldRotations(const TZidezeza3Z& human, int parts) {
    std::uint64_t held = 0;
    for (const THumanPauseElement* e = human.poses.head(); e; e = e->next.get())
        held += static_cast<std::uint64_t>(std::max(e->pose.count(), parts));
    for (const THumanMoveElement* e = human.motions.head(); e; e = e->next.get())
        held += static_cast<std::uint64_t>(e->keyCount()) *
                static_cast<std::uint64_t>(std::max(e->partCount(), parts));
    return held;
}

// The rotations the lists hold, counted as blocks append to them: only the new elements are
// visited, so that many small blocks cost no more than one large one.
class HeldRotations {
public:
    std::uint64_t count(const TZidezeza3Z& human) {
        for (auto* e = pose_ ? pose_->next.get() : human.poses.head(); e; e = e->next.get())
            held_ += static_cast<std::uint64_t>(e->pose.count()), pose_ = e;
        for (auto* e = motion_ ? motion_->next.get() : human.motions.head(); e; e = e->next.get())
            held_ += static_cast<std::uint64_t>(e->keyCount()) * static_cast<std::uint64_t>(e->partCount()),
                motion_ = e;
        return held_;
    }
    // After a model block resized every pose and key.
    std::uint64_t recount(const TZidezeza3Z& human) {
        *this = HeldRotations();
        return count(human);
    }

private:
    const THumanPauseElement* pose_ = nullptr;
    const THumanMoveElement* motion_ = nullptr;
    std::uint64_t held_ = 0;
};

int readBlocks(TZidezeza3Z& human, TRokFile& reader) {
    char line[kLineCapacity];
    // What all blocks together may hold: each block reader bounds its own allocations, and
    // many small blocks, or a model that pads the lists read before it, must not multiply them.
    const std::uint64_t allowance = scan::rotationAllowance(reader);
    HeldRotations held;
    int blocks = 0;
    for (;;) {
        // Blank lines are skipped by the reader; an empty line is the end of the content.
        // A line too long for any magic is a stray line like any other (its message shown).
        if (!scan::readTextLine(reader, line, kLineCapacity)) return 0;
        // A file without a single block is no scene (every save writes the model block).
        if (line[0] == '\0') return blocks > 0 ? 1 : 0;
        ++blocks;
        // The block reader reads the magic again as its first line.
        reader.PushBackLine(line);
        if (isModelMagic(line)) {
            human.model.Clear();
            if (!human.model.ReadHML(reader)) return 0;
            const int parts = human.model.partCount();
            if (parts >= 1 && heldRotations(human, parts) > allowance) return 0;
            human.model.BuildAfterHml();
            if (parts >= 1) {
                human.ResizeListsToPartCount();
                held.recount(human);
            }
        } else if (std::strcmp(line, "MOV002") == 0) {
            if (!human.motions.ReadMOV(reader) || held.count(human) > allowance) return 0;
        } else if (std::strcmp(line, "HPS002") == 0) {
            if (!human.poses.ReadHPS(reader) || held.count(human) > allowance) return 0;
        } else {
            return 0;
        }
    }
}
}  // namespace

int ReadP3D(TZidezeza3Z& human, const char* fileName) {
    // A reader of its own: reading a model block clears the model's reader.
    TRokFile reader;
    if (!fileName || !reader.Load(fileName)) return 0;
    char extension[8];
    if (reader.GetExtension(extension, sizeof extension) && std::strcmp(extension, "P3D") == 0) {
        human.motions.clear();
        human.poses.clear();
    }
    const int read = readBlocks(human, reader);
    reader.Reset();
    return read;
}

void WriteP3D(const TZidezeza3Z& human, std::FILE* file) {
    const scan::CNumberLocale cNumbers;
    human.model.WriteHML(file);
    human.motions.WriteMOV(file);  // nothing for an empty list
    human.poses.WriteHPS(file);
}

}  // namespace zovrik

#include "engine/human/p3d_format.h"

#include <cstring>
#include <memory>

#include "engine/core/text_encoding.h"
#include "engine/human/human_loads.h"
#include "engine/platform/message_box.h"

namespace zovrik {
namespace {
// Lines between blocks; every block magic fits.
constexpr int kLineCapacity = 64;

bool isModelMagic(const char* line) {
    return std::strcmp(line, "HML002") == 0 || std::strcmp(line, "HML003") == 0;
}

int readBlocks(TZidezeza3Z& human, TRokFile& reader) {
    char line[kLineCapacity];
    for (;;) {
        // Blank lines are skipped by the reader; an empty line is the end of the content.
        // A line too long for any magic is a stray line like any other (its message shown).
        if (!reader.ReadLine(line, kLineCapacity)) return 0;
        if (line[0] == '\0') return 1;
        // The block reader reads the magic again as its first line.
        reader.PushBackLine(line);
        if (isModelMagic(line)) {
            human.model.Clear();
            if (!human.model.ReadHML(reader)) return 0;
            human.model.BuildAfterHml();
            if (human.model.partCount() >= 1) human.ResizeListsToPartCount();
        } else if (std::strcmp(line, "MOV002") == 0) {
            if (!human.motions.ReadMOV(reader)) return 0;
        } else if (std::strcmp(line, "HPS002") == 0) {
            if (!human.poses.ReadHPS(reader)) return 0;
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
    human.model.WriteHML(file);
    human.motions.WriteMOV(file);  // nothing for an empty list
    human.poses.WriteHPS(file);
}

int loadP3dHumanObject(const char* fileName) {
    auto showCannotOpen = [&] {
        showError("P3Dファイル:%sがオープンできません。", displayText(fileName).c_str());
        return -1;
    };
    // A longer name would have to be cut into the name of some other file.
    if (std::strlen(fileName) > kMaxLoadNameLength) return showCannotOpen();
    auto element = std::make_unique<TObjectElement>();
    if (!PrepareHumanObject(*element)) return -1;
    if (!ReadP3D(element->human, fileName)) return showCannotOpen();
    return AppendHumanObject(std::move(element));
}

}  // namespace zovrik

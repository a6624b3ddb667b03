/*
 * Moves the file names of a drop into the engine's shared drop buffer and later hands them out
 * once, as one string separated by line feeds and terminated. The waiting flag links the two
 * calls.
 */
#include "engine/core/dropped_files.h"

#include <algorithm>
#include <cstring>

#include "engine/core/engine_state.h"
#include "engine/core/zovrik3d.h"

namespace zovrik {

void collectDroppedFiles(const std::vector<std::string>& names) {
    if (names.empty()) return;
    DropBuffer& drop = engineState().drop;
    drop.waiting = false;
    drop.names.clear();
    constexpr size_t kTextLimit = kDropTextSize - 1;
    for (const std::string& name : names) {
        if (name.size() >= kDropNameLimit) continue;
        // The flag is set only once a name passes the length limit, so a drop made only of long
        // names leaves the buffer empty and not waiting.
        drop.waiting = true;
        if (!drop.names.empty() && drop.names.size() < kTextLimit) drop.names.push_back('\n');
        // With 2040 bytes used, the line feed takes the text to 2041, and a 10-byte name then adds
        // only 6 bytes.
        const size_t room = kTextLimit - std::min(drop.names.size(), kTextLimit);
        drop.names.append(name, 0, std::min(room, name.size()));
    }
}

int takeDroppedFileNames(char* buffer, int size) {
    DropBuffer& drop = engineState().drop;
    if (!drop.waiting || !buffer || size < 1) return 0;
    const size_t capacity = std::min(static_cast<size_t>(size), kDropTextSize);
    const size_t copied = std::min(drop.names.size(), capacity);
    std::memcpy(buffer, drop.names.data(), copied);
    drop.waiting = false;
    drop.names.clear();
    // Names that fill the whole capacity leave no room for the terminator, so 0 is returned
    // although the buffer was already emptied.
    if (copied >= capacity) return 0;
    buffer[copied] = '\0';
    return 1;
}

}  // namespace zovrik

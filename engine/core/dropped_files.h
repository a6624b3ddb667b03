#pragma once
// Files dropped on the 3D window: collected into the engine's drop buffer, handed out by
// _GetDropFileName.
#include <cstddef>
#include <string>
#include <vector>

namespace zovrik {

// The drop buffer's text area: the names take at most 2047 bytes, then the terminator.
inline constexpr size_t kDropTextSize = 2048;
// Names of this many bytes or more are skipped.
inline constexpr size_t kDropNameLimit = 127;

// Collects the names of one drop, in drop order. With no names nothing changes; otherwise the
// buffer is emptied and every name shorter than 127 bytes is appended, separated by line
// feeds, while the text is shorter than 2047 bytes (a name that reaches the limit is cut).
void collectDroppedFiles(const std::vector<std::string>& names);

// Hands the waiting names to the caller: at most min(size, 2048) bytes are written. 0 when no
// names wait, when buffer is null or size below 1 (the names keep waiting), or when the names
// and their terminator do not fit (the buffer then holds the first bytes, unterminated);
// otherwise 1. Whenever names were handed out, the drop buffer is emptied.
int takeDroppedFileNames(char* buffer, int size);

}  // namespace zovrik

#pragma once
// Names in the engine are Shift-JIS (CP932) bytes; messages and the Qt side are UTF-8.
#include <string>
#include <string_view>

namespace zovrik {

// CP932 bytes to UTF-8. Bytes that are not valid CP932 become U+FFFD.
std::string cp932ToUtf8(std::string_view bytes);

// UTF-8 to CP932 bytes. Characters CP932 cannot hold become '?'.
std::string utf8ToCp932(std::string_view text);

// A byte string (a file name or a token from a file) made fit for a UTF-8 message: text that
// is already valid UTF-8 stays as it is, anything else is read as CP932.
std::string displayText(std::string_view bytes);

// True when bytes form valid UTF-8.
bool isValidUtf8(std::string_view bytes);

}  // namespace zovrik

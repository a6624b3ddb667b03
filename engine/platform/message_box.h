#pragma once
// How the engine shows a message to the user. Every engine message goes through here, so
// one switch (_SetMessageHandler) routes all of them.
#include <string>


namespace zovrik {

// The caption of every engine error message.
inline constexpr const char* kErrorCaption = "エラー";

// Receives every message: the caption and the text, both UTF-8, and the context it was set
// with (the same shape as the C surface's ZMessageHandler).
using MessageHandler = void (*)(const char* caption, const char* text, void* context);

// Sends messages to handler instead of the default; null restores the default.
void setMessageHandler(MessageHandler handler, void* context);

// Shows a UTF-8 text under a UTF-8 caption: to the handler when one is set, else as a modal
// box with the stop icon when a Qt widget application exists, else as one line on stderr.
void showMessage(const char* caption, const std::string& text);

// printf-style error message under the caption "エラー". Arguments that carry names or file
// contents (Shift-JIS bytes) go through displayText() first.
void showError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The message of a save that could not be written: "ファイル：%sに書き込めません。".
void showCannotWrite(const char* fileName);

}  // namespace zovrik

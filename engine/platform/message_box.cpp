/*
 * Shows messages to the user: a registered handler gets the caption and text first; otherwise a
 * modal critical box appears when a widget application runs; otherwise a line goes to stderr.
 * showError formats printf-style text under a fixed error caption.
 */
#include "engine/platform/message_box.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include "engine/base/text_encoding.h"

namespace zovrik {
namespace {
struct HandlerSlot {
    MessageHandler handler = nullptr;
    void* context = nullptr;
};

HandlerSlot& slot() {
    static HandlerSlot s;
    return s;
}
}  // namespace

void setMessageHandler(MessageHandler handler, void* context) {
    // Clearing the handler also clears the context, so a stale context never outlives its handler.
    slot() = HandlerSlot{handler, handler ? context : nullptr};
}

void showMessage(const char* caption, const std::string& text) {
    const HandlerSlot& s = slot();
    if (s.handler) {
        s.handler(caption, text.c_str(), s.context);
        return;
    }
    // A message box needs a widget application; a plain host gets a line on stderr.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QMessageBox box(QMessageBox::Critical, QString::fromUtf8(caption), QString::fromUtf8(text),
                        QMessageBox::Ok);
        box.exec();
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption, text.c_str());
}

void showError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The copy is used to measure, because a va_list that vsnprintf has consumed cannot be reused
    // for the second call.
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // A negative length (a formatting error) or zero leaves the text empty.
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    showMessage(kErrorCaption, text);
}

void showCannotWrite(const char* fileName) {
    // A null file name is treated as empty.
    showError("ファイル：%sに書き込めません。", displayText(fileName ? fileName : "").c_str());
}

}  // namespace zovrik

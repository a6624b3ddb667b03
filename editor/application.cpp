/*
 * Process-wide editor settings: the numeric locale is reset to "C" after Qt has adopted the
 * environment's, the font is set and hidden windows do not quit; message boxes can also be routed
 * to standard error.
 */
#include "editor/application.h"

#include <clocale>
#include <cstdio>

#include <QApplication>
#include <QFont>

#include "editor/editor_state.h"

namespace velquist {

void prepareApplication() {
    // Qt adopts the environment's locale when the application object is made.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    QApplication::setQuitOnLastWindowClosed(false);
}

void sendMessagesToStandardError() {
    editorState().messageHook = [](const Message& message) {
        std::fprintf(stderr, "%s: %s\n", message.caption.toUtf8().constData(),
                     message.text.toUtf8().constData());
        // Replaces any earlier hook; a message without a default button is answered Ok.
        return message.defaultButton != QMessageBox::NoButton ? message.defaultButton
                                                              : QMessageBox::Ok;
    };
}

}  // namespace velquist

// Velquist: the figure editor. Binds the engine, opens its windows and runs the event loop.
#include <clocale>
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QFont>

#include "editor/editor_state.h"
#include "editor/window_set.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Qt adopts the user's locale; numbers in files must not.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    QApplication::setQuitOnLastWindowClosed(false);

    // VELQUIST_MESSAGES=stderr writes every message as "caption: text" and takes its default
    // answer, for runs without anyone at the screen.
    if (qgetenv("VELQUIST_MESSAGES") == "stderr") {
        velquist::editorState().messageHook = [](const velquist::Message& message) {
            std::fprintf(stderr, "%s: %s\n", message.caption.toUtf8().constData(),
                         message.text.toUtf8().constData());
            return message.defaultButton != QMessageBox::NoButton ? message.defaultButton
                                                                  : QMessageBox::Ok;
        };
    }

    // velquist [--play] [file]: the file (a scene, mesh or model) opens at start; --play then
    // plays the first motion.
    QByteArray startFile;
    bool play = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--play") == 0) play = true;
        else if (startFile.isEmpty()) startFile = QByteArray(argv[i]);
    }

    velquist::WindowSet windows;
    if (!windows.start(startFile, play)) return 1;
    return app.exec();
}

// Velquist: the figure editor. Binds the engine, opens its windows and runs the event loop.
//   velquist [--play] [file]   the file (a scene, mesh or model) opens at start; --play then
//                              plays the first motion.
//   --lang en | --lang ja      the interface language, remembered for later runs (Japanese
//                              unless chosen otherwise).
// VELQUIST_ENGINE names the engine library to bind; VELQUIST_MESSAGES=stderr writes messages to
// standard error instead of showing them.
#include <cstring>

#include <QApplication>

#include "editor/application.h"
#include "editor/ui_text.h"
#include "editor/window_set.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    velquist::prepareApplication();
    // Before any window exists: every caption is made in the chosen language.
    velquist::chooseInterfaceLanguage(QCoreApplication::arguments());
    if (qgetenv("VELQUIST_MESSAGES") == "stderr") velquist::sendMessagesToStandardError();

    QByteArray startFile;
    bool play = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--play") == 0) play = true;
        else if (std::strcmp(argv[i], "--lang") == 0) ++i;
        else if (std::strncmp(argv[i], "--lang=", 7) == 0) continue;
        else if (startFile.isEmpty()) startFile = QByteArray(argv[i]);
    }

    velquist::WindowSet windows;
    if (!windows.start(startFile, play)) return 1;
    return app.exec();
}

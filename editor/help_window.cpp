/*
 * Shows the HTML manual in one reused top-level text browser. It looks for index.html first in the
 * docs folder compiled in, if any, then in docs beside the program, and reports when neither has
 * it.
 */
#include "editor/help_window.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include "editor/editor_state.h"
#include "editor/ui_text.h"

namespace velquist {

HelpWindow::HelpWindow(QWidget* parent) : QTextBrowser(parent) {
    // Qt::Window makes it a separate top-level window even though it has a parent.
    setWindowFlags(Qt::Window);
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(productTitle() + uiText(" ヘルプ"));
    setAccessibleName(uiText("ヘルプ"));
    setOpenExternalLinks(true);
    resize(760, 680);
}

QString manualPath() {
    const QStringList folders = {
#ifdef VELQUIST_DOCS_DIR
        QStringLiteral(VELQUIST_DOCS_DIR),
#endif
        QCoreApplication::applicationDirPath() + QStringLiteral("/docs"),
    };
    for (const QString& folder : folders) {
        const QFileInfo page(folder + QStringLiteral("/index.html"));
        if (page.isFile()) return page.absoluteFilePath();
    }
    return {};
}

void showManual(QWidget* parent) {
    // The QPointer turns null once the window is destroyed, so the next call builds a new one.
    static QPointer<HelpWindow> window;
    const QString manual = manualPath();
    if (manual.isEmpty()) {
        showMessage({QMessageBox::Information, productTitle(),
                     uiText("ヘルプファイルが見つかりません。")},
                    parent);
        return;
    }
    // The parent given is used only when the window is first created.
    if (!window) window = new HelpWindow(parent);
    window->setSource(QUrl::fromLocalFile(manual));
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace velquist

#pragma once
// The help window: the HTML manual of docs/ in a browser window of its own.
#include <QString>
#include <QTextBrowser>

namespace velquist {

class HelpWindow : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
};

// The manual's first page: docs/index.html of the source tree, or docs/ beside the program.
// Empty when there is none.
QString manualPath();

// Shows the manual at its contents page in the one help window (made on first use, owned by
// parent when given), or says that there is no manual. Called by the help button and F1.
void showManual(QWidget* parent = nullptr);

}  // namespace velquist

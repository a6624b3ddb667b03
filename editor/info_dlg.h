#pragma once
// TInfoDlg: the about box, with the program's name and the engine's version and banner.
#include <QDialog>

namespace velquist {

class TInfoDlg : public QDialog {
    Q_OBJECT
public:
    // Reads the engine's version and banner; the engine must be bound.
    TInfoDlg();

    // "Ver %d.%d.%d" of an engine version number.
    static QString versionText(int version);
};

}  // namespace velquist

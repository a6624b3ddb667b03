#pragma once
// TNewMoveDlg: a new motion's name, period and number of divisions. Its handlers come with the
// motion editor's own work.
#include <QDialog>

namespace velquist {

class TNewMoveDlg : public QDialog {
    Q_OBJECT
public:
    TNewMoveDlg();
};

}  // namespace velquist

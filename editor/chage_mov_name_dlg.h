#pragma once
// TChageMovNameDlg: the name dialog shared by the pose and motion editors (new pose, rename a
// pose, rename a motion). Its handlers come with those editors' own work.
#include <QDialog>

namespace velquist {

class TChageMovNameDlg : public QDialog {
    Q_OBJECT
public:
    TChageMovNameDlg();
};

}  // namespace velquist

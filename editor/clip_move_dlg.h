#pragma once
// TClipMoveDlg: pastes a motion from the clipboard over the selected motion or as a new one,
// optionally resampled. Its handlers come with the motion editor's own work.
#include <QDialog>

namespace velquist {

class TClipMoveDlg : public QDialog {
    Q_OBJECT
public:
    TClipMoveDlg();
};

}  // namespace velquist

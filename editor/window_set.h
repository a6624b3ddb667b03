#pragma once
// The editor's eleven windows, created once at start in their fixed order, and the operations
// through which they reach each other.
#include <memory>

#include <QObject>

#include "editor/editor_windows.h"

namespace velquist {

class THumanForm;
class THMLEditForm;
class TPauseEditForm;
class TMoveEditForm;
class TNewMoveDlg;
class TSaveBmpDlg;
class TInfoDlg;
class TMSForm;
class TRokLoadDlg;
class TChageMovNameDlg;
class TClipMoveDlg;

class WindowSet : public QObject, public EditorWindows {
    Q_OBJECT
public:
    WindowSet();
    ~WindowSet() override;

    // Creates the windows (the main window's creation binds the engine and opens the view) and
    // shows the main window, which opens the start file. False when the engine could not be
    // bound; the program then ends with status 1.
    bool start(const QByteArray& startFile = QByteArray(), bool play = false);

    THumanForm* humanForm() const { return humanForm_; }
    THMLEditForm* hmlEditForm() const { return hmlEditForm_; }
    TPauseEditForm* pauseEditForm() const { return pauseEditForm_; }
    TMoveEditForm* moveEditForm() const { return moveEditForm_; }
    TSaveBmpDlg* saveBmpDlg() const { return saveBmpDlg_; }
    TInfoDlg* infoDlg() const { return infoDlg_; }
    TMSForm* msForm() const { return msForm_; }
    TRokLoadDlg* rokLoadDlg() const { return rokLoadDlg_; }
    TNewMoveDlg* newMoveDlg() const { return newMoveDlg_; }
    TChageMovNameDlg* chageMovNameDlg() const { return chageMovNameDlg_; }
    TClipMoveDlg* clipMoveDlg() const { return clipMoveDlg_; }

    // EditorWindows
    void refreshFromEngine() override;
    void resetView() override;
    void openFileByType(const QByteArray& path, bool bringDialogToFront) override;
    bool importRokFile(const QByteArray& path, bool optimise, bool removeFaces, bool smoothing,
                       double angle) override;
    bool confirmDiscard() override;
    void markModified() override;
    void showEditor(Editor editor) override;
    void hideEditor(Editor editor) override;
    void showDialog(Dialog dialog) override;
    void showRokImport(const QByteArray& path, bool bringToFront) override;
    void showImportedModel(const QByteArray& path) override;
    void showSelectedPose() override;
    void showSelectedFrame() override;
    bool isPlaying() const override;
    void setPlaying(bool on) override;
    QByteArray playedMotion() const override;
    void setExportTime(const QString& seconds) override;
    void setMotionEditMode() override;
    ModelInfo& modelInfo() override;
    void viewGone() override;
    void showHelp() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QWidget*> windows() const;
    QWidget* editorWindow(Editor editor) const;
    void present(QWidget* window);
    void placeWindows();
    void keepAboveView();
    void showRestoredState();

    THumanForm* humanForm_ = nullptr;
    THMLEditForm* hmlEditForm_ = nullptr;
    TPauseEditForm* pauseEditForm_ = nullptr;
    TMoveEditForm* moveEditForm_ = nullptr;
    TNewMoveDlg* newMoveDlg_ = nullptr;
    TSaveBmpDlg* saveBmpDlg_ = nullptr;
    TInfoDlg* infoDlg_ = nullptr;
    TMSForm* msForm_ = nullptr;
    TRokLoadDlg* rokLoadDlg_ = nullptr;
    TChageMovNameDlg* chageMovNameDlg_ = nullptr;
    TClipMoveDlg* clipMoveDlg_ = nullptr;
};

}  // namespace velquist

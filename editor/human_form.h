#pragma once
// THumanForm: the main window. Opens and saves files, switches the editors, plays the chosen
// motion, sets mouse navigation, background, perspective and lighting; its creation binds the
// engine and opens the 3D view.
#include <QByteArray>
#include <QWidget>

#include "editor/file_types.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTimer;

namespace velquist {

class EditorWindows;

class THumanForm : public QWidget {
    Q_OBJECT
public:
    explicit THumanForm(EditorWindows& windows);

    // Binds the engine and opens the view with the sample cube. False when the engine cannot
    // be bound (the user has been told; the program then ends with status 1).
    bool formCreate();

    // The file named on the command line, opened when the window is first shown; with play
    // set, "動く" is then checked as if clicked.
    void setStartFile(const QByteArray& path, bool play);

    // The loaders; each takes a path (made absolute) and keeps the previous figure when the load
    // fails. True when the file was loaded.
    bool LoadSceneFile(const QByteArray& path);
    bool LoadModelFile(const QByteArray& path);
    bool LoadPoseFile(const QByteArray& path);
    bool LoadMotionFile(const QByteArray& path);
    bool ImportRokFile(const QByteArray& path, bool optimise, bool removeFaces, bool smoothing,
                       double angle);
    void OpenFileByType(const QByteArray& path, bool bringDialogToFront);
    void ResetView();

    // Saves by the name's type, or exports to glTF or BVH (asking for the motion and frame
    // rate) when the engine has those exports; false when nothing was written.
    bool saveFile(const QByteArray& path);
    // Save to the file last loaded or saved (asks for a name when there is none); save as.
    bool saveCurrent();
    bool saveAs();
    // Saves the whole scene: to the scene file last loaded or saved, else under a chosen name.
    bool saveScene();
    // Asks Save / Discard / Cancel when there are unsaved changes; false on Cancel.
    bool confirmDiscard();
    void setModified(bool modified);
    QByteArray currentFile() const { return currentFile_; }

    // The motion list of the play combo (first motion shown).
    void fillMotionNames();
    bool isPlaying() const;
    void setPlaying(bool on);
    QByteArray playedMotion() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool exportFile(const QByteArray& path, ExportType type);
    void buildControls();
    void openClicked();
    void openModelOnlyClicked();
    void playClicked(bool checked);
    void motionChosen();
    void startChosenMotion();
    void turnLight(int axis, int sign);
    void chooseBackground();
    void setDragMode(int mode);
    void updateCaption();
    bool saveWithDialog();
    void keepDocument(const QByteArray& path);

    EditorWindows& windows_;
    QLineEdit* edit1_ = nullptr;
    QComboBox* comboBox1_ = nullptr;
    QCheckBox* checkBox1_ = nullptr;
    QTimer* timer1_ = nullptr;
    QByteArray startFile_;
    bool startPlay_ = false;
    bool shown_ = false;
    QByteArray currentFile_;
};

}  // namespace velquist

// Takes the manual's pictures of the editor's real windows with the sample figure loaded:
//   take_manual_screenshots <samples folder> <pictures folder>
// It needs a display (run it under xvfb-run); the engine is found as the editor finds it.
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTimer>

#include "editor/application.h"
#include "editor/editor_state.h"
#include "editor/chage_mov_name_dlg.h"
#include "editor/clip_move_dlg.h"
#include "editor/hml_edit_form.h"
#include "editor/human_form.h"
#include "editor/info_dlg.h"
#include "editor/move_edit_form.h"
#include "editor/ms_form.h"
#include "editor/new_move_dlg.h"
#include "editor/pause_edit_form.h"
#include "editor/rok_load_dlg.h"
#include "editor/save_bmp_dlg.h"
#include "editor/window_set.h"

using namespace velquist;

namespace {

// Lets the windows settle, the heartbeat draw and the figure move on.
void settle(int ms) {
    QEventLoop loop;
    // The timer quits the local loop after ms milliseconds, and until then the loop keeps handling
    // paint and timer events.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool save(const QImage& image, const QDir& folder, const char* name) {
    const QString path = folder.filePath(QLatin1String(name));
    // A failed write is reported and returns false instead of stopping, so the caller can still
    // take the other pictures.
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The last frame of the 3D view at half size.
QImage viewPicture() {
    const EngineApi& e = editorState().api;
    int width = 0, height = 0;
    // This first call, with no buffer, is used only for the frame size. The second call fills
    // width times height times three RGB bytes, so 800 by 600 needs 1,440,000 bytes.
    e.CaptureView(nullptr, 0, &width, &height);
    std::vector<uchar> rgb(size_t(width) * size_t(height) * 3);
    // Without a frame, or when the capture fails, the result is an empty image, which save then
    // fails to write and reports.
    if (width <= 0 || !e.CaptureView(rgb.data(), int(rgb.size()), &width, &height)) return {};
    // This QImage reads the vector's bytes without copying them, so the scaled copy must be made
    // before rgb goes out of scope.
    return QImage(rgb.data(), width, height, 3 * width, QImage::Format_RGB888)
        .scaledToWidth(width / 2, Qt::SmoothTransformation);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    prepareApplication();
    sendMessagesToStandardError();
    // Exit code 2 means wrong usage, and 1 means a failed start or load or any picture that could
    // not be written.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <samples folder> <pictures folder>\n", argv[0]);
        return 2;
    }
    const QDir samples(QString::fromLocal8Bit(argv[1]));
    QDir pictures(QString::fromLocal8Bit(argv[2]));
    // Creates the pictures folder, with any missing parents, when it is absent.
    pictures.mkpath(QStringLiteral("."));

    WindowSet windows;
    if (!windows.start()) return 1;
    // Each settle before a grab gives the windows time to draw, so the captured image shows their
    // content.
    settle(500);
    if (!windows.humanForm()->LoadSceneFile(
            QFile::encodeName(samples.absoluteFilePath(QStringLiteral("figure.p3d")))))
        return 1;
    // The longer wait after clicking CheckBox1 lets the view draw further frames before the main
    // window and the view are captured.
    windows.humanForm()->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->click();
    settle(700);

    bool ok = save(windows.humanForm()->grab().toImage(), pictures, "main_window.png");
    // Each save runs before the && ok test, so a failure never skips a later picture, while ok
    // still remembers it.
    ok = save(viewPicture(), pictures, "view.png") && ok;

    windows.showEditor(EditorWindows::Editor::Model);
    settle(300);
    ok = save(windows.hmlEditForm()->grab().toImage(), pictures, "model_editor.png") && ok;
    windows.showEditor(EditorWindows::Editor::Pose);
    settle(300);
    ok = save(windows.pauseEditForm()->grab().toImage(), pictures, "pose_editor.png") && ok;
    windows.showEditor(EditorWindows::Editor::Motion);
    settle(300);
    ok = save(windows.moveEditForm()->grab().toImage(), pictures, "motion_editor.png") && ok;
    windows.hideEditor(EditorWindows::Editor::Motion);

    windows.showRokImport(QFile::encodeName(samples.absoluteFilePath(QStringLiteral("figure.rok"))),
                          true);
    settle(200);
    ok = save(windows.rokLoadDlg()->grab().toImage(), pictures, "rok_import.png") && ok;
    windows.rokLoadDlg()->hide();

    struct Shot {
        EditorWindows::Dialog dialog;
        QWidget* window;
        const char* file;
    };
    // Pairs each dialog with the widget to grab and the file name to write, so one loop handles
    // all six.
    const Shot dialogs[] = {
        {EditorWindows::Dialog::SaveBmp, windows.saveBmpDlg(), "image_export.png"},
        {EditorWindows::Dialog::Info, windows.infoDlg(), "about.png"},
        {EditorWindows::Dialog::ModelStructure, windows.msForm(), "model_structure.png"},
        {EditorWindows::Dialog::NewMove, windows.newMoveDlg(), "new_motion.png"},
        {EditorWindows::Dialog::ChangeName, windows.chageMovNameDlg(), "rename.png"},
        {EditorWindows::Dialog::ClipMove, windows.clipMoveDlg(), "paste_motion.png"},
    };
    for (const Shot& shot : dialogs) {
        windows.showDialog(shot.dialog);
        settle(200);
        ok = save(shot.window->grab().toImage(), pictures, shot.file) && ok;
        // Each dialog is hidden before the next is shown, so only one is open at a time.
        shot.window->hide();
    }
    editorState().modified = false;  // nothing to keep: no question at the end
    // The run returns 1 if any picture failed, even though every one was still attempted.
    return ok ? 0 : 1;
}

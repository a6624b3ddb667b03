/*
 * Builds the editor's main window: it binds the engine, creates the 3D view, and routes opening,
 * saving, playback, lighting and view controls to engine object 0. Files are dispatched by
 * FileTypeOf. Scenes, models and ROK meshes ask confirmDiscard first, while pose and motion lists
 * are appended inside a recorded edit and put back from a copy when loading fails. After a figure
 * load, the new object is moved to index 0, the edit history is cleared, ResetView sets the camera
 * again, and the other editor windows are refreshed through EditorWindows. The unsaved flag lives
 * in the shared editor state; setModified and keepDocument keep it, the window caption and
 * currentFile_ in step.
 */
#include "editor/human_form.h"

#include <cmath>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "editor/bvh_export_dlg.h"
#include "editor/controls.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/editor_windows.h"
#include "editor/image_export.h"
#include "editor/sjis_text.h"
#include "editor/ui_text.h"

namespace velquist {
namespace {

// Made when asked for: the texts follow the interface language chosen at start-up.
QString openFilter() {
    return uiText("P3Dファイル (*.p3d);;ROKファイル (*.rok);;HMLファイル(人体モデル） (*.hml);;"
                  "HPSファイル（ポーズ） (*.hps);;HMVファイル（動作） (*.hmv)");
}

// Gives the engine function table kept in the shared editor state. Callers use it to test whether
// an optional export function is bound.
const EngineApi& api() { return editorState().api; }

// The interchange exports are offered only when the bound engine has them.
QString saveFilter() {
    QString filter = uiText("P3Dファイル (*.p3d);;HMLファイル(人体モデル） (*.hml);;"
                            "HPSファイル（ポーズ） (*.hps);;HMVファイル（動作） (*.hmv)");
    if (api().SaveGLTF) filter += QStringLiteral(";;") + uiText("glTFファイル (*.glb *.gltf)");
    if (api().SaveBVH) filter += QStringLiteral(";;") + uiText("BVHファイル（動作） (*.bvh)");
    return filter;
}

// The smallest view that still shows a figure usefully.
constexpr int kMinViewWidth = 320;
constexpr int kMinViewHeight = 240;

// A nonzero status from GetHMLStatus means object 0 holds a figure.
bool hasFigure() {
    int parts = 0;
    return api().GetHMLStatus(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &parts,
                              nullptr) != 0;
}

// Deletes the objects in front of a newly loaded one, so that it becomes object 0.
void makeObjectZero(int index) {
    // Deleting object 0 repeatedly moves the new object down one place each time. For example, a
    // new object at index 2 needs two deletions.
    for (int i = 0; i < index; ++i) api().DelObject(0);
}

// A list load (poses or motions) that appends to the figure's list. A file that fails part way
// would leave part of itself appended: the list is then put back as it was from a copy.
template <typename GetName, typename Delete, typename Save, typename Load>
bool loadListKeeping(const QByteArray& path, GetName getName, Delete remove, Save save, Load load,
                     const char* suffix) {
    char name[64] = {};
    QTemporaryDir folder;
    const QByteArray copy = QFile::encodeName(folder.filePath(QLatin1String("list.") +
                                                              QLatin1String(suffix)));
    // The list counts as non-empty when an entry exists at index 0.
    const bool hadItems = getName(0, 0, name) != 0;
    // A copy is written only when there is something to keep and the temporary folder exists.
    if (hadItems && folder.isValid()) save(0, copy.constData());
    // On success the copy is dropped, because QTemporaryDir removes its folder when it goes out of
    // scope.
    if (load(0, path.constData())) return true;
    // Every entry is deleted by name, whatever the failed load left behind. The loop stops if a
    // delete fails, so it cannot spin on an entry that stays.
    while (getName(0, 0, name))
        if (!remove(0, name)) break;
    // The copy is reloaded only if it was actually written.
    if (hadItems && QFileInfo::exists(QFile::decodeName(copy))) load(0, copy.constData());
    return false;
}

QString periodText(ZReal period) { return QString::number(double(period)); }

}  // namespace

// Registers this window as the main window in the shared editor state.
THumanForm::THumanForm(EditorWindows& windows) : windows_(windows) {
    setObjectName(QStringLiteral("HumanForm"));
    setWindowTitle(QStringLiteral("Human Model"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(190, 268);
    buildControls();
    editorState().mainWindow = this;
}

void THumanForm::buildControls() {
    // QButtonGroup is exclusive by default, so exactly one drag mode stays checked.
    auto* drag = new QButtonGroup(this);
    QToolButton* orbit =
        makeSpeedButton(this, "SpeedButton3", 0, 0, uiText("ドラッグで回転"), Glyph::Rotate);
    QToolButton* pan =
        makeSpeedButton(this, "SpeedButton4", 32, 0, uiText("ドラッグで移動"), Glyph::Move);
    for (QToolButton* b : {orbit, pan}) {
        b->setCheckable(true);
        drag->addButton(b);
    }
    orbit->setChecked(true);
    // Orbit passes 4 and pan passes 2 to setDragMode.
    connect(orbit, &QToolButton::clicked, this, [this] { setDragMode(4); });
    connect(pan, &QToolButton::clicked, this, [this] { setDragMode(2); });
    connect(makeSpeedButton(this, "SpeedButton5", 64, 0, uiText("背景色"), Glyph::Colour),
            &QToolButton::clicked, this, &THumanForm::chooseBackground);
    connect(makeSpeedButton(this, "SpeedButton6", 96, 0, uiText("バージョン情報"),
                            Glyph::About),
            &QToolButton::clicked, this,
            [this] { windows_.showDialog(EditorWindows::Dialog::Info); });
    connect(makeSpeedButton(this, "SpeedButton7", 128, 0, uiText("ヘルプ"), Glyph::Help),
            &QToolButton::clicked, this, [this] { windows_.showHelp(); });

    connect(makeButton(this, "Button1", uiText("ヒューマンモデルの作成"), 0, 32, 185),
            &QPushButton::clicked, this,
            [this] { windows_.showEditor(EditorWindows::Editor::Model); });
    connect(makeButton(this, "Button2", uiText("ポーズの作成"), 0, 56, 185),
            &QPushButton::clicked, this,
            [this] { windows_.showEditor(EditorWindows::Editor::Pose); });
    connect(makeButton(this, "Button3", uiText("『動き』の作成"), 0, 80, 185),
            &QPushButton::clicked, this,
            [this] { windows_.showEditor(EditorWindows::Editor::Motion); });

    edit1_ = makeEdit(this, "Edit1", uiText("読み込んだファイル"), QString(), 0, 112, 185);
    edit1_->setReadOnly(true);
    connect(makeSpeedButton(this, "SpeedButton11", 0, 136, uiText("ファイルを開く"),
                            Glyph::Open),
            &QToolButton::clicked, this, &THumanForm::openClicked);
    comboBox1_ = makeCombo(this, "ComboBox1", uiText("再生する『動き』"), 32, 136, 153, false);
    connect(comboBox1_, &QComboBox::activated, this, [this] { motionChosen(); });
    QToolButton* modelOnly = makeSpeedButton(this, "SpeedButton1", 72, 152,
                                             uiText("モデルファイルを開く"), Glyph::Open);
    // The button is kept hidden. Its handler loads the chosen file as a model only, whatever its
    // type.
    modelOnly->hide();
    connect(modelOnly, &QToolButton::clicked, this, &THumanForm::openModelOnlyClicked);
    connect(makeSpeedButton(this, "SpeedButton2", 0, 161, uiText("ファイルを保存"),
                            Glyph::Save),
            &QToolButton::clicked, this, [this] { saveWithDialog(); });
    checkBox1_ = makeCheck(this, "CheckBox1", uiText("動く"), 32, 165, false);
    connect(checkBox1_, &QCheckBox::clicked, this, &THumanForm::playClicked);
    connect(makeButton(this, "Button4", uiText("画像として保存"), 88, 162, 100),
            &QPushButton::clicked, this,
            [this] { windows_.showDialog(EditorWindows::Dialog::SaveBmp); });

    makeLabel(this, "Label2", uiText("パース"), 0, 192);
    auto* perspective = makeTrackBar(this, "TrackBar3", uiText("パース"), 40, 192, 62, 18,
                                     0, 10, 5);
    // Maps the slider position to a perspective value: 50 * 2^((position - 5) * 0.2). Position 0
    // gives 25, 5 gives 50 and 10 gives 100.
    connect(perspective, &QSlider::valueChanged, this, [](int position) {
        editorState().perspective = 50.0 * std::pow(2.0, (position - 5) * 0.2);
    });
    // Slots run in connection order, so ResetView already sees the perspective just stored.
    connect(perspective, &QSlider::valueChanged, this, [this] { ResetView(); });
    makeLabel(this, "Label3", uiText("照明"), 8, 210);
    connect(makeTrackBar(this, "TrackBar4", uiText("照明"), 40, 210, 62, 18, 0, 10, 10),
            &QSlider::valueChanged, this, [](int position) {
                EngineCall call;
                // Positions 0 to 10 become light levels 0.0 to 1.0, for example 10 becomes 1.0.
                call.api().SetLight(position * 0.1L);
                call.api().Render3D();
            });
    makeLabel(this, "Label4", uiText("環境光"), 0, 228);
    connect(makeTrackBar(this, "TrackBar5", uiText("環境光"), 40, 228, 62, 18, 0, 10, 5),
            &QSlider::valueChanged, this, [](int position) {
                EngineCall call;
                call.api().SetLightEnvironment(position * 0.1L);
                call.api().Render3D();
            });
    makeLabel(this, "Label1", uiText("光源"), 76, 250);

    struct LightButton {
        const char* name;
        int x, y, axis, sign;
        const char* hint;
        Glyph glyph;
    };
    const LightButton lightButtons[] = {
        {"SpeedButton8", 120, 192, 2, -1, QT_TRID_NOOP("光源をZ軸の周りに-15°回す"), Glyph::TurnLeft},
        {"SpeedButton12", 144, 192, 2, +1, QT_TRID_NOOP("光源をZ軸の周りに+15°回す"), Glyph::TurnRight},
        {"SpeedButton9", 104, 216, 0, -1, QT_TRID_NOOP("光源をX軸の周りに-15°回す"), Glyph::TurnAnticlockwise},
        {"SpeedButton13", 160, 216, 1, +1, QT_TRID_NOOP("光源をY軸の周りに+15°回す"), Glyph::TurnUp},
        {"SpeedButton10", 120, 240, 0, +1, QT_TRID_NOOP("光源をX軸の周りに+15°回す"), Glyph::TurnClockwise},
        {"SpeedButton14", 144, 240, 1, -1, QT_TRID_NOOP("光源をY軸の周りに-15°回す"), Glyph::TurnDown},
    };
    for (const LightButton& b : lightButtons) {
        // axis and sign are copied out so the lambda captures two ints, not the local array entry.
        const int axis = b.axis, sign = b.sign;
        connect(makeSpeedButton(this, b.name, b.x, b.y, uiText(b.hint), b.glyph),
                &QToolButton::clicked, this, [this, axis, sign] { turnLight(axis, sign); });
    }

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    // The 25 ms timer is handed to ImageExport together with the window set.
    timer1_->setInterval(25);
    ImageExport::instance().attach(timer1_, windows_);

    auto shortcut = [this](const QKeySequence& keys, auto slot) {
        auto* s = new QShortcut(keys, this);
        // ApplicationShortcut makes these keys work from any of the editor's windows, not only
        // this one.
        s->setContext(Qt::ApplicationShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { openClicked(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { saveCurrent(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { saveAs(); });
    shortcut(QKeySequence(Qt::Key_F1), [this] { windows_.showHelp(); });
}

// Returns false only when the engine cannot be bound. A failed view is reported, but start-up
// still returns true.
bool THumanForm::formCreate() {
    EditorState& state = editorState();
    setWindowTitle(productTitle());
    state.bound = BindEngine(state.api, engineLibraryPath());
    if (!state.bound) {
        showMessage({QMessageBox::Critical, QStringLiteral("Error"),
                     uiText("DLLが初期化できません")},
                    this);
        return false;
    }
    installEngineMessageHandler();

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    move(area.topLeft());
    // The view gets the available area minus room for this window, with a floor of 320 by 240. For
    // example, 1920 by 1040 gives 1715 by 885, and 400 by 300 gives 320 by 240.
    const int width = std::max(kMinViewWidth, area.width() - 205);
    const int height = std::max(kMinViewHeight, area.height() - 155);
    {
        EngineCall call;
        const QByteArray title = productTitle().toUtf8();
        // The view is placed 200 right and 125 below the top-left of the available area, where
        // this window was moved.
        state.viewWindow = call.api().Init3DWindow(intptr_t(winId()), nullptr, title.constData(),
                                                   area.x() + 200, area.y() + 125, width, height,
                                                   0.1L, 5000.0L, 50.0L);
    }
    if (!state.viewWindow) {
        showMessage({QMessageBox::Critical, QStringLiteral("Error"),
                     uiText("何らかの理由でDirect3Dの初期化に失敗しました。")},
                    this);
        return true;
    }
    {
        EngineCall call;
        // A sample figure is loaded, so the first view shows something before any file is opened.
        call.api().SampleModel();
    }
    ResetView();
    EngineCall call;
    call.api().Render3D();
    return true;
}

void THumanForm::setStartFile(const QByteArray& path, bool play) {
    startFile_ = path;
    startPlay_ = play;
}

void THumanForm::ResetView() {
    EditorState& state = editorState();
    EngineCall call;
    const EngineApi& e = call.api();
    // The camera distance scales with perspective: at 50 it is -5.
    const ZReal d = -(0.02L * 5 * ZReal(state.perspective));
    e.SetCamera(d, 0, 0, 1, 0, 0, 0);
    // The figure's orientation: B x A, A a turn about z, B a slight tilt about y.
    const ZReal a[4] = {std::sqrt(1 - 0.8L * 0.8L), 0, 0, 0.8L};
    const ZReal b[4] = {std::sqrt(1 - 0.05L * 0.05L), 0, -0.05L, 0};
    // This is the quaternion product B × A. With A = (0.6, 0, 0, 0.8) and B ≈ (0.99875, 0, -0.05,
    // 0), it gives about (0.599, -0.04, -0.03, 0.799).
    const ZReal w = b[0] * a[0] - b[1] * a[1] - b[2] * a[2] - b[3] * a[3];
    const ZReal x = b[0] * a[1] + b[1] * a[0] + b[2] * a[3] - b[3] * a[2];
    const ZReal y = b[0] * a[2] - b[1] * a[3] + b[2] * a[0] + b[3] * a[1];
    const ZReal z = b[0] * a[3] + b[1] * a[2] - b[2] * a[1] + b[3] * a[0];
    e.SetObjectPA(0, 0, 0, 0, w, x, y, z);
    e.SetMouseMode(0, 10.0L);
    e.SetMouseMode(state.mouseMode, 10.0L);
    e.SetZoom(ZReal(state.perspective));
    e.Render3D();
    e.UpdateByMouse(1);
}

bool THumanForm::LoadSceneFile(const QByteArray& given) {
    // The path is made absolute before the folder changes, so a relative name still points at the
    // same file.
    const QByteArray path = absolutePath(given);
    const QString previousFolder = QDir::currentPath();
    enterFolderOf(path);
    {
        EngineCall call;
        const int index = call.api().LoadObject(path.constData());
        if (index < 0) {
            // On failure the working folder goes back to where it was. On success it stays as
            // enterFolderOf left it.
            QDir::setCurrent(previousFolder);
            return false;
        }
        makeObjectZero(index);
    }
    // The figure was replaced, so earlier edits no longer apply.
    clearEditHistory();
    ResetView();
    windows_.refreshFromEngine();
    edit1_->setText(QFile::decodeName(path));
    keepDocument(path);
    EngineCall call;
    const QByteArray motion = playedMotion();
    // If playback is on, the motion named in the combo is started on the new figure.
    if (checkBox1_->isChecked()) call.api().SetCommadName(0, motion.constData());
    const ZReal period = call.api().GetHumanMoveListPeriod(0, motion.constData());
    // The export time is updated only when the engine reports a positive period.
    if (period > 0) windows_.setExportTime(periodText(period));
    return true;
}

bool THumanForm::LoadModelFile(const QByteArray& given) {
    const QByteArray path = absolutePath(given);
    const QString previousFolder = QDir::currentPath();
    enterFolderOf(path);
    {
        EngineCall call;
        const int index = call.api().LoadHML(path.constData());
        if (index < 0) {
            QDir::setCurrent(previousFolder);
            return false;
        }
        makeObjectZero(index);
    }
    clearEditHistory();
    ResetView();
    windows_.refreshFromEngine();
    keepDocument(path);
    EngineCall call;
    call.api().Render3D();
    return true;
}

bool THumanForm::LoadPoseFile(const QByteArray& given) {
    // Lists can be loaded only onto a figure that has a pose; otherwise the method returns false.
    if (!windows_.modelInfo().hasPose()) return false;
    const QByteArray path = absolutePath(given);
    RecordedEdit edit(QStringLiteral("load %1").arg(QFileInfo(QFile::decodeName(path)).fileName()),
                      [] { return snapshotLists(0); });
    {
        EngineCall call;
        const EngineApi& e = call.api();
        // A failed load returns before commit, so the RecordedEdit is never committed.
        if (!loadListKeeping(path, e.GetHumanPauseListName, e.DeleteHumanPauseListName, e.SaveHPS,
                             e.LoadHPS, "hps"))
            return false;
    }
    edit.commit();
    setModified(true);
    windows_.refreshFromEngine();
    windows_.showSelectedPose();
    return true;
}

bool THumanForm::LoadMotionFile(const QByteArray& given) {
    if (!windows_.modelInfo().hasPose()) return false;
    const QByteArray path = absolutePath(given);
    RecordedEdit edit(QStringLiteral("load %1").arg(QFileInfo(QFile::decodeName(path)).fileName()),
                      [] { return snapshotLists(0); });
    {
        EngineCall call;
        const EngineApi& e = call.api();
        if (!loadListKeeping(path, e.GetHumanMoveListName, e.DeleteHumanMoveListName, e.SaveMOV,
                             e.LoadMOV, "hmv"))
            return false;
    }
    edit.commit();
    setModified(true);
    windows_.refreshFromEngine();
    windows_.showSelectedFrame();
    return true;
}

bool THumanForm::ImportRokFile(const QByteArray& given, bool optimise, bool removeFaces,
                               bool smoothing, double angle) {
    EditorState& state = editorState();
    const QByteArray path = absolutePath(given);
    const QString previousFolder = QDir::currentPath();
    enterFolderOf(path);
    {
        EngineCall call;
        const EngineApi& e = call.api();
        // The count of engine messages is taken before the load, to tell whether the engine
        // reported anything itself.
        const int raised = state.messagesRaised;
        const int index = e.LoadObjectGroupsRok(path.constData(), optimise, removeFaces,
                                                smoothing, angle);
        if (index < 0) {
            QDir::setCurrent(previousFolder);
            return false;
        }
        // A mesh that yields no groups gives no figure: the one on screen stays.
        if (e.GetnGroup(index) <= 0) {
            e.DelObject(index);
            QDir::setCurrent(previousFolder);
            // Queues its own message only when the engine reported nothing, so the user does not
            // see two errors. The message goes to the pending list for later display.
            if (raised == state.messagesRaised)
                state.pending.push_back({QMessageBox::Critical, uiText("エラー"),
                                         uiText("ファイル：%1に面のグループがありません。")
                                             .arg(QFile::decodeName(path))});
            return false;
        }
        makeObjectZero(index);
    }
    clearEditHistory();
    // The path is passed before NewHML; the second call passes an empty path.
    windows_.showImportedModel(path);
    {
        EngineCall call;
        call.api().NewHML(0);
    }
    ResetView();
    windows_.refreshFromEngine();
    windows_.showImportedModel(QByteArray());
    ResetView();
    {
        EngineCall call;
        call.api().Render3D();
    }
    // With no current file, the next plain save asks for a name. The new figure counts as unsaved.
    currentFile_.clear();
    setModified(true);
    return true;
}

void THumanForm::OpenFileByType(const QByteArray& path, bool bringDialogToFront) {
    const FileType type = FileTypeOf(path);
    if (type == FileType::None) return;
    // Only these types replace the figure; pose and motion lists are appended without asking.
    if ((type == FileType::Scene || type == FileType::Mesh || type == FileType::Model) &&
        !confirmDiscard())
        return;
    switch (type) {
    case FileType::Scene: LoadSceneFile(path); break;
    // A mesh goes through the import dialog, given an absolute path.
    case FileType::Mesh: windows_.showRokImport(absolutePath(path), bringDialogToFront); break;
    case FileType::Model: LoadModelFile(path); break;
    case FileType::Poses: LoadPoseFile(path); break;
    case FileType::Motions: LoadMotionFile(path); break;
    case FileType::None: break;
    }
}

void THumanForm::openClicked() {
    QString chosen;
    {
        ModalScope modal;
        chosen = QFileDialog::getOpenFileName(this, QString(), QString(), openFilter());
    }
    if (chosen.isEmpty()) return;
    OpenFileByType(QFile::encodeName(chosen), true);
}

void THumanForm::openModelOnlyClicked() {
    QString chosen;
    {
        ModalScope modal;
        chosen = QFileDialog::getOpenFileName(this, QString(), QString(), openFilter());
    }
    // Discarding is confirmed only after a file is chosen, so a cancelled dialog asks nothing.
    if (chosen.isEmpty() || !confirmDiscard()) return;
    LoadModelFile(QFile::encodeName(chosen));
}

bool THumanForm::exportFile(const QByteArray& path, ExportType type) {
    if (!hasFigure()) {
        showError(uiText("保存する人体モデルがありません。"), this);
        return false;
    }
    if (type == ExportType::Gltf) {
        EngineCall call;
        // The export counts as done only when the engine returns 1.
        return call.api().SaveGLTF(0, path.constData()) == 1;
    }
    QList<QByteArray> motions;
    {
        EngineCall call;
        char name[64] = {};
        // Names are collected until the engine returns 0. name[0] is cleared between calls, and
        // qstrnlen caps a name at the 64-byte buffer.
        for (int i = 0; call.api().GetHumanMoveListName(0, i, name); ++i) {
            motions.append(QByteArray(name, int(qstrnlen(name, sizeof name))));
            name[0] = 0;
        }
    }
    if (motions.isEmpty()) {
        showError(uiText("保存する『動き』がありません。"), this);
        return false;
    }
    // The dialog starts with the motion now chosen for playback.
    TBvhExportDlg dialog(motions, playedMotion(), this);
    {
        ModalScope modal;
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    EngineCall call;
    return call.api().SaveBVH(0, dialog.motion().constData(), dialog.framesPerSecond(),
                              path.constData()) == 1;
}

bool THumanForm::saveFile(const QByteArray& given) {
    EditorState& state = editorState();
    const QByteArray path = absolutePath(given);
    // Exports are written for other programs: the figure stays unsaved and keeps its file.
    const ExportType exportType = ExportTypeOf(path);
    // An export runs only when its engine function is bound. Otherwise the path goes through
    // FileTypeOf like any other.
    if (exportType == ExportType::Gltf && api().SaveGLTF) return exportFile(path, exportType);
    if (exportType == ExportType::Bvh && api().SaveBVH) return exportFile(path, exportType);
    const FileType type = FileTypeOf(path);
    EngineCall call;
    const EngineApi& e = call.api();
    char name[64] = {};
    // The return of SaveP3D, SaveHPS and SaveMOV is not read. A save counts as successful when no
    // engine message was raised while it ran.
    const int raised = state.messagesRaised;
    switch (type) {
    case FileType::Scene:
    case FileType::Model:
        if (!hasFigure()) {
            showError(uiText("保存する人体モデルがありません。"), this);
            return false;
        }
        if (type == FileType::Scene) {
            e.SaveP3D(0, path.constData());
            if (raised != state.messagesRaised) return false;
            // Only a scene save clears the unsaved flag. A model save returns true but leaves the
            // flag as it was.
            setModified(false);
        } else if (!e.SaveHML(0, path.constData())) {
            return false;
        }
        keepDocument(path);
        return true;
    case FileType::Poses:
        if (!e.GetHumanPauseListName(0, 0, name)) {
            showError(uiText("保存するポーズがありません。"), this);
            return false;
        }
        e.SaveHPS(0, path.constData());
        // Saving a pose or motion list does not change currentFile_.
        return raised == state.messagesRaised;
    case FileType::Motions:
        if (!e.GetHumanMoveListName(0, 0, name)) {
            showError(uiText("保存する『動き』がありません。"), this);
            return false;
        }
        e.SaveMOV(0, path.constData());
        return raised == state.messagesRaised;
    case FileType::Mesh:
    case FileType::None: break;
    }
    return false;
}

bool THumanForm::saveWithDialog() {
    QString selected;
    QString chosen;
    {
        ModalScope modal;
        // Starts in the folder of the file last loaded or saved; a wildcard as the proposed name
        // would be taken for a file name.
        const QString start = currentFile_.isEmpty()
                                  ? QString()
                                  : QFileInfo(QFile::decodeName(currentFile_)).absolutePath();
        chosen = QFileDialog::getSaveFileName(this, QString(), start, saveFilter(), &selected);
    }
    if (chosen.isEmpty()) return false;
    // The chosen name passes through withFilterSuffix with the selected filter before it is saved.
    return saveFile(QFile::encodeName(withFilterSuffix(chosen, selected)));
}

bool THumanForm::saveCurrent() {
    if (currentFile_.isEmpty()) return saveWithDialog();
    return saveFile(currentFile_);
}

bool THumanForm::saveAs() { return saveWithDialog(); }

bool THumanForm::saveScene() {
    // Only a scene file holds everything that is unsaved.
    if (FileTypeOf(currentFile_) == FileType::Scene) return saveFile(currentFile_);
    return saveWithDialog();
}

bool THumanForm::confirmDiscard() {
    EditorState& state = editorState();
    if (!state.modified) return true;
    const auto answer = showMessage(
        {QMessageBox::Question, productTitle(),
         uiText("変更が保存されていません。保存しますか？"),
         QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save},
        this);
    // Save counts only if the flag ends up cleared. For example, saving through the dialog to an
    // .hml file succeeds but leaves the flag set, so the caller is told not to go on.
    if (answer == QMessageBox::Save) return saveScene() && !state.modified;
    if (answer == QMessageBox::Discard) {
        setModified(false);
        return true;
    }
    // Cancel, or closing the box, keeps the current figure.
    return false;
}

void THumanForm::setModified(bool modified) {
    editorState().modified = modified;
    updateCaption();
}

void THumanForm::updateCaption() {
    // Appends " *" to the title while changes are unsaved.
    setWindowTitle(editorState().modified ? productTitle() + QStringLiteral(" *") : productTitle());
}

void THumanForm::keepDocument(const QByteArray& path) {
    const FileType type = FileTypeOf(path);
    // Only a scene file clears the unsaved flag, yet any kept file becomes currentFile_.
    if (type == FileType::Scene) setModified(false);
    currentFile_ = path;
}

void THumanForm::fillMotionNames() {
    QList<QByteArray> names;
    EngineCall call;
    char buffer[64] = {};
    // Motion names are read until the engine returns 0, with each name capped at the 64-byte
    // buffer.
    for (int i = 0; call.api().GetCommadName(0, i, buffer); ++i) {
        names.append(QByteArray(buffer, int(qstrnlen(buffer, sizeof buffer))));
        buffer[0] = 0;
    }
    setComboNames(comboBox1_, names);
}

bool THumanForm::isPlaying() const { return checkBox1_->isChecked(); }
void THumanForm::setPlaying(bool on) {
    // A motion left playing would run on with every frame an editor draws.
    if (!on && checkBox1_->isChecked()) {
        EngineCall call;
        call.api().StopMove(0);
    }
    checkBox1_->setChecked(on);
}
QByteArray THumanForm::playedMotion() const { return comboNameBytes(comboBox1_); }

void THumanForm::playClicked(bool checked) {
    if (!checked) {
        EngineCall call;
        call.api().StopMove(0);
        return;
    }
    startChosenMotion();
}

void THumanForm::motionChosen() { startChosenMotion(); }

void THumanForm::startChosenMotion() {
    EngineCall call;
    const QByteArray motion = playedMotion();
    // The export time follows the chosen motion when the engine reports a positive period.
    const ZReal period = call.api().GetHumanMoveListPeriod(0, motion.constData());
    if (period > 0) windows_.setExportTime(periodText(period));
    call.api().SetCommadName(0, motion.constData());
}

void THumanForm::turnLight(int axis, int sign) {
    EditorState& state = editorState();
    // A quaternion from a half angle of 7.5 degrees turns the light by 15 degrees.
    const ZReal a = 0.1308996938995747L;  // half of 15 degrees
    ZReal q[4] = {std::cos(a), 0, 0, 0};
    q[1 + axis] = sign * std::sin(a);
    const ZReal w = q[0], x = q[1], y = q[2], z = q[3];
    // The rotation matrix of the unit quaternion (w, x, y, z).
    const ZReal m[3][3] = {
        {w * w + x * x - y * y - z * z, 2 * (x * y - w * z), 2 * (x * z + w * y)},
        {2 * (x * y + w * z), w * w - x * x + y * y - z * z, 2 * (y * z - w * x)},
        {2 * (x * z - w * y), 2 * (y * z + w * x), w * w - x * x - y * y + z * z}};
    ZReal turned[3];
    // Turns the stored light direction in place. For example, (1, 0, 0) turned +15 degrees about z
    // becomes about (0.966, 0.259, 0).
    for (int r = 0; r < 3; ++r)
        turned[r] = m[r][0] * state.light[0] + m[r][1] * state.light[1] + m[r][2] * state.light[2];
    for (int r = 0; r < 3; ++r) state.light[r] = turned[r];
    EngineCall call;
    call.api().SetLightVector(state.light[0], state.light[1], state.light[2]);
    call.api().Render3D();
}

void THumanForm::chooseBackground() {
    QColor colour;
    {
        ModalScope modal;
        // The dialog starts at black. Cancelling returns an invalid colour, which leaves the
        // background unchanged.
        colour = QColorDialog::getColor(Qt::black, this);
    }
    if (!colour.isValid()) return;
    EngineCall call;
    call.api().SetBack(colour.red(), colour.green(), colour.blue());
    call.api().Render3D();
}

void THumanForm::setDragMode(int mode) {
    EditorState& state = editorState();
    // Bit 8 is kept and the rest is replaced by the new mode. For example, 12 with pan chosen
    // becomes 10.
    state.mouseMode = (state.mouseMode & 8) | mode;
    EngineCall call;
    call.api().SetMouseMode(state.mouseMode, 10.0L);
}

void THumanForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs once, on the first show only.
    if (shown_) return;
    shown_ = true;
    EditorState& state = editorState();
    if (!state.bound) return;
    {
        EngineCall call;
        // The stored light direction is sent to the engine before any start file is loaded.
        call.api().SetLightVector(state.light[0], state.light[1], state.light[2]);
    }
    if (startFile_.isEmpty()) return;
    switch (FileTypeOf(startFile_)) {
    case FileType::Scene: LoadSceneFile(startFile_); break;
    case FileType::Mesh: windows_.showRokImport(absolutePath(startFile_), false); break;
    case FileType::Model: LoadModelFile(startFile_); break;
    // Pose and motion lists are not loaded as start files.
    default: break;
    }
    // click emits clicked, so playClicked starts the chosen motion as if the user had checked the
    // box.
    if (startPlay_ && !checkBox1_->isChecked()) checkBox1_->click();
}

void THumanForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Acts only when this window becomes active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) windows_.setMotionEditMode();
}

void THumanForm::closeEvent(QCloseEvent* event) {
    // Cancelling the save question keeps the window open.
    if (!confirmDiscard()) {
        event->ignore();
        return;
    }
    event->accept();
    EditorState& state = editorState();
    // The 3D view window is closed and its handle cleared before the application quits.
    if (QWindow* view = findViewWindow()) view->close();
    state.viewWindow = 0;
    QCoreApplication::quit();
}

}  // namespace velquist

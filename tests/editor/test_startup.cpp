// Start-up against the real engine: the eleven windows, only the main one shown, the view opened
// by the screen-size rule with the sample cube drawn, every control reachable by name.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "editor/application.h"
#include "editor/chage_mov_name_dlg.h"
#include "editor/clip_move_dlg.h"
#include "editor/help_window.h"
#include "editor/hml_edit_form.h"
#include "editor/info_dlg.h"
#include "editor/ms_form.h"
#include "editor/new_move_dlg.h"
#include "editor/rok_load_dlg.h"
#include "editor/save_bmp_dlg.h"
#include "editor/move_edit_form.h"
#include "editor/pause_edit_form.h"
#include "editor_fixture.h"

using namespace velquist;
using namespace velquist::test;

// Slots run in declaration order against the one editor built in initTestCase, so the visibility
// checks in elevenWindowsOnlyTheMainOneShown come before the help and editor button tests show and
// hide other windows.
class Startup : public QObject {
    Q_OBJECT
    QList<QWidget*> windows() {
        // The order of this list is the order the expected names are compared in, and every loop
        // over the windows (transient parents, fonts, named controls, initial states) walks
        // exactly these eleven.
        WindowSet& w = editor();
        return {w.humanForm(), w.hmlEditForm(), w.pauseEditForm(), w.moveEditForm(),
                w.newMoveDlg(), w.saveBmpDlg(),
                w.infoDlg(), w.msForm(),
                w.rokLoadDlg(), w.chageMovNameDlg(),
                w.clipMoveDlg()};
    }

private slots:
    void initTestCase() {
        // The application is prepared before editor() is first called, so every slot finds the
        // same window set already in place.
        prepareApplication();
        editor();
    }

    void elevenWindowsOnlyTheMainOneShown() {
        const QStringList expected = {"HumanForm", "HMLEditForm", "PauseEditForm", "MoveEditForm",
                                      "NewMoveDlg", "SaveBmpDlg", "InfoDlg", "MSForm", "RokLoadDlg",
                                      "ChageMovNameDlg", "ClipMoveDlg"};
        QStringList names;
        for (QWidget* window : windows()) {
            QVERIFY(window && window->isWindow());
            names.append(window->objectName());
            // Only the main window may be visible, so any tool window or dialog shown at start-up
            // fails here.
            QCOMPARE(window->isVisible(), window == editor().humanForm());
        }
        // Comparing the whole list checks both the names and their order, so a window that is
        // missing, renamed or out of place fails.
        QCOMPARE(names, expected);
        QCOMPARE(editor().humanForm()->windowTitle(), productTitle());
        QCOMPARE(editor().hmlEditForm()->windowTitle(), QStringLiteral("HML Edit"));
        QCOMPARE(editor().pauseEditForm()->windowTitle(), QStringLiteral("PauseEditForm"));
        QCOMPARE(editor().moveEditForm()->windowTitle(), QStringLiteral("MoveEditForm"));
    }

    // The view at (200, 125) of the screen's available area, sized to it less 205 x 155.
    void viewOpenedByTheScreenRule() {
        QWindow* view = findViewWindow();
        QVERIFY(view);
        QVERIFY(view->isVisible());
        QCOMPARE(view->title(), productTitle());
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // With an available area of 1920 x 1040 at (0, 0) the view must be at (200, 125) sized
        // 1715 x 885; on a 400 x 300 area the width 195 is raised to 320 and the height 145 to
        // 240.
        QCOMPARE(view->geometry(), QRect(area.x() + 200, area.y() + 125,
                                         std::max(320, area.width() - 205),
                                         std::max(240, area.height() - 155)));
        // The main window takes the area's top-left corner, left of and above the view's offset.
        QCOMPARE(editor().humanForm()->pos(), area.topLeft());
    }

    // Object 0 is the sample cube (edge 1.2), drawn: the first frame is not all background.
    void sampleCubeIsDrawn() {
        // The dimension is a ZReal, so it is compared within a tolerance rather than exactly.
        QVERIFY(qAbs(double(engine().GetDimension(0)) - 1.2) < 1e-6);
        QCOMPARE(partCount(), -1);
        int width = 0, height = 0;
        // A call with a null buffer only reports the frame size, which sizes the RGB buffer the
        // second call fills at 3 bytes a pixel.
        engine().CaptureView(nullptr, 0, &width, &height);
        QVERIFY(width > 0 && height > 0);
        QByteArray rgb(width * height * 3, '\0');
        QVERIFY(engine().CaptureView(reinterpret_cast<unsigned char*>(rgb.data()), rgb.size(),
                                     &width, &height));
        // The first pixel stands for the background; every pixel with other bytes counts as drawn.
        const char* background = rgb.constData();
        int differing = 0;
        for (int i = 0; i < width * height; ++i)
            if (memcmp(rgb.constData() + 3 * i, background, 3) != 0) ++differing;
        // More than one in 200 pixels must differ: for a 640 x 480 frame that is more than 1536 of
        // 307200.
        QVERIFY2(differing > width * height / 200, qPrintable(QString::number(differing)));
    }

    void heartbeatRunsEvery25Milliseconds() {
        QTimer* timer = editor().moveEditForm()->heartbeatTimer();
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 25);
    }

    void toolWindowsStayAboveTheView() {
        for (QWidget* window : windows()) {
            // Each window, the main one included, must have a native window whose transient parent
            // is the view, which keeps it above the view.
            QVERIFY(window->windowHandle());
            QCOMPARE(window->windowHandle()->transientParent(), findViewWindow());
        }
    }

    // Every control has an accessible name; icon buttons show it as their tooltip.
    void everyControlIsNamed() {
        for (QWidget* window : windows()) {
            QCOMPARE(window->font().family(), QStringLiteral("Noto Sans CJK JP"));
            QCOMPARE(window->font().pointSize(), 9);
            for (QWidget* w : window->findChildren<QWidget*>()) {
                const bool isControl = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                       qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSlider*>(w) ||
                                       qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLabel*>(w);
                // Widgets that are not one of the listed control kinds, have no name, or carry
                // Qt's own "qt_" names are not checked.
                if (!isControl || w->objectName().isEmpty() || w->objectName().startsWith("qt_"))
                    continue;
                // A line edit inside a combo box or spin box is that control's inner editor, so
                // only the outer control needs an accessible name.
                if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())) continue;
                if (qobject_cast<QLineEdit*>(w) && qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
                    continue;
                QVERIFY2(!w->accessibleName().isEmpty(),
                         qPrintable(window->objectName() + "." + w->objectName()));
                // Only tool buttons with an icon must repeat their accessible name as the tooltip.
                if (auto* b = qobject_cast<QToolButton*>(w); b && !b->icon().isNull())
                    QCOMPARE(b->toolTip(), b->accessibleName());
            }
        }
    }

    void initialStates_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        auto row = [](const char* w, const char* c, const char* p, QVariant v) {
            // Rows are named as window, control and property joined by dots, for example
            // "HumanForm.TrackBar3.value".
            QTest::addRow("%s.%s.%s", w, c, p) << w << c << p << v;
        };
        row("HumanForm", "SpeedButton3", "checked", true);
        row("HumanForm", "SpeedButton4", "checked", false);
        row("HumanForm", "SpeedButton1", "visible", false);
        row("HumanForm", "Button1", "text", QStringLiteral("ヒューマンモデルの作成"));
        row("HumanForm", "Button2", "text", QStringLiteral("ポーズの作成"));
        row("HumanForm", "Button3", "text", QStringLiteral("『動き』の作成"));
        row("HumanForm", "Button4", "text", QStringLiteral("画像として保存"));
        row("HumanForm", "CheckBox1", "text", QStringLiteral("動く"));
        row("HumanForm", "CheckBox1", "checked", false);
        row("HumanForm", "Edit1", "text", QString());
        // Value 5 of maximum 10 is the slider's middle, which the perspective test in ResetView
        // maps to a perspective of 50.
        row("HumanForm", "TrackBar3", "value", 5);
        row("HumanForm", "TrackBar3", "maximum", 10);
        row("HumanForm", "TrackBar4", "value", 10);
        row("HumanForm", "TrackBar5", "value", 5);
        row("HumanForm", "Label1", "text", QStringLiteral("光源"));
        row("HumanForm", "Label2", "text", QStringLiteral("パース"));
        row("HumanForm", "Label3", "text", QStringLiteral("照明"));
        row("HumanForm", "Label4", "text", QStringLiteral("環境光"));
        row("HMLEditForm", "Button1", "enabled", false);
        row("HMLEditForm", "RadioButton1", "checked", true);
        row("HMLEditForm", "ComboBox1", "currentText", QStringLiteral("0"));
        row("HMLEditForm", "ComboBox1", "count", 11);
        row("HMLEditForm", "CheckBox1", "checked", true);
        row("HMLEditForm", "CheckBox3", "checked", false);
        row("HMLEditForm", "CheckBox4", "checked", false);
        row("HMLEditForm", "RadioButton6", "checked", true);
        row("PauseEditForm", "CheckBox1", "checked", false);
        row("PauseEditForm", "RadioButton6", "checked", true);
        row("PauseEditForm", "SpeedButton13", "toolTip", QStringLiteral("左右逆転"));
        row("MoveEditForm", "Edit2", "text", QStringLiteral("1.0"));
        row("MoveEditForm", "CheckBox3", "checked", true);
        row("MoveEditForm", "CheckBox1", "checked", true);
        row("MoveEditForm", "CheckBox4", "checked", false);
        row("MoveEditForm", "Label3", "text", QStringLiteral("0/4"));
        row("MoveEditForm", "TrackBar1", "maximum", 3);
        row("MoveEditForm", "SpeedButton11", "checked", true);
        row("MoveEditForm", "SpeedButton12", "checked", false);
        row("MSForm", "UpDown1", "minimum", 1);
        row("MSForm", "UpDown1", "maximum", 100000);
        row("MSForm", "BitBtn2", "text", QStringLiteral("CANSEL"));
        row("NewMoveDlg", "Edit2", "text", QStringLiteral("1.0"));
        row("NewMoveDlg", "ComboBox1", "currentText", QStringLiteral("4"));
        row("ClipMoveDlg", "RadioButton1", "checked", true);
        row("ClipMoveDlg", "CheckBox1", "checked", false);
    }
    void initialStates() {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QWidget* found = nullptr;
        // The window is picked by object name; if no window has that name, or it has no such
        // child, found stays null and the QVERIFY below fails.
        for (QWidget* w : windows())
            if (w->objectName() == window) found = w->findChild<QWidget*>(control);
        QVERIFY(found);
        // "visible" uses isVisibleTo the control's own window, so a control on a hidden tool
        // window can still be checked; every other row is read through the Qt property system by
        // name.
        const QVariant actual = property == "visible" ? QVariant(found->isVisibleTo(found->window()))
                                                      : found->property(qPrintable(property));
        QCOMPARE(actual, value);
    }

    // The help button and F1 open the one help window.
    void helpButtonAndF1OpenTheManual() {
        MessageLog log;
        QWidget* main = editor().humanForm();
        // Clicking the help button must create exactly one HelpWindow as a child of the main
        // window and report no message.
        control<QAbstractButton>(main, "SpeedButton7")->click();
        const QList<HelpWindow*> opened = main->findChildren<HelpWindow*>();
        QCOMPARE(opened.size(), 1);
        QVERIFY(QTest::qWaitForWindowExposed(opened.first()));
        QCOMPARE(log.messages.size(), 0);
        opened.first()->hide();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // F1 needs the main window active; it must show the same help window again, and the count
        // below shows it creates no second one.
        QTest::keyClick(main, Qt::Key_F1);
        QVERIFY(opened.first()->isVisible());
        QCOMPARE(main->findChildren<HelpWindow*>().size(), 1);
        opened.first()->hide();
    }

    // The main window's editor buttons show one editor and hide the other two.
    void editorButtonsShowOneEditor() {
        WindowSet& w = editor();
        const QList<QWidget*> editors = {w.hmlEditForm(), w.pauseEditForm(), w.moveEditForm()};
        const char* buttons[] = {"Button1", "Button2", "Button3"};
        for (int i = 0; i < 3; ++i) {
            // For i = 1, clicking Button2 must leave only pauseEditForm visible, with hmlEditForm
            // and moveEditForm hidden.
            control<QAbstractButton>(w.humanForm(), buttons[i])->click();
            QVERIFY(QTest::qWaitForWindowExposed(editors[i]));
            for (int j = 0; j < 3; ++j) QCOMPARE(editors[j]->isVisible(), i == j);
        }
        // All three editors are hidden again so that only the main window stays shown, as at
        // start-up.
        for (QWidget* e : editors) e->hide();
    }
};

QTEST_MAIN(Startup)
#include "test_startup.moc"

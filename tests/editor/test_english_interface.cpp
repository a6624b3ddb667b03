// The English interface: chosen by --lang or remembered from an earlier run, Japanese unless
// chosen; English captions on the main window, an editor, a dialog and a message; no Japanese
// left in any caption, hint or title of the editor's windows (names from the figure aside).
// The settings live in a scratch folder, never in the user's own.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "editor/application.h"
#include "editor/bvh_export_dlg.h"
#include "editor/chage_mov_name_dlg.h"
#include "editor/clip_move_dlg.h"
#include "editor/info_dlg.h"
#include "editor/new_move_dlg.h"
#include "editor/rok_load_dlg.h"
#include "editor/hml_edit_form.h"
#include "editor/move_edit_form.h"
#include "editor/ms_form.h"
#include "editor/pause_edit_form.h"
#include "editor/save_bmp_dlg.h"
#include "editor/ui_text.h"
#include "editor_fixture.h"

using namespace velquist;
using velquist::test::control;
using velquist::test::editor;

namespace {

const QRegularExpression kJapanese(QStringLiteral("[\\x{3040}-\\x{30FF}\\x{4E00}-\\x{9FFF}\\x{FF61}-\\x{FF9F}]"));

// Every caption, hint and title of a window and its controls that still holds Japanese.
QStringList japaneseTexts(QWidget* window) {
    QStringList found;
    auto check = [&](const QString& where, const QString& text) {
        if (text.contains(kJapanese)) found.append(where + QStringLiteral(": ") + text);
    };
    check(window->objectName() + QStringLiteral(" title"), window->windowTitle());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Combo boxes and edits show the figure's own names; their hints still count.
        const QString where = window->objectName() + QLatin1Char('.') + w->objectName();
        check(where + QStringLiteral(" hint"), w->toolTip());
        if (!qobject_cast<QLineEdit*>(w) && w->objectName() != QLatin1String("Edit1"))
            check(where + QStringLiteral(" name"), w->accessibleName());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) check(where, b->text());
        if (auto* l = qobject_cast<QLabel*>(w)) check(where, l->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) check(where, g->title());
        if (auto* t = qobject_cast<QTableWidget*>(w))
            for (int c = 0; c < t->columnCount(); ++c)
                if (t->horizontalHeaderItem(c)) check(where, t->horizontalHeaderItem(c)->text());
    }
    return found;
}

// Captions that are cut off, run into another control of their panel or out of the panel.
QStringList overlappingCaptions(QWidget* window) {
    QStringList found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        auto* label = qobject_cast<QLabel*>(w);
        // Icon buttons show at most a digit or two, the same in every language.
        auto* button = qobject_cast<QToolButton*>(w) ? nullptr : qobject_cast<QAbstractButton*>(w);
        const QString text = label ? label->text() : button ? button->text() : QString();
        if (text.isEmpty() || !w->parentWidget() || w->isWindow() || w->isHidden()) continue;
        const QString name = window->objectName() + QLatin1Char('.') + w->objectName();
        const QRect shown(w->pos(), QSize(std::max(w->width(), w->sizeHint().width()), w->height()));
        if (shown.width() > w->width()) found.append(name + QStringLiteral(" is cut off"));
        if (shown.right() >= w->parentWidget()->width())
            found.append(name + QStringLiteral(" leaves its panel"));
        // Rows of tall text reach into each other by design; text running sideways into a
        // control on its own row does not.
        for (QObject* o : w->parentWidget()->children()) {
            auto* other = qobject_cast<QWidget*>(o);
            if (!other || other == w || other->isWindow() || other->isHidden()) continue;
            const QRect g = other->geometry();
            const bool sameRow = std::abs(g.center().y() - shown.center().y()) <
                                 std::min(g.height(), shown.height()) / 2;
            if (sameRow && g.left() <= shown.right() && shown.left() <= g.right())
                found.append(name + QStringLiteral(" runs into ") + other->objectName());
        }
    }
    return found;
}

}  // namespace

class EnglishInterface : public QObject {
    Q_OBJECT
    QTemporaryDir settings_;

private slots:
    void initTestCase() {
        QVERIFY(settings_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
        prepareApplication();
    }

    // Each run's arguments and the language they leave in use: the choice is remembered
    // until another is made, and a language without a translation changes nothing.
    void languageIsChosenAndRemembered() {
        const struct {
            QStringList arguments;
            const char* language;
            const char* play;  // the main window's "動く"
        } runs[] = {
            {{"velquist"}, "ja", "動く"},
            {{"velquist", "--lang", "en"}, "en", "Play"},
            {{"velquist", "figure.p3d"}, "en", "Play"},
            {{"velquist", "--lang=ja"}, "ja", "動く"},
            {{"velquist"}, "ja", "動く"},
            {{"velquist", "--lang", "en"}, "en", "Play"},
            {{"velquist", "--lang", "xx"}, "ja", "動く"},
            {{"velquist"}, "en", "Play"},
        };
        for (const auto& run : runs) {
            const QString language = chooseInterfaceLanguage(run.arguments);
            const QString what = run.arguments.join(' ');
            QVERIFY2(language == QLatin1String(run.language), qPrintable(what));
            QVERIFY2(interfaceLanguage() == language, qPrintable(what));
            QVERIFY2(uiText("動く") == QString::fromUtf8(run.play), qPrintable(what));
        }
    }

    // The program itself: its first message (a missing engine) in the language of the run.
    void programRunsInTheRememberedLanguage() {
        QTemporaryDir config;
        const struct {
            QStringList arguments;
            const char* line;
        } runs[] = {
            {{}, "Error: DLLが初期化できません"},
            {{"--lang", "en"}, "Error: The DLL cannot be initialised"},
            {{}, "Error: The DLL cannot be initialised"},
            {{"--lang", "ja"}, "Error: DLLが初期化できません"},
            {{}, "Error: DLLが初期化できません"},
        };
        for (const auto& run : runs) {
            QProcess program;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
            environment.insert(QStringLiteral("VELQUIST_ENGINE"), config.filePath(QStringLiteral("none.so")));
            environment.insert(QStringLiteral("VELQUIST_MESSAGES"), QStringLiteral("stderr"));
            program.setProcessEnvironment(environment);
            program.start(QStringLiteral(VELQUIST_PROGRAM), run.arguments);
            QVERIFY(program.waitForFinished(60000));
            QCOMPARE(program.exitCode(), 1);
            const QStringList lines = QString::fromUtf8(program.readAllStandardError()).split('\n');
            QVERIFY2(lines.contains(QString::fromUtf8(run.line)),
                     qPrintable(run.arguments.join(' ') + QStringLiteral(" -> ") + lines.join('\n')));
        }
    }

    // From here on the windows are made in English.
    void englishCaptionsOnEveryKindOfWindow() {
        QCOMPARE(chooseInterfaceLanguage({QStringLiteral("velquist"), QStringLiteral("--lang"),
                                          QStringLiteral("en")}),
                 QStringLiteral("en"));
        QWidget* main = editor().humanForm();
        QCOMPARE(control<QPushButton>(main, "Button1")->text(), QStringLiteral("Make the human model"));
        QCOMPARE(control<QCheckBox>(main, "CheckBox1")->text(), QStringLiteral("Play"));

        editor().showEditor(EditorWindows::Editor::Pose);
        QWidget* poses = editor().pauseEditForm();
        QCOMPARE(control<QPushButton>(poses, "BitBtn1")->text(), QStringLiteral("Add as new"));
        QCOMPARE(control<QCheckBox>(poses, "CheckBox1")->text(), QStringLiteral("Symmetric"));

        TSaveBmpDlg* dialog = editor().saveBmpDlg();
        editor().showDialog(EditorWindows::Dialog::SaveBmp);
        QCOMPARE(control<QCheckBox>(dialog, "CheckBox1")->text(), QStringLiteral("Frame sequence"));
        QCOMPARE(control<QPushButton>(dialog, "CancelBtn")->text(), QStringLiteral("Cancel"));

        velquist::test::MessageLog log;
        control<QLineEdit>(dialog, "Edit1")->clear();
        QTest::mouseClick(control<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
        QCOMPARE(log.texts(), QStringList{QStringLiteral("Please enter a file name")});
        QCOMPARE(log.messages.first().caption, QStringLiteral("Error"));
        dialog->hide();
    }

    // Every window and dialog of the editor: no Japanese left, and no caption cut off.
    void noJapaneseLeftAndNothingClipped() {
        TBvhExportDlg bvhExport({}, {});
        const QList<QWidget*> windows{
            editor().humanForm(),    editor().hmlEditForm(),     editor().pauseEditForm(),
            editor().moveEditForm(), editor().saveBmpDlg(),      editor().infoDlg(),
            editor().msForm(),       editor().rokLoadDlg(),      editor().newMoveDlg(),
            editor().chageMovNameDlg(), editor().clipMoveDlg(), &bvhExport};
        QStringList left, overlapping;
        for (QWidget* window : windows) {
            left += japaneseTexts(window);
            overlapping += overlappingCaptions(window);
            const QByteArray folder = qgetenv("VELQUIST_SCREENSHOT_DIR");
            if (!folder.isEmpty()) {
                window->show();
                QVERIFY(QTest::qWaitForWindowExposed(window));
                window->grab().save(QFile::decodeName(folder) + QLatin1Char('/') +
                                    window->objectName() + QStringLiteral("_en.png"));
            }
        }
        QVERIFY2(left.isEmpty(), qPrintable(left.join('\n')));
        QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping.join('\n')));
    }
};

QTEST_MAIN(EnglishInterface)
#include "test_english_interface.moc"

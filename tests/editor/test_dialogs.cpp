// The ROK import dialog and the about dialog against the real engine: the import's options and
// angle reach the engine, a bad angle keeps the dialog open and the figure untouched, and the
// about box shows the engine's version and its banner.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

#include "editor/application.h"
#include "editor/help_window.h"
#include "editor/info_dlg.h"
#include "editor/rok_load_dlg.h"
#include "editor/sjis_text.h"
#include "editor_fixture.h"

using namespace velquist;
using velquist::test::control;
using velquist::test::editor;
using velquist::test::engine;

namespace {

// The samples folder is found two levels up from this source file's folder.
QString sampleMesh() {
    return QDir(QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                QStringLiteral("/../../samples"))
        .absoluteFilePath(QStringLiteral("figure.rok"));
}

// The sentinels 9 and -1 differ from anything the engine reports, so an unfilled field shows.
struct ImportSettings {
    bool ok = false;
    unsigned char optimise = 9, smoothing = 9, removeFaces = 9;
    double angle = -1;
    int parts = 0;
};

ImportSettings figureSettings() {
    ImportSettings s;
    // A nonzero return means object 0 is a figure and the out-parameters were filled.
    s.ok = engine().GetHMLStatus(0, nullptr, &s.optimise, &s.smoothing, &s.removeFaces, &s.angle,
                                 nullptr, &s.parts, nullptr) != 0;
    return s;
}

}  // namespace

class Dialogs : public QObject {
    Q_OBJECT

    TRokLoadDlg* rok() { return editor().rokLoadDlg(); }

    // Opens the sample mesh as a user would: the import dialog comes up with its path.
    void openSampleMesh() {
        editor().openFileByType(QFile::encodeName(sampleMesh()), true);
        QVERIFY(rok()->isVisible());
        QCOMPARE(control<QLineEdit>(rok(), "Edit1")->text(), sampleMesh());
    }

private Q_SLOTS:
    void initTestCase() {
        // The application is prepared before the first editor() call builds the windows, which
        // then live on for every later test.
        prepareApplication();
        editor();
    }

    void importPassesTheOptionsAndTheAngle() {
        velquist::test::MessageLog log;
        // Discard is queued for up to two unsaved-changes questions; answers left unused do
        // nothing.
        log.answers = {QMessageBox::Discard, QMessageBox::Discard};
        openSampleMesh();
        auto* smoothing = control<QCheckBox>(rok(), "CheckBox3");
        QVERIFY(smoothing->isChecked());
        // Smoothing starts checked, so this click turns it off, and the engine then reports
        // smoothing 0.
        smoothing->click();
        // Without smoothing the angle is greyed out, yet still read and passed.
        QVERIFY(!control<QLineEdit>(rok(), "Edit2")->isEnabled());
        QVERIFY(!control<QLabel>(rok(), "Label1")->isEnabled());
        control<QCheckBox>(rok(), "CheckBox1")->click();
        control<QLineEdit>(rok(), "Edit2")->setText(QStringLiteral("45.5"));
        QTest::mouseClick(control<QPushButton>(rok(), "OKBtn"), Qt::LeftButton);

        QVERIFY(!rok()->isVisible());
        const ImportSettings s = figureSettings();
        QVERIFY(s.ok);
        // The sample mesh has 16 parts, and the engine's group count and the editor's model info
        // agree on it.
        QCOMPARE(s.parts, 16);
        QCOMPARE(engine().GetnGroup(0), 16);
        QCOMPARE(int(s.optimise), 1);
        QCOMPARE(int(s.removeFaces), 1);
        QCOMPARE(int(s.smoothing), 0);
        QCOMPARE(s.angle, 45.5);
        QCOMPARE(editor().modelInfo().count, 16);

        // The dialog outlives this test, so both boxes are set back for the tests that open it
        // next.
        smoothing->click();
        QVERIFY(control<QLineEdit>(rok(), "Edit2")->isEnabled());
        QVERIFY(control<QLabel>(rok(), "Label1")->isEnabled());
        control<QCheckBox>(rok(), "CheckBox1")->click();
    }

    void badAngleKeepsTheDialogOpenAndTheFigure_data() {
        QTest::addColumn<QString>("angle");
        // Only a number from 0 to 180 written with a decimal point is accepted; 180 itself passes,
        // as the end of the test shows.
        QTest::newRow("not a number") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("below 0") << "-1";
        QTest::newRow("above 180") << "180.5";
        QTest::newRow("nan") << "nan";
        QTest::newRow("infinite") << "inf";
        QTest::newRow("comma decimal") << "90,0";
    }
    void badAngleKeepsTheDialogOpenAndTheFigure() {
        QFETCH(QString, angle);
        velquist::test::MessageLog log;
        log.answers = {QMessageBox::Discard};
        const ImportSettings before = figureSettings();
        QVERIFY(before.ok);
        openSampleMesh();
        // With the earlier messages cleared, only the one raised by the OK click is counted.
        log.messages.clear();  // the question about unsaved changes
        control<QLineEdit>(rok(), "Edit2")->setText(angle);
        QTest::mouseClick(control<QPushButton>(rok(), "OKBtn"), Qt::LeftButton);

        QVERIFY(rok()->isVisible());
        QCOMPARE(log.messages.size(), 1);
        QCOMPARE(log.messages.first().caption, QStringLiteral("エラー"));
        QVERIFY(log.messages.first().text.contains(QStringLiteral("180")));
        const ImportSettings after = figureSettings();
        QCOMPARE(after.angle, before.angle);
        QCOMPARE(after.parts, before.parts);

        // Fixing the angle imports at once.
        control<QLineEdit>(rok(), "Edit2")->setText(QStringLiteral("180"));
        QTest::mouseClick(control<QPushButton>(rok(), "OKBtn"), Qt::LeftButton);
        QVERIFY(!rok()->isVisible());
        QCOMPARE(figureSettings().angle, 180.0);
    }

    void cancelImportsNothing() {
        velquist::test::MessageLog log;
        log.answers = {QMessageBox::Discard};
        const ImportSettings before = figureSettings();
        openSampleMesh();
        control<QLineEdit>(rok(), "Edit2")->setText(QStringLiteral("12"));
        // Cancel closes the dialog without importing, so the typed angle never reaches the engine.
        QTest::mouseClick(control<QPushButton>(rok(), "CancelBtn"), Qt::LeftButton);
        QVERIFY(!rok()->isVisible());
        QCOMPARE(figureSettings().angle, before.angle);
    }

    void versionText_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("text");
        // The hundreds and above form the first field, the tens the second and the units the
        // third: 1000 gives 10, 0, 0.
        QTest::newRow("9") << 9 << "Ver 0.0.9";
        QTest::newRow("105") << 105 << "Ver 1.0.5";
        QTest::newRow("123") << 123 << "Ver 1.2.3";
        QTest::newRow("1000") << 1000 << "Ver 10.0.0";
    }
    void versionText() {
        QFETCH(int, version);
        QFETCH(QString, text);
        QCOMPARE(TInfoDlg::versionText(version), text);
    }

    void aboutShowsTheEngineVersionAndBanner() {
        editor().showDialog(EditorWindows::Dialog::Info);
        TInfoDlg* info = editor().infoDlg();
        QVERIFY(QTest::qWaitForWindowExposed(info));
        QCOMPARE(info->windowTitle(), productTitle());
        QCOMPARE(control<QLabel>(info, "Label1")->text(), QStringLiteral("Velquist.exe V0.05"));
        QCOMPARE(control<QLabel>(info, "Label1")->font().pixelSize(), 16);
        QCOMPARE(control<QLabel>(info, "Label4")->text(), QStringLiteral("DLL:"));
        // The engine in use reports version 9, shown as in the first row of versionText.
        QCOMPARE(control<QLabel>(info, "Label5")->text(), QStringLiteral("Ver 0.0.9"));

        // The dialog shows what fits a 64-byte buffer with its terminator.
        char whole[512] = {};
        QCOMPARE(engine().GetCopyRight(whole, sizeof whole), 1);
        // 63 bytes is a 64-byte buffer less its terminator.
        const QByteArray banner = QByteArray(whole).left(63);
        QVERIFY(!banner.isEmpty());
        QCOMPARE(control<QLabel>(info, "Label6")->text(), fromSjis(banner));

        QTest::mouseClick(control<QPushButton>(info, "OKBtn"), Qt::LeftButton);
        QVERIFY(!info->isVisible());
    }

    // The manual opens at its contents, and every picture it shows is there.
    void manualOpensWithItsPictures() {
        showManual(editor().humanForm());
        auto* help = editor().humanForm()->findChild<HelpWindow*>();
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QCOMPARE(help->source().fileName(), QStringLiteral("index.html"));
        QCOMPARE(help->documentTitle(), QStringLiteral("Velquist manual"));
        const QString html = help->toHtml();
        // Each picture's src is resolved against the manual page's URL and must name an existing
        // file.
        const QRegularExpression image(QStringLiteral("<img src=\"([^\"]+)\""));
        int pictures = 0;
        for (const auto& match : image.globalMatch(html)) {
            const QUrl url = help->source().resolved(QUrl(match.captured(1)));
            QVERIFY2(QFileInfo(url.toLocalFile()).isFile(), qPrintable(url.toString()));
            ++pictures;
        }
        // At least 12 pictures must be found, so a page that shows none fails the test.
        QVERIFY(pictures >= 12);
        help->close();
    }
};

QTEST_MAIN(Dialogs)
#include "test_dialogs.moc"

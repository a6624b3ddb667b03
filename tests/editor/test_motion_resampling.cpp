// Resampling a clipboard motion: which operation each button runs and the captions it shows,
// repeating, extracting and coarsening as tables of the frames taken, and interpolation through
// the engine on the sample figure, which keeps the keys where the new frames meet them, the
// first and last keys of a motion that does not repeat, and the motion list as it was.
#include <cmath>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "editor/application.h"
#include "editor/clipboard_texts.h"
#include "editor/motion_resampling.h"
#include "editor/sjis_text.h"
#include "editor_fixture.h"

using namespace velquist;
using namespace velquist::test;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A motion whose frame i is told apart by its root (i, 10 i, 0) and, in its first part, a turn
// about Z by angles[i] degrees.
ClipboardBuffer motionOf(const std::vector<double>& angles, bool repeat, double period = 2.0,
                         int parts = 3) {
    ClipboardBuffer m;
    m.kind = ClipboardBuffer::Motion;
    m.parts = parts;
    m.frames = int(angles.size());
    m.period = period;
    m.repeat = repeat;
    for (int i = 0; i < m.frames; ++i) {
        m.roots.insert(m.roots.end(), {ZReal(i), ZReal(10 * i), 0});
        const double half = angles[i] * kPi / 360;
        m.quaternions.insert(m.quaternions.end(), {std::cos(half), 0, 0, std::sin(half)});
        for (int p = 1; p < parts; ++p) m.quaternions.insert(m.quaternions.end(), {1, 0, 0, 0});
    }
    return m;
}

ClipboardBuffer numbered(int frames) {
    std::vector<double> angles;
    for (int i = 0; i < frames; ++i) angles.push_back(5.0 * i);
    return motionOf(angles, true);
}

// The old frame each frame came from (read from the roots' x).
QList<int> sources(const ClipboardBuffer& m) {
    QList<int> list;
    for (int i = 0; i < m.frames; ++i) list.append(int(m.root(i)[0]));
    return list;
}

double zAngle(const ClipboardBuffer& m, int frame) {
    const ZReal* q = m.frame(frame);
    return 2 * std::atan2(double(q[3]), double(q[0])) * 180 / kPi;
}

QByteArray sampleScene() {
    return QFile::encodeName(QDir(QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                                  QStringLiteral("/../../samples"))
                                 .absoluteFilePath(QStringLiteral("figure.p3d")));
}

}  // namespace

class MotionResampling : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        prepareApplication();
        editor();
        MessageLog log;
        QVERIFY(editor().humanForm()->LoadSceneFile(sampleScene()));
    }

    void buttonsAndCaptions_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("firstCaption");
        QTest::addColumn<QString>("secondCaption");
        QTest::newRow("8 -> 4") << 8 << 4 << int(Resampling::Extract) << int(Resampling::Coarsen)
                                << QStringLiteral("パターンの1/2を取出す")
                                << QStringLiteral("一回のパターンを1/2粗く分解する");
        QTest::newRow("4 -> 8") << 4 << 8 << int(Resampling::Repeat)
                                << int(Resampling::Interpolate)
                                << QStringLiteral("同じパターンを2回繰り返す")
                                << QStringLiteral("一回のパターンを2倍細かく補間し分割する");
        QTest::newRow("3 -> 32") << 3 << 32 << int(Resampling::Repeat)
                                 << int(Resampling::Interpolate)
                                 << QStringLiteral("同じパターンを10回繰り返す")
                                 << QStringLiteral("一回のパターンを10倍細かく補間し分割する");
        QTest::newRow("no motion") << 0 << 4 << int(Resampling::Repeat)
                                   << int(Resampling::Interpolate)
                                   << QStringLiteral("同じパターンを0回繰り返す")
                                   << QStringLiteral("一回のパターンを0倍細かく補間し分割する");
    }
    void buttonsAndCaptions() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, first);
        QFETCH(int, second);
        QCOMPARE(int(resamplingFor(from, to, true)), first);
        QCOMPARE(int(resamplingFor(from, to, false)), second);
        QTEST(firstButtonCaption(from, to), "firstCaption");
        QTEST(secondButtonCaption(from, to), "secondCaption");
    }

    void framesTaken_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("operation");
        QTest::addColumn<QList<int>>("frames");
        QTest::addColumn<double>("period");
        QTest::newRow("8 -> 4 extract") << 8 << 4 << int(Resampling::Extract)
                                        << QList<int>{0, 1, 2, 3} << 1.0;
        QTest::newRow("8 -> 4 coarsen") << 8 << 4 << int(Resampling::Coarsen)
                                        << QList<int>{0, 2, 4, 6} << 2.0;
        QTest::newRow("4 -> 8 repeat") << 4 << 8 << int(Resampling::Repeat)
                                       << QList<int>{0, 1, 2, 3, 0, 1, 2, 3} << 4.0;
        QTest::newRow("8 -> 3 coarsen") << 8 << 3 << int(Resampling::Coarsen)
                                        << QList<int>{0, 2, 5} << 2.0;
        QTest::newRow("3 -> 8 repeat") << 3 << 8 << int(Resampling::Repeat)
                                       << QList<int>{0, 1, 2, 0, 1, 2, 0, 1} << 2.0 * 8 / 3;
        QTest::newRow("same count") << 4 << 4 << int(Resampling::Coarsen)
                                    << QList<int>{0, 1, 2, 3} << 2.0;
    }
    void framesTaken() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, operation);
        QFETCH(QList<int>, frames);
        QFETCH(double, period);
        ClipboardBuffer m = numbered(from);
        QVERIFY(resampleMotion(m, to, Resampling(operation)));
        QCOMPARE(m.frames, to);
        QCOMPARE(sources(m), frames);
        QCOMPARE(double(m.period), period);
        QCOMPARE(m.quaternions.size(), size_t(4 * 3 * to));
        for (int i = 0; i < to; ++i) QCOMPARE(zAngle(m, i), 5.0 * frames[i]);
    }

    void refusedResamplingLeavesTheBuffer() {
        ClipboardBuffer pose = numbered(4);
        pose.kind = ClipboardBuffer::Pose;
        QVERIFY(!resampleMotion(pose, 8, Resampling::Repeat));
        ClipboardBuffer m = numbered(4);
        QVERIFY(!resampleMotion(m, 0, Resampling::Coarsen));
        QVERIFY(!resampleMotion(m, 8, Resampling::Interpolate));
        QCOMPARE(sources(m), (QList<int>{0, 1, 2, 3}));
        ClipboardBuffer empty;
        QVERIFY(!interpolateMotion(engine(), empty, 8, 16));
    }

    // A repeating 4-key swing 0, 40, 80, 40 degrees doubled: the even frames are the keys as
    // they were, the odd ones lie between their neighbours, the period stays.
    void interpolationOfARepeatingMotion() {
        const QList<QByteArray> motions = motionNames();
        ClipboardBuffer m = motionOf({0, 40, 80, 40}, true);
        QVERIFY(interpolateMotion(engine(), m, 8, 16));
        QCOMPARE(motionNames(), motions);
        QCOMPARE(m.frames, 8);
        QCOMPARE(m.parts, 16);
        QCOMPARE(double(m.period), 2.0);
        const double keys[] = {0, 40, 80, 40};
        for (int i = 0; i < 8; i += 2) {
            QCOMPARE(zAngle(m, i), keys[i / 2]);
            QCOMPARE(double(m.root(i)[0]), double(i / 2));
        }
        for (int i = 1; i < 8; i += 2) {
            const double low = std::min(keys[i / 2], keys[(i / 2 + 1) % 4]);
            const double high = std::max(keys[i / 2], keys[(i / 2 + 1) % 4]);
            QVERIFY2(zAngle(m, i) > low + 1 && zAngle(m, i) < high - 1,
                     qPrintable(QString::number(zAngle(m, i))));
        }
        // Parts the clipboard did not have are at rest.
        const ZReal* last = m.frame(3) + 4 * 15;
        QCOMPARE(double(last[0]), 1.0);
        for (int c = 1; c < 4; ++c) QVERIFY(std::fabs(double(last[c])) < 1e-12);
    }

    // A motion that does not repeat runs from its first key to its last: both stay where they
    // were, and the frames between climb steadily; a user's "新規のポーズ" motion is left alone.
    void interpolationOfAMotionThatEnds() {
        engine().AddHumanMoveListNew(0, 2, 1.0);
        const QList<QByteArray> motions = motionNames();
        QCOMPARE(motions.last(), *toSjis(QStringLiteral("新規のポーズ")));
        ClipboardBuffer m = motionOf({0, 30, 60, 90}, false);
        QVERIFY(interpolateMotion(engine(), m, 8, 16));
        QCOMPARE(motionNames(), motions);
        QCOMPARE(engine().GetHumanMoveListCycle(0, motions.last().constData()), 2);
        QCOMPARE(zAngle(m, 0), 0.0);
        QCOMPARE(zAngle(m, 7), 90.0);
        QCOMPARE(double(m.root(7)[1]), 30.0);
        for (int i = 1; i < 8; ++i) QVERIFY(zAngle(m, i) > zAngle(m, i - 1));
        QVERIFY(!m.repeat);
        QCOMPARE(double(m.period), 2.0);
    }
};

QTEST_MAIN(MotionResampling)
#include "test_motion_resampling.moc"

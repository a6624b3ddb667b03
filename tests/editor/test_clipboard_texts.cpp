// The clipboard texts: what the editors write reads back, through the real clipboard as well;
// foreign texts with bad counts, bad numbers, other line breaks or missing lines are refused or
// read by the rules; quaternions arrive normalised.
#include <clocale>
#include <cmath>

#include <QApplication>
#include <QClipboard>
#include <QtTest>

#include "editor/clipboard_texts.h"

using namespace velquist;

namespace {

// A motion text with the given header lines and frame lines.
QByteArray lines(std::initializer_list<const char*> list, const char* end = "\r\n") {
    // Every line, the last one too, gets the break, so a text with no final break has to be
    // written out by hand.
    QByteArray text;
    for (const char* line : list) {
        text += line;
        text += end;
    }
    return text;
}

// The values are compared as doubles within 1e-6, which absorbs the six-decimal rounding of
// written texts.
bool near(ZReal a, ZReal b) { return std::fabs(static_cast<double>(a - b)) < 1e-6; }

void compareQuaternion(const ZReal* q, ZReal w, ZReal x, ZReal y, ZReal z) {
    QVERIFY2(near(q[0], w) && near(q[1], x) && near(q[2], y) && near(q[3], z),
             qPrintable(QStringLiteral("(%1, %2, %3, %4) expected (%5, %6, %7, %8)")
                            .arg(double(q[0])).arg(double(q[1])).arg(double(q[2]))
                            .arg(double(q[3])).arg(double(w)).arg(double(x)).arg(double(y))
                            .arg(double(z))));
}

}  // namespace

class TestClipboardTexts : public QObject {
    Q_OBJECT

private slots:
    // A 3-part pose through the system clipboard, taken into a 5-part model: three quaternions
    // and the root as written (six decimals), the two further parts at rest.
    void poseThroughClipboardFitsALargerModel() {
        // With six decimals, 2.0000004 is written as 2.000000, so the root reads back as 2.0.
        const ZReal root[3] = {0.25L, -1.5L, 2.0000004L};
        const ZReal half = std::sqrt(0.5L);
        // Each part is four values in w, x, y, z order, so three parts take 12 values.
        const ZReal pose[12] = {half, half, 0, 0, 1, 0, 0, 0, half, 0, 0, -half};
        WritePoseText(3, root, pose);
        // The header is the magic, the caption, the part count and then the root, each ending in
        // CR LF.
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(
            QStringLiteral("HPS002\r\nCopyData\r\n3\r\n0.250000 -1.500000 2.000000\r\n")));
        QCOMPARE(ReadClipboard(), int(ClipboardBuffer::Pose));
        QCOMPARE(clipboardBuffer().parts, 3);

        ZReal taken[20], takenRoot[3];
        // The sentinel 7 shows which slots TakePose leaves untouched.
        std::fill(taken, taken + 20, ZReal(7));
        // Five parts need 20 slots; offsets 12 and 16 are the parts the text lacks, and they come
        // out as the identity.
        QVERIFY(TakePose(5, taken, takenRoot));
        QVERIFY(near(takenRoot[0], 0.25L) && near(takenRoot[1], -1.5L) &&
                near(takenRoot[2], 2.0L));
        compareQuaternion(taken, half, half, 0, 0);
        compareQuaternion(taken + 4, 1, 0, 0, 0);
        compareQuaternion(taken + 8, half, 0, 0, -half);
        compareQuaternion(taken + 12, 1, 0, 0, 0);
        compareQuaternion(taken + 16, 1, 0, 0, 0);
        // A pose is no motion: no frame to take.
        QVERIFY(!TakeFrame(0, 5, taken, takenRoot));
        // Fitted to fewer parts, nothing is written past them.
        std::fill(taken, taken + 20, ZReal(7));
        // Two parts fill slots 0 to 7 only, so slot 8 keeps its sentinel.
        QVERIFY(TakePose(2, taken, takenRoot));
        QCOMPARE(double(taken[8]), 7.0);
    }

    // A motion through the clipboard keeps its counts, period, repeat flag and every frame;
    // frames beyond the last are refused.
    void motionThroughClipboardKeepsEveryFrame() {
        // The roots of two frames, three values each; frame 1's root is (0.5, 0, -0.5).
        const ZReal roots[6] = {0, 0, 0, 0.5L, 0, -0.5L};
        const ZReal half = std::sqrt(0.5L);
        const ZReal quaternions[8] = {1, 0, 0, 0, half, 0, half, 0};
        // One part, two frames, period 1.25 and repeat on; the assertions below read the counts
        // back in that order.
        WriteMotionText(1, 2, 1.25L, true, roots, quaternions);
        QCOMPARE(ReadClipboard(), int(ClipboardBuffer::Motion));
        const ClipboardBuffer& b = clipboardBuffer();
        QCOMPARE(b.frames, 2);
        QCOMPARE(b.parts, 1);
        QVERIFY(b.repeat);
        QVERIFY(near(b.period, 1.25L));
        ZReal pose[8], root[3];
        // Frame 1 is asked for with two parts; the motion has one, so the second comes out at
        // rest.
        QVERIFY(TakeFrame(1, 2, pose, root));
        QVERIFY(near(root[0], 0.5L) && near(root[2], -0.5L));
        compareQuaternion(pose, half, 0, half, 0);
        compareQuaternion(pose + 4, 1, 0, 0, 0);
        // Valid frame indexes run from 0 to frames - 1, here 0 and 1.
        QVERIFY(!TakeFrame(2, 2, pose, root));
        QVERIFY(!TakeFrame(-1, 2, pose, root));
        // The buffer holds a motion, so taking a pose fails.
        QVERIFY(!TakePose(2, pose, root));

        WriteMotionText(1, 1, 2, false, roots, quaternions);
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("\r\nFALSE\r\n")));
    }

    // Texts are written with a decimal point whatever the process's locale.
    void writtenInTheCLocaleWhateverTheLocale() {
        // The current name is copied, because the pointer setlocale returns may be overwritten by
        // the next call.
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        const QByteArray saved = previous ? QByteArray(previous) : QByteArray("C");
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) QSKIP("no de_DE.UTF-8 locale");
        const ZReal root[3] = {0.5L, 0, 0};
        const ZReal rest[4] = {1, 0, 0, 0};
        const QByteArray text = poseText(1, root, rest);
        ClipboardBuffer b;
        const int kind = parseClipboardText(text, b);
        // The locale is restored before any check, since a failing QVERIFY returns at once and
        // would otherwise leave the comma locale set for later tests.
        std::setlocale(LC_NUMERIC, saved.constData());
        QVERIFY(text.contains("0.500000 0.000000 0.000000"));
        QCOMPARE(kind, int(ClipboardBuffer::Pose));
        QVERIFY(near(b.roots[0], 0.5L));
    }

    void kindOfText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("kind");
        const int none = ClipboardBuffer::Nothing, pose = ClipboardBuffer::Pose,
                  motion = ClipboardBuffer::Motion;
        // The caption line is not checked: the rows below with "x" or "c" in its place still
        // parse.
        const QByteArray goodPose = lines({"HPS002", "CopyData", "1", "0 0 0", "1 0 0 0"});
        QTest::newRow("pose") << goodPose << pose;
        QTest::newRow("pose, LF only") << lines({"HPS002", "x", "1", "0 0 0", "1 0 0 0"}, "\n")
                                       << pose;
        QTest::newRow("pose, LF CR") << lines({"HPS002", "x", "1", "0 0 0", "1 0 0 0"}, "\n\r")
                                     << pose;
        // A text that ends right after the root line, with no break, is still a pose; the missing
        // quaternions are at rest.
        QTest::newRow("last line without break")
            << QByteArray("HPS002\r\nCopyData\r\n1\r\n0 0 0") << pose;
        // The magic is matched case by case and byte for byte, with no trimming.
        QTest::newRow("magic in lower case") << goodPose.toLower() << none;
        QTest::newRow("magic with trailing blank")
            << lines({"HPS002 ", "CopyData", "1", "0 0 0", "1 0 0 0"}) << none;
        QTest::newRow("empty") << QByteArray() << none;
        QTest::newRow("pose without root line") << lines({"HPS002", "CopyData", "1"}) << none;
        QTest::newRow("pose count 0") << lines({"HPS002", "c", "0", "0 0 0"}) << none;
        QTest::newRow("pose count -3") << lines({"HPS002", "c", "-3", "0 0 0"}) << none;
        // A count of 10000 is the largest accepted, even with no quaternion lines at all.
        QTest::newRow("pose count 10000") << lines({"HPS002", "c", "10000", "0 0 0"}) << pose;
        QTest::newRow("pose count 10001") << lines({"HPS002", "c", "10001", "0 0 0"}) << none;
        // 4294967297 is 2^32 + 1, which would wrap to 1 if it were cut to 32 bits; it is refused
        // instead.
        QTest::newRow("pose count past 32 bits")
            << lines({"HPS002", "c", "4294967297", "0 0 0"}) << none;
        QTest::newRow("pose count not a number") << lines({"HPS002", "c", "abc", "0 0 0"})
                                                 << none;
        QTest::newRow("pose root inf") << lines({"HPS002", "c", "1", "0 inf 0"}) << none;
        QTest::newRow("pose root nan") << lines({"HPS002", "c", "1", "nan 0 0"}) << none;
        // 1e99999 overflows to infinity, which is refused like inf and nan.
        QTest::newRow("pose quaternion overflowing")
            << lines({"HPS002", "c", "1", "0 0 0", "1e99999 0 0 0"}) << none;
        // A root line that does not scan as numbers does not refuse the pose.
        QTest::newRow("pose root not scanning") << lines({"HPS002", "c", "1", "x y z"}) << pose;

        auto motionText = [](const char* parts, const char* frames, const char* period,
                             std::initializer_list<const char*> body) {
            // The motion header order is magic, caption, parts, frames, repeat flag and period.
            QByteArray text = lines({"MOV002", "CopyData", parts, frames, "TRUE", period});
            for (const char* line : body) text += QByteArray(line) + "\r\n";
            return text;
        };
        // Per frame there is one root line, then one quaternion line per part.
        const auto twoFrames = {"0 0 0", "1 0 0 0", "0 0 0", "1 0 0 0"};
        QTest::newRow("motion") << motionText("1", "2", "1.0", twoFrames) << motion;
        // Unlike a pose, a motion with a body line missing is refused.
        QTest::newRow("motion missing last quaternion line")
            << motionText("1", "2", "1.0", {"0 0 0", "1 0 0 0", "0 0 0"}) << none;
        QTest::newRow("motion frames 0") << motionText("1", "0", "1.0", {}) << none;
        QTest::newRow("motion parts 0") << motionText("0", "2", "1.0", twoFrames) << none;
        QTest::newRow("motion frames 10001") << motionText("1", "10001", "1.0", twoFrames)
                                             << none;
        // Each count is within the 10000 limit, yet the text is refused with only four body lines.
        QTest::newRow("motion 10000 x 10000 on four lines")
            << motionText("10000", "10000", "1.0", twoFrames) << none;
        // The period must be a finite number above zero.
        QTest::newRow("motion period 0") << motionText("1", "2", "0", twoFrames) << none;
        QTest::newRow("motion period -1") << motionText("1", "2", "-1", twoFrames) << none;
        QTest::newRow("motion period inf") << motionText("1", "2", "inf", twoFrames) << none;
        QTest::newRow("motion period nan") << motionText("1", "2", "nan", twoFrames) << none;
        QTest::newRow("motion period abc") << motionText("1", "2", "abc", twoFrames) << none;
        QTest::newRow("motion root nan")
            << motionText("1", "2", "1", {"0 0 0", "1 0 0 0", "0 nan 0", "1 0 0 0"}) << none;
        QTest::newRow("motion quaternion -inf")
            << motionText("1", "2", "1", {"0 0 0", "1 0 0 0", "0 0 0", "1 -inf 0 0"}) << none;
    }

    void kindOfText() {
        QFETCH(QByteArray, text);
        QFETCH(int, kind);
        ClipboardBuffer buffer;
        // Presetting the kind to Motion shows that a refused text resets the kind and the part
        // count instead of leaving the old values.
        buffer.kind = ClipboardBuffer::Motion;
        QCOMPARE(parseClipboardText(text, buffer), kind);
        QCOMPARE(buffer.kind, kind);
        if (kind == ClipboardBuffer::Nothing) QCOMPARE(buffer.parts, 0);
    }

    // Values as read: a short pose leaves its later parts at rest, zero and unnormalised
    // quaternions come out unit length, "true" in lower case is no repeat flag.
    void valuesAsRead() {
        ClipboardBuffer b;
        // "1 2" gives a root with z at 0; "0 0 0 0" becomes the identity and "2 0 0 0" is scaled
        // to (1, 0, 0, 0); parts 2 to 4 have no line and stay at rest.
        QCOMPARE(parseClipboardText(lines({"HPS002", "c", "5", "1 2", "0 0 0 0", "2 0 0 0"}), b),
                 int(ClipboardBuffer::Pose));
        QVERIFY(near(b.roots[0], 1) && near(b.roots[1], 2) && near(b.roots[2], 0));
        compareQuaternion(b.frame(0), 1, 0, 0, 0);  // zero length: the identity
        compareQuaternion(b.frame(0) + 4, 1, 0, 0, 0);
        for (int i = 2; i < 5; ++i) compareQuaternion(b.frame(0) + 4 * i, 1, 0, 0, 0);

        // (-3, 0, 4, 0) has length 5, giving (-0.6, 0, 0.8, 0); the negative w flips all signs to
        // (0.6, 0, -0.8, 0). (0, 0, 0, -2) has w = 0 and is only scaled.
        QCOMPARE(parseClipboardText(lines({"HPS002", "c", "2", "0 0 0", "-3 0 4 0", "0 0 0 -2"}),
                                    b),
                 int(ClipboardBuffer::Pose));
        compareQuaternion(b.frame(0), 0.6L, 0, -0.8L, 0);
        compareQuaternion(b.frame(0) + 4, 0, 0, 0, -1);

        // The quaternion line "1" is short, yet the motion is still accepted.
        QCOMPARE(parseClipboardText(lines({"MOV002", "c", "1", "1", "true", "2", "0 0 0", "1"}),
                                    b),
                 int(ClipboardBuffer::Motion));
        QVERIFY(!b.repeat);
        QVERIFY(near(b.period, 2));
    }

    void normalising_data() {
        QTest::addColumn<QList<double>>("in");
        QTest::addColumn<QList<double>>("out");
        QTest::newRow("zero") << QList<double>{0, 0, 0, 0} << QList<double>{1, 0, 0, 0};
        // A negative w flips the sign of all four values, which gives the same rotation.
        QTest::newRow("negative w") << QList<double>{-1, 0, 0, 0} << QList<double>{1, 0, 0, 0};
        // The length is sqrt(9 + 16) = 5, so each value is divided by 5.
        QTest::newRow("scaled") << QList<double>{0, 3, 0, 4} << QList<double>{0, 0.6, 0, 0.8};
        // Any non-finite value gives the identity.
        QTest::newRow("not a number") << QList<double>{NAN, 0, 0, 0}
                                      << QList<double>{1, 0, 0, 0};
        QTest::newRow("infinite") << QList<double>{INFINITY, 1, 0, 0}
                                  << QList<double>{1, 0, 0, 0};
    }

    void normalising() {
        QFETCH(QList<double>, in);
        QFETCH(QList<double>, out);
        ZReal q[4] = {in[0], in[1], in[2], in[3]};
        normaliseQuaternion(q);
        compareQuaternion(q, out[0], out[1], out[2], out[3]);
    }
};

QTEST_MAIN(TestClipboardTexts)
#include "test_clipboard_texts.moc"

// Files are told apart by the extension alone: three characters after the last dot, any case.
#include <QTest>

#include "editor/file_types.h"

using velquist::ExportType;
using velquist::FileType;
// These declarations let the two enums serve as QTest data columns and as QCOMPARE values.
Q_DECLARE_METATYPE(velquist::FileType)
Q_DECLARE_METATYPE(velquist::ExportType)

class FileTypes : public QObject {
    Q_OBJECT
private slots:
    void typeByExtension_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<FileType>("type");
        QTest::newRow("scene") << QByteArray("/data/walk.p3d") << FileType::Scene;
        QTest::newRow("scene, upper case") << QByteArray("WALK.P3D") << FileType::Scene;
        QTest::newRow("mesh") << QByteArray("figure.Rok") << FileType::Mesh;
        QTest::newRow("model") << QByteArray("model.hml") << FileType::Model;
        QTest::newRow("poses") << QByteArray("poses.HPS") << FileType::Poses;
        // Motions are known under both extensions, .hmv and .mov.
        QTest::newRow("motions, editor's name") << QByteArray("WALK.HMV") << FileType::Motions;
        QTest::newRow("motions, engine's name") << QByteArray("walk.mov") << FileType::Motions;
        // Only exactly three characters count: "hmlx" has four and "p3" two, so both are unknown.
        QTest::newRow("four characters") << QByteArray("model.hmlx") << FileType::None;
        QTest::newRow("two characters") << QByteArray("a.p3") << FileType::None;
        QTest::newRow("no dot") << QByteArray("p3d") << FileType::None;
        // The only dot belongs to a folder name and the file name "scene" has no extension, so the
        // result is None.
        QTest::newRow("dot in a folder only") << QByteArray("/x.p3d/scene") << FileType::None;
        // Only the text after the last dot counts, which is "bak" here, not "p3d".
        QTest::newRow("last dot decides") << QByteArray("scene.p3d.bak") << FileType::None;
        QTest::newRow("unknown") << QByteArray("image.bmp") << FileType::None;
        // An empty path has no extension and yields None.
        QTest::newRow("empty") << QByteArray() << FileType::None;
    }
    void typeByExtension() {
        QFETCH(QByteArray, path);
        QFETCH(FileType, type);
        QCOMPARE(velquist::FileTypeOf(path), type);
    }

    // Export names are no file types: the editor never opens them.
    void exportByExtension_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<ExportType>("type");
        QTest::newRow("binary glTF") << QByteArray("/out/walk.glb") << ExportType::Gltf;
        // Export names do not follow the three-character rule: "GLTF" has four characters and
        // still counts as glTF, in any case.
        QTest::newRow("glTF, four characters") << QByteArray("walk.GLTF") << ExportType::Gltf;
        QTest::newRow("BVH") << QByteArray("walk.Bvh") << ExportType::Bvh;
        QTest::newRow("a scene") << QByteArray("walk.p3d") << ExportType::None;
        QTest::newRow("dot in a folder only") << QByteArray("/x.glb/walk") << ExportType::None;
        QTest::newRow("last dot decides") << QByteArray("walk.bvh.bak") << ExportType::None;
        QTest::newRow("no dot") << QByteArray("glb") << ExportType::None;
    }
    void exportByExtension() {
        QFETCH(QByteArray, path);
        QFETCH(ExportType, type);
        QCOMPARE(velquist::ExportTypeOf(path), type);
        // Every export name must also be unknown as a file type, so the editor never tries to open
        // one.
        if (type != ExportType::None) QCOMPARE(velquist::FileTypeOf(path), FileType::None);
    }

    void suffixFromTheChosenFilter_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("saved");
        // The suffix is read from the "(*.hps)" part of the filter's text.
        const QString poses = QStringLiteral("HPSファイル（ポーズ） (*.hps)");
        QTest::newRow("added") << "/tmp/poses" << poses << "/tmp/poses.hps";
        // A name that already has an extension keeps it even when it differs from the filter's.
        QTest::newRow("kept") << "/tmp/poses.p3d" << poses << "/tmp/poses.p3d";
        // The dot in "v1.0" belongs to a folder, so the file name still counts as having no
        // extension and gets ".hps".
        QTest::newRow("dot in the folder only") << "/tmp/v1.0/poses" << poses << "/tmp/v1.0/poses.hps";
        QTest::newRow("scene filter") << "walk" << QStringLiteral("P3Dファイル (*.p3d)") << "walk.p3d";
        // With no filter chosen there is no suffix to add and the name is returned unchanged.
        QTest::newRow("no filter") << "walk" << QString() << "walk";
        QTest::newRow("BVH filter") << "walk" << QStringLiteral("BVHファイル（動作） (*.bvh)")
                                    << "walk.bvh";
    }
    void suffixFromTheChosenFilter() {
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QFETCH(QString, saved);
        QCOMPARE(velquist::withFilterSuffix(name, filter), saved);
    }
};

QTEST_MAIN(FileTypes)
#include "test_file_types.moc"

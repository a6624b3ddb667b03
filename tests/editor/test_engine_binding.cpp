// Binding the engine: the 85 names in two stages behind the version gate. Engines that are too
// old, lack a name, or are no library at all are refused, and the program then says so and
// ends with status 1.
#include <dlfcn.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "editor/engine_binding.h"

using velquist::EngineApi;

class EngineBinding : public QObject {
    Q_OBJECT
    QTemporaryDir scratch_;

    QString notALibrary() {
        const QString path = scratch_.filePath(QStringLiteral("libzovrik3d.so"));
        QFile file(path);
        if (!file.exists() && file.open(QIODevice::WriteOnly)) file.write("ROKU4\nnot a library\n");
        return path;
    }

    void badEngines() {
        QTest::addColumn<QString>("library");
        QTest::newRow("version 8") << QStringLiteral(VELQUIST_STUB_OLD);
        QTest::newRow("without _SetPauseVectorHML") << QStringLiteral(VELQUIST_STUB_INCOMPLETE);
        QTest::newRow("not a library") << notALibrary();
        QTest::newRow("no file") << scratch_.filePath(QStringLiteral("missing.so"));
    }

private slots:
    void realEngineExportsEveryRequiredName() {
        int count = 0;
        const char* const* names = velquist::requiredEngineNames(&count);
        QCOMPARE(count, 85);
        QCOMPARE(names[0], "_Ver");
        void* library = dlopen(VELQUIST_ENGINE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        QVERIFY(library);
        for (int i = 0; i < count; ++i) QVERIFY2(dlsym(library, names[i]), names[i]);
        QCOMPARE(QSet<QByteArray>(names, names + count).size(), count);
    }

    void realEngineBindsWithItsMessageHandler() {
        EngineApi api;
        QVERIFY(velquist::BindEngine(api, QStringLiteral(VELQUIST_ENGINE_LIBRARY)));
        QCOMPARE(api.Ver(), 9);
        QVERIFY(api.SetPauseVectorHML);
        QVERIFY(api.Init3DWindow);
        QVERIFY(api.SetMessageHandler);
    }

    // The interchange exports are bound when the library has them; an engine without them
    // binds all the same.
    void interchangeExportsAreBoundWhenPresent() {
        EngineApi api;
        QVERIFY(velquist::BindEngine(api, QStringLiteral(VELQUIST_ENGINE_LIBRARY)));
        void* library = dlopen(VELQUIST_ENGINE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        QVERIFY(library);
        QCOMPARE(reinterpret_cast<void*>(api.SaveGLTF), dlsym(library, "_SaveGLTF"));
        QCOMPARE(reinterpret_cast<void*>(api.SaveBVH), dlsym(library, "_SaveBVH"));
    }

    // Without VELQUIST_ENGINE the library is the one beside the program.
    void libraryIsFoundBesideTheProgram() {
        const QByteArray chosen = qgetenv("VELQUIST_ENGINE");
        qunsetenv("VELQUIST_ENGINE");
        const QString path = velquist::engineLibraryPath();
        qputenv("VELQUIST_ENGINE", chosen);
        QCOMPARE(path, QCoreApplication::applicationDirPath() + QStringLiteral("/libzovrik3d.so"));
        EngineApi api;
        QVERIFY(velquist::BindEngine(api, path));
        qputenv("VELQUIST_ENGINE", "/elsewhere/libengine.so");
        QCOMPARE(velquist::engineLibraryPath(), QStringLiteral("/elsewhere/libengine.so"));
        qputenv("VELQUIST_ENGINE", chosen);
    }

    void badEngineIsRefused_data() { badEngines(); }
    void badEngineIsRefused() {
        QFETCH(QString, library);
        // A table bound before is emptied, not left half filled.
        EngineApi api;
        QVERIFY(velquist::BindEngine(api, QStringLiteral(VELQUIST_ENGINE_LIBRARY)));
        QVERIFY(!velquist::BindEngine(api, library));
        QVERIFY(!api.Ver);
        QVERIFY(!api.Init3DWindow);
        QVERIFY(!api.LoadObjectGroupsRok);
    }

    void programEndsWithStatus1OnABadEngine_data() { badEngines(); }
    void programEndsWithStatus1OnABadEngine() {
        QFETCH(QString, library);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELQUIST_ENGINE"), library);
        environment.insert(QStringLiteral("VELQUIST_MESSAGES"), QStringLiteral("stderr"));
        // Settings of its own: a language the user chose must not change the message.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch_.path());
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VELQUIST_PROGRAM), {});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QStringList lines = QString::fromUtf8(program.readAllStandardError()).split('\n');
        QVERIFY2(lines.contains(QStringLiteral("Error: DLLが初期化できません")),
                 qPrintable(lines.join('\n')));
    }
};

QTEST_MAIN(EngineBinding)
#include "test_engine_binding.moc"

/*
 * Loads the engine library with dlopen and fills EngineApi through dlsym. "_Ver" comes first and
 * must answer 9 or more; then each required stage is resolved whole before its members are tested.
 * Last come the optional exports, which may stay null. On any failure the table is emptied and the
 * library closed. The required-name table is built from the same macro lists, so it follows the
 * same order.
 */
#include "editor/engine_binding.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace velquist {
namespace {

// Each name becomes a string with its underscore and a trailing comma: Render3D gives
// "_Render3D",.
#define VELQUIST_ENGINE_NAME(name) "_" #name,
const char* const kRequiredNames[] = {"_Ver", VELQUIST_ENGINE_STAGE1(VELQUIST_ENGINE_NAME)
                                                  VELQUIST_ENGINE_STAGE2(VELQUIST_ENGINE_NAME)};
#undef VELQUIST_ENGINE_NAME

// The platform's file for a library's logical (Windows) name, in the program's folder.
QString libraryFileFor(const QString& logicalName) {
    QString base = logicalName;
    // "zovrik3d.dll" loses its suffix in any case and becomes "libzovrik3d.so" in the program's
    // folder.
    if (base.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive)) base.chop(4);
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("lib%1.so").arg(base));
}

template <typename Fn>
void resolve(void* library, const char* name, Fn& slot) {
    slot = reinterpret_cast<Fn>(dlsym(library, name));
}

}  // namespace

const char* const* requiredEngineNames(int* count) {
    *count = int(std::size(kRequiredNames));
    return kRequiredNames;
}

QString engineLibraryPath() {
    const QByteArray chosen = qgetenv("VELQUIST_ENGINE");
    if (!chosen.isEmpty()) return QFile::decodeName(chosen);
    return libraryFileFor(QStringLiteral("zovrik3d.dll"));
}

bool BindEngine(EngineApi& api, const QString& libraryPath) {
    api = EngineApi{};
    // RTLD_NOW resolves the library's own symbols at load, so a missing dependency fails here
    // rather than at a later call.
    void* library = dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    auto fail = [&] {
        api = EngineApi{};
        dlclose(library);
        return false;
    };

    resolve(library, "_Ver", api.Ver);
    // Ver is called before anything else is resolved; a null export or an answer below 9 rejects
    // the library.
    if (!api.Ver || api.Ver() < 9) return fail();

    bool complete = true;
#define VELQUIST_ENGINE_RESOLVE(name) resolve(library, "_" #name, api.name);
#define VELQUIST_ENGINE_TEST(name) complete = complete && api.name != nullptr;
    VELQUIST_ENGINE_STAGE1(VELQUIST_ENGINE_RESOLVE)
    VELQUIST_ENGINE_STAGE1(VELQUIST_ENGINE_TEST)
    if (!complete) return fail();
    VELQUIST_ENGINE_STAGE2(VELQUIST_ENGINE_RESOLVE)
    VELQUIST_ENGINE_STAGE2(VELQUIST_ENGINE_TEST)
    if (!complete) return fail();
    // Optional exports: an absent one stays null and does not fail the binding.
    VELQUIST_ENGINE_EXTRAS(VELQUIST_ENGINE_RESOLVE)
    resolve(library, "_SaveGLTF", api.SaveGLTF);
    resolve(library, "_SaveBVH", api.SaveBVH);
#undef VELQUIST_ENGINE_RESOLVE
#undef VELQUIST_ENGINE_TEST
    return true;
}

}  // namespace velquist

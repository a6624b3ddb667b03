// velquist-cli convert: a figure, its poses or its motions from one file format to another.
#include <dlfcn.h>

#include <cstdio>

#include <QCommandLineParser>
#include <QFileInfo>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "engine/core/zovrik3d.h"

namespace velquist::cli {

// Printed on stdout for --help. It must describe the same rules that runConvert checks below.
const char kConvertHelp[] =
    "Usage: velquist-cli convert IN OUT [--model MODEL] [--motion NAME] [--fps N]\n"
    "\n"
    "Reads IN and writes OUT, each in the format its suffix names:\n"
    "  IN   .p3d (scene), .hml (model), .hps (poses), .mov/.hmv (motions)\n"
    "  OUT  .p3d, .hml, .hps, .mov/.hmv as the engine writes them;\n"
    "       .glb or .gltf (+ .bin): glTF 2.0 with the model, every motion and every pose;\n"
    "       .bvh: the model with one motion, NAME (default: the first), sampled at N frames a\n"
    "       second (default 30).\n"
    "Poses and motions belong to a model's parts: with an .hps or .mov input, name that model\n"
    "with --model MODEL (.hml or .p3d); its own poses and motions are left out and the file's\n"
    "take their place. Writing .hps (.mov) needs at least one pose (motion).\n"
    "glTF and BVH are written by the engine when it offers them; an engine without them\n"
    "makes the tool say so and exit with status 1.\n"
    "Every file is replaced only once it was written whole.\n"
    "\n"
    "Exit status: 0 success, 1 a file cannot be read or written, 2 bad usage.\n";

namespace {

using SaveGltf = int (*)(int object, const char* path);
using SaveBvh = int (*)(int object, const char* motionName, int framesPerSecond, const char* path);

// The interchange exports are looked up at run time: engines built before them lack them.
template <class Function>
Function engineExport(const char* name) {
    // RTLD_DEFAULT searches every symbol already loaded into the process. The result is null when
    // no loaded engine exports the name, and callers test for that.
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

bool isFigureOrList(FileType type) {
    return type == FileType::P3D || type == FileType::HML || type == FileType::HPS ||
           type == FileType::MOV;
}

}  // namespace

int runConvert(const QStringList& arguments) {
    const QString command = QStringLiteral("convert");
    QCommandLineParser parser;
    // This makes "-model X" act like "--model X".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption({QStringLiteral("model"), QString(), QStringLiteral("MODEL")});
    parser.addOption({QStringLiteral("motion"), QString(), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("fps"), QString(), QStringLiteral("N")});
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QString()});
    // The parser treats the first element as the program name, so the command name fills that
    // place.
    if (!parser.parse(QStringList{command} + arguments)) return usageError(command, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(kConvertHelp, stdout);
        return kSuccess;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2) return usageError(command, QStringLiteral("convert takes IN and OUT"));
    const QString in = files[0], out = files[1];
    const FileType from = fileTypeOf(in), to = fileTypeOf(out);
    const QString model = parser.value(QStringLiteral("model"));
    if (!isFigureOrList(from))
        return usageError(command, QStringLiteral("%1: cannot convert from this file type "
                                                  "(expected .p3d, .hml, .hps, .mov or .hmv)")
                                       .arg(in));
    // Any readable type can be written except ROK; unknown suffixes are rejected too.
    if (to == FileType::Unknown || to == FileType::ROK)
        return usageError(command, QStringLiteral("%1: cannot write this file type (expected "
                                                  ".p3d, .hml, .hps, .mov, .hmv, .glb, .gltf or .bvh)")
                                       .arg(out));
    // Poses and motions need a model's parts, so an HPS or MOV input without --model stops before
    // any load.
    if ((from == FileType::HPS || from == FileType::MOV) && model.isEmpty())
        return usageError(command, QStringLiteral("%1: %2 files hold data for a model's parts: name "
                                                  "the model with --model MODEL.hml or MODEL.p3d")
                                       .arg(in, fileTypeName(from)));
    if (!model.isEmpty() && fileTypeOf(model) != FileType::HML && fileTypeOf(model) != FileType::P3D)
        return usageError(command, QStringLiteral("%1: the model must be an HML or P3D file").arg(model));
    int framesPerSecond = 30;
    if (parser.isSet(QStringLiteral("fps"))) {
        bool ok = false;
        framesPerSecond = parser.value(QStringLiteral("fps")).toInt(&ok);
        // Text such as "abc" sets ok to false. "0" or "2000" parse but fall outside 1 to 1000, and
        // both are rejected.
        if (!ok || framesPerSecond < 1 || framesPerSecond > 1000)
            return usageError(command, QStringLiteral("--fps takes a whole number from 1 to 1000"));
    }

    // Output names are taken before loading changes the current folder.
    const QByteArray outFile = enginePath(out);
    // Made just before the first engine call, as EngineMessages requires. From here on, engine
    // messages go to standard error.
    EngineMessages messages;
    const int object = loadInput(in, from, model, messages);
    if (object < 0) return kBadInput;

    messages.setSubject(out);
    // Any message from here on counts as a failed write, including one from a writer that also
    // returned success.
    const int before = messages.count();
    bool saved = false;
    switch (to) {
    case FileType::P3D:
        // _SaveP3D's result is not used. Whether it succeeded is judged after the switch, from the
        // message count and whether the file exists.
        _SaveP3D(object, outFile.constData());
        saved = true;
        break;
    case FileType::HML:
        saved = _SaveHML(object, outFile.constData()) == 1;
        // A zero result with no engine message is read as a model without parts, so the tool
        // reports that itself.
        if (!saved && messages.count() == before) {
            report(out, QStringLiteral("%1 holds no model parts to write").arg(in));
            return kBadInput;
        }
        break;
    case FileType::HPS:
        // The engine is not asked to write an empty list. The help text requires at least one
        // pose.
        if (poseNames(object).isEmpty()) {
            report(out, QStringLiteral("%1 holds no poses to write").arg(in));
            return kBadInput;
        }
        _SaveHPS(object, outFile.constData());
        saved = true;
        break;
    case FileType::MOV:
        if (motionNames(object).isEmpty()) {
            report(out, QStringLiteral("%1 holds no motions to write").arg(in));
            return kBadInput;
        }
        _SaveMOV(object, outFile.constData());
        saved = true;
        break;
    case FileType::GLB:
    case FileType::GLTF: {
        const auto save = engineExport<SaveGltf>("_SaveGLTF");
        if (!save) {
            report(out, QStringLiteral("glTF export is not available in this engine"));
            return kBadInput;
        }
        // The same export writes .glb and .gltf; the engine picks the form from the path it is
        // given.
        saved = save(object, outFile.constData()) == 1;
        break;
    }
    case FileType::BVH: {
        const auto save = engineExport<SaveBvh>("_SaveBVH");
        if (!save) {
            report(out, QStringLiteral("BVH export is not available in this engine"));
            return kBadInput;
        }
        const QList<QByteArray> motions = motionNames(object);
        QByteArray motion;
        // An explicit --motion that matches nothing is an error, even when other motions exist. It
        // does not fall back to the first motion.
        if (parser.isSet(QStringLiteral("motion"))) {
            motion = findMotion(object, parser.value(QStringLiteral("motion")));
            if (motion.isEmpty()) {
                report(in, QStringLiteral("no motion named %1").arg(parser.value(QStringLiteral("motion"))));
                return kBadInput;
            }
        } else if (!motions.isEmpty()) {
            motion = motions.first();
        } else {
            report(in, QStringLiteral("holds no motion for a BVH file"));
            return kBadInput;
        }
        // The chosen name is passed as the engine's own bytes from findMotion or motionNames, not
        // as typed.
        saved = save(object, motion.constData(), framesPerSecond, outFile.constData()) == 1;
        break;
    }
    // Unknown and ROK were rejected before loading, so saved stays false here and the check below
    // fails.
    default: break;
    }
    // Writers that return nothing tell a failure only through their message.
    if (!saved || messages.count() != before || !QFileInfo::exists(QFile::decodeName(outFile))) {
        // A generic message appears only when the engine said nothing, so one failure is never
        // reported twice.
        if (messages.count() == before) report(out, QStringLiteral("cannot write the file"));
        return kBadInput;
    }
    return kSuccess;
}

}  // namespace velquist::cli

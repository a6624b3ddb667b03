// velquist-cli info: what a figure, pose, motion or mesh file holds.
#include <cstdio>
#include <vector>

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "engine/core/zovrik3d.h"

namespace velquist::cli {

// Printed to standard output as is when --help is given, before any file or option value is looked
// at.
const char kInfoHelp[] =
    "Usage: velquist-cli info FILE [--model MODEL]\n"
    "\n"
    "Shows what FILE holds, judged by its suffix:\n"
    "  .p3d  a scene: the model's parts, groups, poses and motions\n"
    "  .hml  a model: its parts and groups\n"
    "  .hps  poses, .mov/.hmv motions (with keys, period and repeat): these belong to a\n"
    "        model's parts, so name that model with --model MODEL (.hml or .p3d)\n"
    "  .rok  a mesh: its face groups\n"
    "Names are shown in UTF-8.\n"
    "\n"
    "Exit status: 0 success, 1 a file cannot be read, 2 bad usage.\n";

namespace {

// The conversion to UTF-8 happens only here, so names from fromShiftJis and paths alike reach
// standard output in one encoding; no line feed is added, and each caller ends its own lines.
void print(const QString& text) { std::fputs(text.toUtf8().constData(), stdout); }

QString onOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

// Maps the side code that _GetPart reports: 1 and 2 are the two sides, and every other value, 0
// included, prints as centre.
QString sideName(int side) {
    switch (side) {
    case 1: return QStringLiteral("left");
    case 2: return QStringLiteral("right");
    default: return QStringLiteral("centre");
    }
}

// Prints a loaded figure's mesh settings, group totals and one line per part, all read through the
// engine's query calls on object; P3D scenes and HML models share it.
void printModel(int object) {
    // The mesh name is read with qstrnlen capped at 63, so the text stays inside this zeroed
    // 64-byte buffer even when the engine leaves no terminating zero.
    char rok[64] = {};
    unsigned char optimise = 0, smoothing = 0, removeFaces = 0;
    double angle = 0, scale = 0;
    ZReal origin[3] = {0, 0, 0};
    int partCount = 0;
    _GetHMLStatus(object, rok, &optimise, &smoothing, &removeFaces, &angle, origin, &partCount,
                  &scale);
    // The three flags are passed in the order of the %2, %3 and %4 fields, optimise, remove
    // enclosed faces, then smoothing, which differs from the order _GetHMLStatus fills them.
    print(QStringLiteral("mesh: %1 (optimise %2, remove enclosed faces %3, smoothing %4 at %5 "
                         "degrees)\n")
              .arg(fromShiftJis(QByteArray(rok, qstrnlen(rok, 63))))
              .arg(onOff(optimise), onOff(removeFaces), onOff(smoothing))
              .arg(angle));
    print(QStringLiteral("scale: %1\n").arg(scale));

    // A group counts as having faces when _CheckGroup answers non-zero: 10 groups of which 3 are
    // empty print "groups: 10 (7 with faces)".
    int groupsWithFaces = 0;
    const int groups = _GetnGroup(object);
    for (int g = 0; g < groups; ++g) groupsWithFaces += _CheckGroup(object, g) ? 1 : 0;
    print(QStringLiteral("groups: %1 (%2 with faces)\n").arg(groups).arg(groupsWithFaces));

    int count = 0;
    // Room for 100 parts: one int each for parent and mirror, and 33 bytes each of names, whose
    // total size tells _GetHML how much it may write; when _GetHML fails, count drops to 0 and
    // only "parts: 0" follows.
    std::vector<int> parents(100), mirrors(100);
    std::vector<char> names(100 * 33);
    if (!_GetHML(object, &count, parents.data(), mirrors.data(), names.data(),
                 static_cast<int>(names.size())))
        count = 0;
    // The names come back as one text with a line feed between parts; a part with no entry in the
    // split list prints an empty name.
    const QList<QByteArray> partNames = QByteArray(names.data()).split('\n');
    print(QStringLiteral("parts: %1\n").arg(count));
    for (int p = 0; p < count; ++p) {
        // Group slots start at -1 and only non-negative ones are listed: slots {2, 5, -1, -1} end
        // the line with "groups 2,5", and four -1 slots end it with "groups none".
        int groups4[4] = {-1, -1, -1, -1};
        int side = 0, parent = -1;
        ZReal joint[3] = {0, 0, 0}, rotation[4] = {1, 0, 0, 0};
        _GetPart(object, p, groups4, &side, joint, rotation, &parent);
        QStringList used;
        for (int g : groups4)
            if (g >= 0) used.append(QString::number(g));
        // The three joint coordinates are printed with four decimals each.
        print(QStringLiteral("  %1 %2: parent %3, mirror %4, %5, joint (%6, %7, %8), groups %9\n")
                  .arg(p)
                  .arg(fromShiftJis(p < partNames.size() ? partNames[p] : QByteArray()))
                  .arg(parents[size_t(p)])
                  .arg(mirrors[size_t(p)])
                  .arg(sideName(side))
                  .arg(double(joint[0]), 0, 'f', 4)
                  .arg(double(joint[1]), 0, 'f', 4)
                  .arg(double(joint[2]), 0, 'f', 4)
                  .arg(used.isEmpty() ? QStringLiteral("none") : used.join(QLatin1Char(','))));
    }
}

// Lists pose names in the order poseNames gives them, after the count; an empty list prints only
// "poses: 0".
void printPoses(int object) {
    const QList<QByteArray> poses = poseNames(object);
    print(QStringLiteral("poses: %1\n").arg(poses.size()));
    for (const QByteArray& name : poses) print(QStringLiteral("  %1\n").arg(fromShiftJis(name)));
}

// Each motion's Shift-JIS name bytes go back to the engine unchanged to fetch its key count, its
// period in seconds (six decimals) and whether it repeats.
void printMotions(int object) {
    const QList<QByteArray> motions = motionNames(object);
    print(QStringLiteral("motions: %1\n").arg(motions.size()));
    for (const QByteArray& name : motions) {
        const char* n = name.constData();
        print(QStringLiteral("  %1: %2 keys, period %3 s, %4\n")
                  .arg(fromShiftJis(name))
                  .arg(_GetHumanMoveListCycle(object, n))
                  .arg(double(_GetHumanMoveListPeriod(object, n)), 0, 'f', 6)
                  .arg(_GetHumanMoveListWaveFlg(object, n) ? QStringLiteral("repeating")
                                                             : QStringLiteral("once")));
    }
}

// ROK meshes are loaded here and not through loadInput, so this path checks on its own for a
// missing file, a failed load or any engine message raised during the load, returning kBadInput
// for each.
int infoRok(const QString& path, EngineMessages& messages) {
    if (!QFileInfo(path).isFile()) {
        report(path, QStringLiteral("no such file"));
        return kBadInput;
    }
    // Only messages added by this load should count, so the count is taken before it.
    const int before = messages.count();
    const QByteArray file = enginePath(path);
    // The mesh is read by its base name from the current folder.
    QDir::setCurrent(QFileInfo(path).absolutePath());
    // enginePath was computed before the folder change; the current folder stays changed after
    // this returns.
    const int object = _LoadObjectGroupsRok(file.constData(), 0, 1, 1, 90.0);
    // An unreadable mesh still gives an object; the engine's message tells it apart.
    if (object < 0 || messages.count() != before) return kBadInput;
    int groupsWithFaces = 0;
    const int groups = _GetnGroup(object);
    for (int g = 0; g < groups; ++g) groupsWithFaces += _CheckGroup(object, g) ? 1 : 0;
    print(QStringLiteral("file: %1\ntype: ROK mesh\ngroups: %2 (%3 with faces)\n")
              .arg(path)
              .arg(groups)
              .arg(groupsWithFaces));
    return kSuccess;
}

}  // namespace

// Parses the options, checks that the file type has what it needs, loads the file, then prints the
// sections for its type; usage problems return through usageError before anything is loaded.
int runInfo(const QStringList& arguments) {
    QCommandLineParser parser;
    // Single-dash words are read as long options, so -model and --model mean the same.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption({QStringLiteral("model"), QString(), QStringLiteral("MODEL")});
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QString()});
    // "info" is put first because QCommandLineParser takes the first entry as the program name and
    // skips it.
    if (!parser.parse(QStringList{QStringLiteral("info")} + arguments))
        return usageError(QStringLiteral("info"), parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(kInfoHelp, stdout);
        return kSuccess;
    }
    const QStringList files = parser.positionalArguments();
    // Exactly one positional argument is accepted: none or two files are both usage errors.
    if (files.size() != 1) return usageError(QStringLiteral("info"), QStringLiteral("info takes one FILE"));
    const QString path = files[0];
    const FileType type = fileTypeOf(path);
    const QString model = parser.value(QStringLiteral("model"));

    EngineMessages messages;
    messages.setSubject(path);
    // ROK returns straight from infoRok, P3D and HML need nothing more, HPS and MOV also need a
    // --model that is an HML or P3D file, and any other type is rejected.
    switch (type) {
    case FileType::ROK: return infoRok(path, messages);
    case FileType::P3D:
    case FileType::HML: break;
    case FileType::HPS:
    case FileType::MOV:
        if (model.isEmpty())
            return usageError(QStringLiteral("info"),
                              QStringLiteral("%1: %2 files hold data for a model's parts: name the "
                                             "model with --model MODEL.hml or MODEL.p3d")
                                  .arg(path, fileTypeName(type)));
        // The model's type is judged by its suffix, just as the input's is.
        if (const FileType m = fileTypeOf(model); m != FileType::HML && m != FileType::P3D)
            return usageError(QStringLiteral("info"),
                              QStringLiteral("%1: the model must be an HML or P3D file").arg(model));
        break;
    default:
        return usageError(QStringLiteral("info"),
                          QStringLiteral("%1: unknown file type (expected .p3d, .hml, .hps, .mov, "
                                         ".hmv or .rok)")
                              .arg(path));
    }

    const int object = loadInput(path, type, model, messages);
    if (object < 0) return kBadInput;
    print(QStringLiteral("file: %1\n").arg(path));
    // Only P3D, HML, HPS and MOV reach this switch, so its default branch handles MOV alone.
    switch (type) {
    case FileType::P3D:
        print(QStringLiteral("type: P3D scene\n"));
        printModel(object);
        printPoses(object);
        printMotions(object);
        break;
    case FileType::HML:
        print(QStringLiteral("type: HML model\n"));
        printModel(object);
        break;
    case FileType::HPS:
        print(QStringLiteral("type: HPS poses (for %1)\n").arg(model));
        printPoses(object);
        break;
    default:
        print(QStringLiteral("type: MOV motions (for %1)\n").arg(model));
        printMotions(object);
        break;
    }
    return kSuccess;
}

}  // namespace velquist::cli

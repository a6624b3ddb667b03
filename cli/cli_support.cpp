/*
 * Shared helpers for velquist-cli: messages on standard error in the form "velquist-cli: subject:
 * text", file types read from suffixes, absolute engine paths, Shift-JIS names converted through
 * iconv, and figures, poses and motions loaded through the engine. EngineMessages installs itself
 * as the engine's message handler, so each engine message is reported under the subject set last
 * and counted. Callers set the subject before each engine step and compare counts before and after
 * it, because some engine calls fail only through a message. Loads change the process's current
 * folder, so paths are made absolute first.
 */
#include "cli/cli_support.h"

#include <iconv.h>

#include <cstdio>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "engine/core/zovrik3d.h"

namespace velquist::cli {

void report(const QString& subject, const QString& text) {
    // An empty subject drops the middle field, giving "velquist-cli: text".
    const QByteArray line = subject.isEmpty()
                                ? QStringLiteral("velquist-cli: %1\n").arg(text).toUtf8()
                                : QStringLiteral("velquist-cli: %1: %2\n").arg(subject, text).toUtf8();
    std::fputs(line.constData(), stderr);
}

int usageError(const QString& command, const QString& text) {
    report(QString(), text);
    // With the command "convert" this suggests "velquist-cli convert --help"; with an empty
    // command it suggests "velquist-cli --help".
    std::fprintf(stderr, "Try 'velquist-cli %s--help'.\n",
                 command.isEmpty() ? "" : (command + QLatin1Char(' ')).toUtf8().constData());
    return kBadUsage;
}

FileType fileTypeOf(const QString& path) {
    // Only the part after the last dot counts, and it is lower-cased first, so "a.tar.HML" gives
    // "hml" and so FileType::HML.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("p3d")) return FileType::P3D;
    if (suffix == QLatin1String("hml")) return FileType::HML;
    if (suffix == QLatin1String("hps")) return FileType::HPS;
    // The editor saves motion lists as .hmv.
    if (suffix == QLatin1String("mov") || suffix == QLatin1String("hmv")) return FileType::MOV;
    if (suffix == QLatin1String("rok")) return FileType::ROK;
    if (suffix == QLatin1String("glb")) return FileType::GLB;
    if (suffix == QLatin1String("gltf")) return FileType::GLTF;
    if (suffix == QLatin1String("bvh")) return FileType::BVH;
    return FileType::Unknown;
}

QString fileTypeName(FileType type) {
    switch (type) {
    case FileType::P3D: return QStringLiteral("P3D");
    case FileType::HML: return QStringLiteral("HML");
    case FileType::HPS: return QStringLiteral("HPS");
    case FileType::MOV: return QStringLiteral("MOV");
    case FileType::ROK: return QStringLiteral("ROK");
    case FileType::GLB: return QStringLiteral("GLB");
    case FileType::GLTF: return QStringLiteral("glTF");
    case FileType::BVH: return QStringLiteral("BVH");
    case FileType::Unknown: break;
    }
    // Unknown, and any value the switch does not name, both end here.
    return QStringLiteral("unknown");
}

QByteArray enginePath(const QString& path) {
    // This is absolute because loadFigure moves the current folder. encodeName gives the bytes the
    // platform uses for file names.
    return QFile::encodeName(QFileInfo(path).absoluteFilePath());
}

namespace {

// The whole of text converted between two encodings; empty when any byte does not convert.
QByteArray convert(const char* to, const char* from, const QByteArray& text) {
    iconv_t cd = iconv_open(to, from);
    // iconv_open returns (iconv_t)-1 when it does not know one of the encodings, and this gives
    // the same empty result as a failed conversion.
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    // Four output bytes per input byte, plus four: 10 input bytes get a 44-byte buffer, enough for
    // UTF-8 from a two-byte encoding and the reverse.
    std::vector<char> out(static_cast<size_t>(text.size()) * 4 + 4);
    char* in = const_cast<char*>(text.constData());
    size_t inLeft = static_cast<size_t>(text.size());
    char* outPtr = out.data();
    size_t outLeft = out.size();
    // A single call converts everything. A bad byte, or output that does not fit, returns -1.
    const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // Converting part of the text counts as failure too, so a caller never gets half a name.
    if (result == static_cast<size_t>(-1) || inLeft != 0) return {};
    return QByteArray(out.data(), static_cast<qsizetype>(out.size() - outLeft));
}

}  // namespace

QString fromShiftJis(const QByteArray& name) {
    const QByteArray utf8 = convert("UTF-8", "CP932", name);
    // Empty output from non-empty input means the conversion failed, so the raw bytes are shown
    // one character per byte. Empty input gives an empty string.
    return utf8.isEmpty() && !name.isEmpty() ? QString::fromLatin1(name) : QString::fromUtf8(utf8);
}

QByteArray toShiftJis(const QString& name) {
    const QByteArray sjis = convert("CP932", "UTF-8", name.toUtf8());
    // When conversion fails, the UTF-8 bytes are passed on unchanged. findMotion then compares
    // those bytes directly.
    return sjis.isEmpty() ? name.toUtf8() : sjis;
}

// This passes itself as the context, so the static receive can reach this object's subject and
// counter. The destructor removes the handler again.
EngineMessages::EngineMessages() { _SetMessageHandler(&EngineMessages::receive, this); }

EngineMessages::~EngineMessages() { _SetMessageHandler(nullptr, nullptr); }

void EngineMessages::setSubject(const QString& file) { subject_ = file; }

void EngineMessages::receive(const char* caption, const char* text, void* context) {
    auto* self = static_cast<EngineMessages*>(context);
    // Every message is counted, whatever its caption. runConvert compares this count before and
    // after a write to detect failure.
    ++self->count_;
    const QString message = QString::fromUtf8(text ? text : "");
    // The engine's step messages come with a caption of their own besides "エラー".
    const QString captionText = QString::fromUtf8(caption ? caption : "");
    report(self->subject_, captionText.isEmpty() || captionText == QStringLiteral("エラー")
                               ? message
                               : captionText + QStringLiteral(": ") + message);
}

int loadFigure(const QString& path, FileType type) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        report(path, QStringLiteral("no such file"));
        return -1;
    }
    const QByteArray file = enginePath(path);
    // The ROK file a model names is looked up in the current folder.
    QDir::setCurrent(info.absolutePath());
    // Every type other than P3D is loaded as HML. loadInput passes the model's own type here, and
    // runConvert allows only HML or P3D.
    const int object = type == FileType::P3D ? _LoadObject(file.constData())
                                             : _LoadHML(file.constData());
    if (object < 0) report(path, QStringLiteral("cannot read this %1 file").arg(fileTypeName(type)));
    return object;
}

int loadInput(const QString& path, FileType type, const QString& modelPath,
              EngineMessages& messages) {
    if (type == FileType::P3D || type == FileType::HML) {
        messages.setSubject(path);
        return loadFigure(path, type);
    }
    // Taken before the model's load changes the current folder.
    const QByteArray file = enginePath(path);
    // The input file is checked before the model is loaded, so a missing pose or motion file is
    // reported without loading anything.
    if (!QFileInfo(path).isFile()) {
        report(path, QStringLiteral("no such file"));
        return -1;
    }
    // Messages from loading the model name the model file. Messages from reading the list then
    // name the input file.
    messages.setSubject(modelPath);
    const int object = loadFigure(modelPath, fileTypeOf(modelPath));
    if (object < 0) return -1;
    messages.setSubject(path);
    const bool poses = type == FileType::HPS;
    // Only the list being replaced is emptied. The model's motions stay when poses are read, and
    // its poses stay when motions are read.
    if (poses) {
        clearPoses(object);
    } else {
        clearMotions(object);
    }
    const int read = poses ? _LoadHPS(object, file.constData()) : _LoadMOV(object, file.constData());
    // _LoadHPS and _LoadMOV return zero when they cannot read the file.
    if (!read) {
        report(path, QStringLiteral("cannot read this %1 file").arg(fileTypeName(type)));
        return -1;
    }
    return object;
}

namespace {
template <class NameAt>
QList<QByteArray> names(NameAt nameAt) {
    QList<QByteArray> result;
    char buffer[64];
    // Names are fetched by index until the engine returns false. The length is capped at 63 bytes,
    // so a name without a terminator within the buffer stops there.
    for (int n = 0; nameAt(n, buffer); ++n) result.append(QByteArray(buffer, qstrnlen(buffer, 63)));
    return result;
}
}  // namespace

QList<QByteArray> poseNames(int object) {
    return names([object](int n, char* b) { return _GetHumanPauseListName(object, n, b) != 0; });
}

QList<QByteArray> motionNames(int object) {
    return names([object](int n, char* b) { return _GetHumanMoveListName(object, n, b) != 0; });
}

QByteArray findMotion(int object, const QString& name) {
    const QList<QByteArray> motions = motionNames(object);
    // The Shift-JIS form is tried first. The raw UTF-8 bytes come second, for names stored that
    // way or names that do not convert. The engine's own bytes are returned.
    const QByteArray sjis = toShiftJis(name);
    for (const QByteArray& m : motions)
        if (m == sjis) return m;
    const QByteArray bytes = name.toUtf8();
    for (const QByteArray& m : motions)
        if (m == bytes) return m;
    return {};
}

void clearPoses(int object) {
    char buffer[64];
    // The name at index 0 is deleted until none is left. The loop also stops if a delete fails, so
    // it cannot spin on a name that stays.
    while (_GetHumanPauseListName(object, 0, buffer) && _DeleteHumanPauseListName(object, buffer)) {
    }
}

void clearMotions(int object) {
    char buffer[64];
    while (_GetHumanMoveListName(object, 0, buffer) && _DeleteHumanMoveListName(object, buffer)) {
    }
}

}  // namespace velquist::cli

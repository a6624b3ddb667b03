/*
 * Tells file kinds apart by the text after the last dot. Gives a chosen name the suffix of its
 * dialog filter. Turns paths into absolute file-system bytes and makes a file's folder the current
 * one.
 */
#include "editor/file_types.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace velquist {

FileType FileTypeOf(const QByteArray& path) {
    const qsizetype dot = path.lastIndexOf('.');
    if (dot < 0) return FileType::None;
    const QByteArray ext = path.mid(dot + 1).toLower();
    if (ext.size() != 3) return FileType::None;
    if (ext == "p3d") return FileType::Scene;
    if (ext == "rok") return FileType::Mesh;
    if (ext == "hml") return FileType::Model;
    if (ext == "hps") return FileType::Poses;
    if (ext == "mov" || ext == "hmv") return FileType::Motions;
    return FileType::None;
}

ExportType ExportTypeOf(const QByteArray& path) {
    const qsizetype dot = path.lastIndexOf('.');
    // A dot before the last slash belongs to a folder: "out.d/pose" has no suffix.
    if (dot < 0 || path.indexOf('/', dot) >= 0) return ExportType::None;
    const QByteArray ext = path.mid(dot + 1).toLower();
    if (ext == "glb" || ext == "gltf") return ExportType::Gltf;
    if (ext == "bvh") return ExportType::Bvh;
    return ExportType::None;
}

QString withFilterSuffix(const QString& name, const QString& filter) {
    // Only the file name part is checked, so a dot in a folder name does not count as a suffix.
    if (QFileInfo(name).fileName().contains(QLatin1Char('.'))) return name;
    const qsizetype star = filter.lastIndexOf(QLatin1String("*."));
    if (star < 0) return name;
    // For "(*.hps)" this gives ".hps)", cut at ")" to ".hps"; with "(*.hps *.txt)" the last
    // pattern, ".txt", is used.
    QString suffix = filter.mid(star + 1);
    const qsizetype end = suffix.indexOf(QRegularExpression(QStringLiteral("[ );]")));
    if (end >= 0) suffix.truncate(end);
    return name + suffix;
}

QByteArray absolutePath(const QByteArray& path) {
    // An empty path is returned as is.
    if (path.isEmpty()) return path;
    return QFile::encodeName(QFileInfo(QFile::decodeName(path)).absoluteFilePath());
}

void enterFolderOf(const QByteArray& path) {
    const QString folder = QFileInfo(QFile::decodeName(path)).absolutePath();
    QDir::setCurrent(folder);
}

}  // namespace velquist

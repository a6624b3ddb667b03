#pragma once
// The kinds of file the editor opens and saves, told apart by the name's extension alone.
#include <QByteArray>
#include <QString>

namespace velquist {

enum class FileType { None, Scene, Mesh, Model, Poses, Motions };

// The type by the text after the last '.': exactly three characters, any case: "p3d" scene,
// "rok" mesh, "hml" model, "hps" poses, "mov" or "hmv" motions; anything else none.
FileType FileTypeOf(const QByteArray& path);

// Files the figure is exported to for other programs; the editor never opens them.
enum class ExportType { None, Gltf, Bvh };

// The export by the suffix, any case: "glb" or "gltf" glTF, "bvh" BVH; anything else none.
ExportType ExportTypeOf(const QByteArray& path);

// A file name without a suffix gets the one of the dialog filter it was chosen under
// ("HPSファイル（ポーズ） (*.hps)" gives ".hps"); a name with one is kept.
QString withFilterSuffix(const QString& name, const QString& filter);

// The path made absolute (a relative one against the current folder), as file-system bytes.
QByteArray absolutePath(const QByteArray& path);

// Makes the folder holding the (absolute) path the current folder.
void enterFolderOf(const QByteArray& path);

}  // namespace velquist

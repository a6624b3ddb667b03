#pragma once
// Generated meshes for the benchmark programs, in 20 groups of rows, written into a scratch
// folder as a ROK file and as an OBJ file of the same mesh: a bumpy grid of quads (a low sine
// height field, so smoothing averages real normals and no edge reaches a 60 degree crease) and
// a torus of quads (a closed smooth surface whose normals point every way).
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace zovrik::bench {

inline constexpr int kGridGroups = 20;
// Height field: bumps of this amplitude and wavelength (in grid cells); the steepest face
// tilts by about 12 degrees, far below the crease angle.
inline constexpr double kBumpHeight = 0.4;
inline constexpr double kBumpWavelength = 12.0;

// A scratch folder under the system's temporary folder, named after the program, made on
// first use and removed with everything in it when the object goes. A folder that cannot be
// made ends the program.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string program) : program_(std::move(program)) {}
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        if (path_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() {
        if (path_.empty()) {
            std::string pattern =
                (std::filesystem::temp_directory_path() / (program_ + "_XXXXXX")).string();
            if (!::mkdtemp(pattern.data())) {
                std::perror((program_ + ": mkdtemp").c_str());
                std::exit(1);
            }
            path_ = pattern;
        }
        return path_;
    }

private:
    std::string program_;
    std::filesystem::path path_;
};

// A quad surface written by writeGrid or writeTorus: its size and the two files. A torus
// closes both ways, so its last row and column of points are its first ones.
struct GridMesh {
    int rows = 0;
    int columns = 0;
    bool closed = false;
    int quads() const { return rows * columns; }
    int points() const { return closed ? rows * columns : (rows + 1) * (columns + 1); }
    std::string rokPath;
    std::string objPath;
};

// The file coordinates of grid point (row, column), written with the same text into both
// files.
inline std::string gridPointText(int row, int column) {
    const double x = column;
    const double y = row;
    const double k = 2 * std::numbers::pi / kBumpWavelength;
    // The phase keeps the rows of points off the zero lines, so that no row lies flat.
    const double z = kBumpHeight * std::sin(k * x) * std::sin(k * y + 0.7);
    char text[96];
    std::snprintf(text, sizeof text, "%.6f %.6f %.6f", x, y, z);
    return text;
}

// Writes mesh (rows × columns quads, open or closed) into folder as <stem>.rok and <stem>.obj,
// with pointText(row, column) giving each point's coordinates. Points run row by row; each
// group is rows / 20 rows of quads (a point takes the group of the quad row above it, the last
// row of points of an open surface the last group; fewer than 20 rows give a group per row).
// In the ROK file every edge is listed once, in the order the faces first use it, and each
// face lists its four edges round the quad, so its corners come out as (r, c), (r, c + 1),
// (r + 1, c + 1), (r + 1, c), the order the OBJ faces name them.
template <class PointText>
void writeQuadSurface(const std::filesystem::path& folder, const std::string& stem,
                      GridMesh& mesh, PointText pointText) {
    const int rows = mesh.rows;
    const int columns = mesh.columns;
    mesh.rokPath = (folder / (stem + ".rok")).string();
    mesh.objPath = (folder / (stem + ".obj")).string();
    const int rowsPerGroup = std::max(1, rows / kGridGroups);
    auto groupOfRow = [&](int row) { return std::min(row / rowsPerGroup, kGridGroups - 1); };
    // Rows and columns of distinct points, and of edge slots in each direction.
    const int pointRows = mesh.closed ? rows : rows + 1;
    const int pointColumns = mesh.closed ? columns : columns + 1;
    auto point = [&](int row, int column) {
        return (row % pointRows) * pointColumns + (column % pointColumns) + 1;
    };

    // Edge numbers (1-based): across[r][c] joins (r, c)-(r, c + 1), down[r][c] joins
    // (r, c)-(r + 1, c).
    const int acrossColumns = columns;
    const int downColumns = pointColumns;
    std::vector<int> across(static_cast<size_t>(pointRows) * acrossColumns, 0);
    std::vector<int> down(static_cast<size_t>(rows) * downColumns, 0);
    auto acrossAt = [&](int r, int c) -> int& {
        return across[size_t(r % pointRows) * acrossColumns + c];
    };
    auto downAt = [&](int r, int c) -> int& { return down[size_t(r) * downColumns + c % downColumns]; };

    std::string rok;
    std::string obj;
    rok.reserve(size_t(mesh.points()) * 48 + size_t(mesh.quads()) * 60);
    obj.reserve(size_t(mesh.points()) * 32 + size_t(mesh.quads()) * 40);
    rok += "ROKU4\n1 0 0 0 0 0 0 0 0 0 0 0 0 0\nPOINT\n";
    char line[160];
    for (int r = 0; r < pointRows; ++r) {
        for (int c = 0; c < pointColumns; ++c) {
            const std::string xyz = pointText(r, c);
            std::snprintf(line, sizeof line, "%d %d 0 0 1 %s\n", point(r, c), groupOfRow(r),
                          xyz.c_str());
            rok += line;
            obj += "v ";
            obj += xyz;
            obj += '\n';
        }
    }

    std::string edges = "LINE0\n";
    std::string faces = "FACE0\n";
    int edgeCount = 0;
    auto addEdge = [&](int& slot, int a, int b, int group) {
        if (slot != 0) return slot;
        slot = ++edgeCount;
        std::snprintf(line, sizeof line, "%d %d %d 0\n", a, b, group);
        edges += line;
        return slot;
    };
    int faceNumber = 0;
    int currentGroup = -1;
    for (int r = 0; r < rows; ++r) {
        const int group = groupOfRow(r);
        if (group != currentGroup) {
            currentGroup = group;
            std::snprintf(line, sizeof line, "g group%d\n", group);
            obj += line;
        }
        for (int c = 0; c < columns; ++c) {
            const int p00 = point(r, c), p01 = point(r, c + 1);
            const int p11 = point(r + 1, c + 1), p10 = point(r + 1, c);
            const int e0 = addEdge(acrossAt(r, c), p00, p01, group);
            const int e1 = addEdge(downAt(r, c + 1), p01, p11, group);
            const int e2 = addEdge(acrossAt(r + 1, c), p11, p10, group);
            const int e3 = addEdge(downAt(r, c), p10, p00, group);
            std::snprintf(line, sizeof line, "4 %d %d %d %d %d %d\n", group % 13, ++faceNumber,
                          e0, e1, e2, e3);
            faces += line;
            std::snprintf(line, sizeof line, "f %d %d %d %d\n", p00, p01, p11, p10);
            obj += line;
        }
    }
    rok += edges;
    rok += faces;
    rok += "END00\nLINE2\n";

    std::ofstream(mesh.rokPath, std::ios::binary).write(rok.data(), std::streamsize(rok.size()));
    std::ofstream(mesh.objPath, std::ios::binary).write(obj.data(), std::streamsize(obj.size()));
}

// Writes a rows × columns bumpy grid (x the column, y the row, z the bump) into folder as
// <stem>.rok and <stem>.obj.
inline GridMesh writeGrid(const std::filesystem::path& folder, const std::string& stem, int rows,
                          int columns) {
    GridMesh mesh;
    mesh.rows = rows;
    mesh.columns = columns;
    writeQuadSurface(folder, stem, mesh, gridPointText);
    return mesh;
}

// Writes a torus of rows × columns quads into folder as <stem>.rok and <stem>.obj: rows round
// the ring, columns round the tube, both radii chosen so that a quad is about one unit square.
// Its smoothed normals point in every direction, so hardly two are equal in single precision:
// the case that costs the normal list's sharing mode the most. Columns must be 8 or more to
// keep the edges between neighbouring quads below a 60 degree crease.
inline GridMesh writeTorus(const std::filesystem::path& folder, const std::string& stem,
                           int rows, int columns) {
    GridMesh mesh;
    mesh.rows = rows;
    mesh.columns = columns;
    mesh.closed = true;
    const double ringRadius = rows / (2 * std::numbers::pi);
    const double tubeRadius = columns / (2 * std::numbers::pi);
    writeQuadSurface(folder, stem, mesh, [&](int row, int column) {
        const double u = 2 * std::numbers::pi * row / rows;
        const double v = 2 * std::numbers::pi * column / columns;
        const double across = ringRadius + tubeRadius * std::cos(v);
        char text[96];
        std::snprintf(text, sizeof text, "%.6f %.6f %.6f", across * std::cos(u),
                      across * std::sin(u), tubeRadius * std::sin(v));
        return std::string(text);
    });
    return mesh;
}

}  // namespace zovrik::bench

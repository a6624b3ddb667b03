/*
 * Converts between XMeshData and the flat byte reply the parsing helper sends. encodeXMesh writes
 * the magic, the five counts and then each table's raw memory in a fixed order; decodeXMesh reads
 * them back in that same order through Reader, which refuses any read that would run past the
 * bytes, and checks the values only once every table is read: finiteness, then the face walk in
 * wellFormedFaces. The field order in the two functions must stay the same.
 */
#include "engine/platform/x_mesh_wire.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace zovrik::platform {
namespace {

constexpr char kMagic[4] = {'Z', 'X', 'M', '1'};

// Copies the objects' memory as it is, so the layout is native; decodeXMesh asserts the struct
// sizes this relies on.
template <typename T>
void put(std::string& out, const T* values, size_t count) {
    out.append(reinterpret_cast<const char*>(values), count * sizeof(T));
}

// Each count is written as a 32-bit value.
void putCount(std::string& out, size_t count) {
    const uint32_t n = static_cast<uint32_t>(count);
    put(out, &n, 1);
}

// Reads the reply front to back; every read first checks that its bytes are there.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    bool count(uint32_t& n) { return take(&n, 1); }

    // Fills values with count items of type T, sizing it only once the bytes are known to be
    // there.
    template <typename T>
    bool items(std::vector<T>& values, uint32_t count) {
        // Computed in 64 bits so the product cannot wrap: 1,000,000 Vec3f need 12,000,000 bytes,
        // and when fewer are left the vector is never resized, so a forged count allocates
        // nothing.
        if (static_cast<uint64_t>(count) * sizeof(T) > rest_.size()) return false;
        values.resize(count);
        return take(values.data(), count);
    }

    bool text(std::string& s) {
        uint32_t length = 0;
        // The length is checked against the remaining bytes before anything is copied.
        if (!count(length) || length > rest_.size()) return false;
        s.assign(rest_.substr(0, length));
        rest_.remove_prefix(length);
        return true;
    }

    size_t left() const { return rest_.size(); }

private:
    template <typename T>
    bool take(T* values, size_t count) {
        const size_t bytes = count * sizeof(T);
        if (bytes > rest_.size()) return false;
        if (bytes) std::memcpy(values, rest_.data(), bytes);
        rest_.remove_prefix(bytes);
        return true;
    }

    std::string_view rest_;
};

bool finite(const Vec3f& v) { return isFinite(v); }
bool finite(const Vec2f& v) { return std::isfinite(v.u) && std::isfinite(v.v); }
bool finite(const ColorRGB& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b);
}

template <typename T>
bool allFinite(const std::vector<T>& values) {
    for (const T& v : values)
        if (!finite(v)) return false;
    return true;
}

// True when faceData holds exactly faces faces with indices inside the tables, then its final 0
// as its last entry.
bool wellFormedFaces(const std::vector<int32_t>& faceData, size_t faces, size_t vertices,
                     size_t normals) {
    size_t at = 0, seen = 0;
    // Trace for [3, v0, n0, v1, n1, v2, n2, 0]: at 0 reads 3 corners, end is 7, the indices are
    // checked, at becomes 7 with one face seen; faceData[7] is 0, so the walk stops and 7 + 1
    // equals the size 8.
    while (at < faceData.size() && faceData[at] != 0) {
        const int32_t corners = faceData[at];
        // Also rejects negative corner counts.
        if (corners < 3) return false;
        const size_t end = at + 1 + 2 * static_cast<size_t>(corners);
        if (end > faceData.size()) return false;
        for (size_t k = at + 1; k < end; k += 2) {
            if (faceData[k] < 0 || static_cast<size_t>(faceData[k]) >= vertices) return false;
            if (faceData[k + 1] < 0 || static_cast<size_t>(faceData[k + 1]) >= normals)
                return false;
        }
        at = end;
        ++seen;
    }
    // Empty faceData leaves at at 0 and fails; a 0 met before the end leaves entries after it and
    // fails too.
    return at + 1 == faceData.size() && seen == faces;
}

}  // namespace

std::string encodeXMesh(const XMeshData& mesh) {
    std::string out(kMagic, sizeof kMagic);
    putCount(out, mesh.vertices.size());
    putCount(out, mesh.normals.size());
    putCount(out, mesh.faceData.size());
    putCount(out, mesh.faceColors.size());
    putCount(out, mesh.textureNames.size());
    put(out, mesh.vertices.data(), mesh.vertices.size());
    put(out, mesh.uvs.data(), mesh.uvs.size());
    put(out, mesh.normals.data(), mesh.normals.size());
    put(out, mesh.faceData.data(), mesh.faceData.size());
    put(out, mesh.faceColors.data(), mesh.faceColors.size());
    for (const std::string& name : mesh.textureNames) {
        putCount(out, name.size());
        out += name;
    }
    return out;
}

std::optional<XMeshData> decodeXMesh(std::string_view bytes) {
    static_assert(sizeof(Vec3f) == 12 && sizeof(Vec2f) == 8 && sizeof(ColorRGB) == 12);
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    Reader in(bytes.substr(sizeof kMagic));
    uint32_t vertices = 0, normals = 0, faceData = 0, faces = 0, names = 0;
    if (!in.count(vertices) || !in.count(normals) || !in.count(faceData) || !in.count(faces) ||
        !in.count(names))
        return std::nullopt;
    // The mesh builder counts in signed 32 bits.
    constexpr uint32_t kMax = std::numeric_limits<int32_t>::max();
    if (faces == 0 || vertices > kMax || normals > kMax || faceData > kMax || faces > kMax)
        return std::nullopt;

    XMeshData mesh;
    // uvs are read with the vertex count and colours with the face count, so a reply decodes only
    // with one uv pair per vertex and one colour per face.
    if (!in.items(mesh.vertices, vertices) || !in.items(mesh.uvs, vertices) ||
        !in.items(mesh.normals, normals) || !in.items(mesh.faceData, faceData) ||
        !in.items(mesh.faceColors, faces))
        return std::nullopt;
    // Each name takes at least its length's four bytes.
    if (static_cast<uint64_t>(names) * 4 > in.left()) return std::nullopt;
    mesh.textureNames.resize(names);
    for (std::string& name : mesh.textureNames)
        if (!in.text(name)) return std::nullopt;
    if (in.left() != 0) return std::nullopt;

    // NaN or infinity anywhere rejects the whole reply.
    if (!allFinite(mesh.vertices) || !allFinite(mesh.uvs) || !allFinite(mesh.normals) ||
        !allFinite(mesh.faceColors))
        return std::nullopt;
    if (!wellFormedFaces(mesh.faceData, faces, vertices, normals)) return std::nullopt;
    return mesh;
}

}  // namespace zovrik::platform

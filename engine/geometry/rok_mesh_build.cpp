#include "engine/geometry/rok_mesh_build.h"

#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "engine/geometry/normal_smoothing.h"
#include "engine/geometry/rok_reader.h"
#include "engine/platform/message_box.h"

namespace zovrik {
namespace {

using platform::Vec3f;

// A face's corner ring is usable when it has 3 or 4 corners, all of them points of the table.
bool usableRing(const TRokData& data, const TFace& f) {
    if (f.edgeCount < 3 || f.edgeCount > 4) return false;
    const int points = static_cast<int>(data.points.size());
    for (int j = 0; j < f.edgeCount; ++j)
        if (f.points[j] < 0 || f.points[j] >= points) return false;
    return true;
}

bool groupTakesPart(const std::optional<GroupMask>& mask, int32_t group) {
    if (!mask) return true;
    return group >= 0 && static_cast<size_t>(group) < mask->size() && (*mask)[group] != 0;
}

// Stored (a, b, c) to the output triple (a, c, b).
Vec3f outputCoordinates(const Vector& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.z), static_cast<float>(v.y)};
}

// The tables of one build: output vertices, face data, which faces take part and their
// colours. All are sized before emitting, so emitting never reallocates.
class MeshTables {
public:
    explicit MeshTables(TRokData& data) : data_(data) {}

    // Everything but the face data.
    bool allocate() {
        const size_t faces = data_.faces.size();
        try {
            vertices_.reserve(data_.points.size());
            takingPart_.assign(faces, 0);
            colours_.reserve(faces);
        } catch (const std::bad_alloc&) {
            return false;
        }
        // Each build numbers its vertices afresh, points read without coordinates included.
        for (TPoint3D& p : data_.points) p.vertex = -1;
        return true;
    }

    bool allocateFaceData() {
        try {
            // Front and back face: 2 × (1 + 2 × 4) entries, and the final 0.
            faceData_.reserve(18 * data_.faces.size() + 2);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    std::vector<uint8_t>& takingPart() { return takingPart_; }

    // The front face of ROK face f; its back face follows with beginBackFace.
    void beginFrontFace(int f) {
        const TFace& face = data_.faces[f];
        takingPart_[f] = 1;
        colours_.push_back(face.color);
        faceData_.push_back(face.edgeCount);
    }
    void beginBackFace(int corners) { faceData_.push_back(corners); }

    void addCorner(int point, int32_t normal) {
        TPoint3D& p = data_.points[point];
        if (p.vertex < 0) {
            p.vertex = static_cast<int32_t>(vertices_.size());
            vertices_.push_back(outputCoordinates(p.position));
        }
        faceData_.push_back(p.vertex);
        faceData_.push_back(normal);
    }

    // Orients the geometry, adds it to mesh in one call and colours the new faces, two per
    // taking-part face in face order.
    bool handOver(platform::MeshBuilder& mesh) {
        faceData_.push_back(0);
        const std::span<Vec3f> normals = data_.normList.normals();
        if (data_.axis >= 2 && data_.axis <= 24) {
            for (Vec3f& v : vertices_) OrientVector(data_.axis, v);
            for (Vec3f& n : normals) OrientVector(data_.axis, n);
        }
        // The mesh should be empty; if it is not, the new faces start after its old ones.
        const int firstFace = mesh.faceCount();
        if (!mesh.addFaces(vertices_, normals, faceData_)) return false;
        if (mesh.faceCount() > 0) colour(mesh, firstFace);
        return true;
    }

private:
    void colour(platform::MeshBuilder& mesh, int firstFace) {
        const platform::FaceArray faces = mesh.getFaces();
        const std::vector<uint32_t>& palette = data_.palette;
        int meshFace = firstFace;
        for (const int32_t index : colours_) {
            // An index outside the palette gets entry 0.
            const uint32_t c = index >= 0 && static_cast<size_t>(index) < palette.size()
                                   ? palette[index]
                                   : (palette.empty() ? kDefaultPalette[0] : palette[0]);
            const float red = static_cast<float>(c & 255) / 255;
            const float green = static_cast<float>((c >> 8) & 255) / 255;
            const float blue = static_cast<float>((c >> 16) & 255) / 255;
            faces.getElement(meshFace++).setColorRGB(red, green, blue);
            faces.getElement(meshFace++).setColorRGB(red, green, blue);
        }
    }

    TRokData& data_;
    LargeTable<Vec3f> vertices_;
    LargeTable<int32_t> faceData_;
    std::vector<uint8_t> takingPart_;
    LargeTable<int32_t> colours_;  // palette index per emitted ROK face, in face order
};

// A build that may use up its data: the whole-object import empties the TRokData after the
// build anyway, so it lets each table go as soon as the build is done with it and the
// tables do not all sit beside the finished mesh. Per-group builds keep everything.
enum class Tables { kKeep, kUseUp };

void releaseEdges(TRokData& data) { TLineList().swap(data.edges); }

void releasePointsAndFaces(TRokData& data) {
    TPoint3DList().swap(data.points);
    TFaceList().swap(data.faces);
}

// The normal list's capacity: perFace entries per face, refused past 32 bits.
bool normalCapacity(const TRokData& data, int perFace, int& capacity) {
    const int64_t wanted = static_cast<int64_t>(data.faces.size()) * perFace;
    if (wanted > std::numeric_limits<int32_t>::max()) return false;
    capacity = static_cast<int>(wanted);
    return true;
}

int buildFlat(TRokData& data, platform::MeshBuilder& mesh, bool optimise,
              std::optional<GroupMask> groupMask, Tables tables);
int buildSmooth(TRokData& data, platform::MeshBuilder& mesh, bool optimise, bool removeFaces,
                double creaseCosine, std::optional<GroupMask> groupMask, Tables tables);

int buildChosen(TRokData& data, platform::MeshBuilder& mesh, bool optimise, bool removeFaces,
                bool smoothing, double creaseCosine, std::optional<GroupMask> groupMask,
                Tables tables) {
    if (smoothing && creaseCosine != 0.0) {
        const int ok =
            buildSmooth(data, mesh, optimise, removeFaces, creaseCosine, groupMask, tables);
        if (!ok) showError("makeFlatPlane Error");
        return ok;
    }
    const int ok = buildFlat(data, mesh, optimise, groupMask, tables);
    if (!ok) showError("makeSmoothPlane Error");
    return ok;
}

int buildFlat(TRokData& data, platform::MeshBuilder& mesh, bool optimise,
              std::optional<GroupMask> groupMask, Tables use) {
    if (data.faces.empty() || data.points.empty()) return 0;
    MeshTables tables(data);
    int capacity = 0;
    if (!tables.allocate() || !tables.allocateFaceData() || !normalCapacity(data, 2, capacity))
        return 0;
    if (!data.normList.Init(capacity, optimise ? 1 : 0)) return 0;
    if (use == Tables::kUseUp) releaseEdges(data);

    for (size_t f = 0; f < data.faces.size(); ++f) {
        const TFace& face = data.faces[f];
        Vector normal;
        if (!RokFaceNormal(data, static_cast<int>(f), normal) || !groupTakesPart(groupMask, face.group))
            continue;
        const int n = face.edgeCount;
        tables.beginFrontFace(static_cast<int>(f));
        const int32_t front = data.normList.AddNormal(normal);
        for (int j = n - 1; j >= 0; --j) tables.addCorner(face.points[j], front);
        tables.beginBackFace(n);
        const int32_t back = data.normList.AddNormal(-normal);
        for (int j = 0; j < n; ++j) tables.addCorner(face.points[j], back);
    }
    if (use == Tables::kUseUp) releasePointsAndFaces(data);
    const bool ok = tables.handOver(mesh);
    data.normList.Clear();
    return ok ? 1 : 0;
}

int buildSmooth(TRokData& data, platform::MeshBuilder& mesh, bool optimise, bool removeFaces,
                double creaseCosine, std::optional<GroupMask> groupMask, Tables use) {
    if (data.faces.empty() || data.points.empty()) return 0;
    MeshTables tables(data);
    int capacity = 0;
    // Each corner's front and back entries, in the order the faces are emitted: 2 per corner.
    LargeTable<int32_t> cornerNormals;
    auto reserveCornerNormals = [&] {
        try {
            cornerNormals.reserve(8 * data.faces.size());
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    };
    if (!PrepareNormalSlots(data) || !tables.allocate() || !normalCapacity(data, 8, capacity) ||
        !reserveCornerNormals()) {
        showError("Can not get New");
        return 0;
    }
    if (!data.normList.Init(capacity, optimise ? 1 : 0)) {
        showError("Can not get New");
        return 0;
    }

    std::vector<uint8_t>& takingPart = tables.takingPart();
    const int faceCount = static_cast<int>(data.faces.size());
    int threeFaceEdges = 0;
    if (!removeFaces) {
        for (int f = 0; f < faceCount; ++f) {
            Vector normal;
            if (!RokFaceNormal(data, f, normal) || !groupTakesPart(groupMask, data.faces[f].group))
                continue;
            takingPart[f] = 1;
            FillNormalSlots(data, f, normal);
        }
        threeFaceEdges = HasThreeFaceEdges(data, takingPart);
    } else {
        for (int f = 0; f < faceCount; ++f) {
            Vector normal;
            takingPart[f] =
                RokFaceNormal(data, f, normal) && groupTakesPart(groupMask, data.faces[f].group);
        }
        threeFaceEdges = RemoveEnclosedFaces(data, takingPart);
        for (int f = 0; f < faceCount; ++f) {
            Vector normal;
            if (takingPart[f] && RokFaceNormal(data, f, normal)) FillNormalSlots(data, f, normal);
        }
    }
    if (use == Tables::kUseUp) releaseEdges(data);

    // The corners' normals first, face by face in emitting order: the front corners, then the
    // back corners, each back entry read as soon as its face's fronts are known, since a
    // later walk may hand a corner another one. Only then the face data, so that the slots
    // and the face data are never held at once.
    for (int f = 0; f < faceCount; ++f) {
        if (!takingPart[f]) continue;
        const TFace& face = data.faces[f];
        const int n = face.edgeCount;
        for (int j = n - 1; j >= 0; --j)
            cornerNormals.push_back(FrontNormalIndex(data, face.points[j], f, creaseCosine));
        for (int j = 0; j < n; ++j)
            cornerNormals.push_back(BackNormalIndex(data, face.points[j], f));
    }
    // The next smoothed build prepares the slots again.
    ReleaseSmoothingTables(data);
    if (!tables.allocateFaceData()) {
        data.normList.Clear();
        showError("Can not get New");
        return 0;
    }
    const int32_t* normal = cornerNormals.data();
    for (int f = 0; f < faceCount; ++f) {
        if (!takingPart[f]) continue;
        const TFace& face = data.faces[f];
        const int n = face.edgeCount;
        tables.beginFrontFace(f);
        for (int j = n - 1; j >= 0; --j) tables.addCorner(face.points[j], *normal++);
        tables.beginBackFace(n);
        for (int j = 0; j < n; ++j) tables.addCorner(face.points[j], *normal++);
    }
    LargeTable<int32_t>().swap(cornerNormals);
    if (use == Tables::kUseUp) releasePointsAndFaces(data);
    const bool ok = tables.handOver(mesh);
    data.normList.Clear();
    if (!ok) return 0;
    if (!groupMask && threeFaceEdges)
        showError("1線に3面以上の面が集まっています。\nスムージングが正常に行えない可能性があります。");
    return 1;
}

}  // namespace

int BuildRokMesh(TRokData& data, const char* fileName, platform::MeshBuilder& mesh,
                 bool optimise, bool removeFaces, bool smoothing, double creaseCosine) {
    if (!ReadRok(data, fileName)) return 0;
    const int ok = buildChosen(data, mesh, optimise, removeFaces, smoothing, creaseCosine,
                               std::nullopt, Tables::kUseUp);
    ResetRokData(data);
    return ok;
}

int BuildRokGroupMesh(TRokData& data, platform::MeshBuilder& mesh, bool optimise,
                      bool removeFaces, bool smoothing, double creaseCosine, GroupMask groupMask) {
    const int ok = buildChosen(data, mesh, optimise, removeFaces, smoothing, creaseCosine,
                               groupMask, Tables::kKeep);
    if (!ok) ResetRokData(data);
    return ok;
}

int BuildFlatMesh(TRokData& data, platform::MeshBuilder& mesh, bool optimise,
                  std::optional<GroupMask> groupMask) {
    return buildFlat(data, mesh, optimise, groupMask, Tables::kKeep);
}

int BuildSmoothMesh(TRokData& data, platform::MeshBuilder& mesh, bool optimise,
                    bool removeFaces, double creaseCosine, std::optional<GroupMask> groupMask) {
    return buildSmooth(data, mesh, optimise, removeFaces, creaseCosine, groupMask, Tables::kKeep);
}

bool RokFaceNormal(const TRokData& data, int face, Vector& normal) {
    if (face < 0 || face >= static_cast<int>(data.faces.size())) return false;
    const TFace& f = data.faces[face];
    if (!usableRing(data, f)) return false;
    auto at = [&](int j) -> Vector { return data.points[f.points[j]].position; };
    Vector u, v;
    if (f.edgeCount >= 4) {
        u = at(2) - at(0);
        v = at(3) - at(1);
    } else {
        u = at(1) - at(0);
        v = at(2) - at(1);
    }
    const Vector w = cross(u, v);
    const Real len = length(w);
    // Coordinates of inf or nan from a file give no direction either.
    if (len == 0 || !std::isfinite(static_cast<double>(len))) return false;
    normal = w / len;
    return true;
}

void OrientVector(int axis, Vec3f& v) {
    const float x = v.x, y = v.y, z = v.z;
    switch (axis) {
        case 2: v = {-z, y, x}; break;
        case 3: v = {-x, y, -z}; break;
        case 4: v = {z, y, -x}; break;
        case 5: v = {-y, x, z}; break;
        case 6: v = {-z, x, -y}; break;
        case 7: v = {y, x, -z}; break;
        case 8: v = {z, x, y}; break;
        case 9: v = {-x, -y, z}; break;
        case 10: v = {-z, -y, -x}; break;
        case 11: v = {x, -y, -z}; break;
        case 12: v = {z, -y, x}; break;
        case 13: v = {y, -x, z}; break;
        case 14: v = {-z, -x, y}; break;
        case 15: v = {-y, -x, -z}; break;
        case 16: v = {z, -x, -y}; break;
        case 17: v = {x, z, -y}; break;
        case 18: v = {y, z, x}; break;
        case 19: v = {-x, z, y}; break;
        case 20: v = {-y, z, -x}; break;
        case 21: v = {x, -z, y}; break;
        case 22: v = {-y, -z, x}; break;
        case 23: v = {-x, -z, -y}; break;
        case 24: v = {y, -z, -x}; break;
        default: break;  // 1 and any other code: unchanged
    }
}

}  // namespace zovrik

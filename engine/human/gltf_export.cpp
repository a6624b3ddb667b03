/*
 * Builds a glTF model of a human figure and writes it as one .glb file, or as a .gltf file with a
 * .bin beside it. WriteGLTF first has InterchangeSkeleton describe the model, then GltfBuilder
 * fills one tinygltf model in a fixed order: nodes with their part meshes, one animation per
 * playable motion, then one single-key animation per named pose. All binary data goes into one
 * buffer, with each accessor on its own 4-byte-aligned view. All names go through one UniqueNames
 * pool, so whichever is taken first keeps its name. The finished model is written through
 * SafeSave, either streamed straight to the binary file or as JSON whose buffer entry is edited to
 * name the .bin.
 */
#include "engine/human/gltf_export.h"

#include <tiny_gltf.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <unordered_map>

#include "engine/base/safe_save.h"
#include "engine/base/text_encoding.h"
#include "engine/human/interchange_skeleton.h"
#include "engine/human/motion_sampling.h"
#include "engine/platform/mesh_builder.h"

namespace zovrik {

namespace {

// Both component types are 4 bytes wide, which the byte count in addAccessor relies on.
constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;
constexpr int kUnsignedInt = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;

// An ostream onto a stdio file, so tinygltf writes straight into the safe save's file.
class FileStreamBuffer : public std::streambuf {
public:
    // Holds the file without closing it; the file must stay open as long as the stream that uses
    // this buffer.
    explicit FileStreamBuffer(std::FILE* file) : file_(file) {}

protected:
    // No put area is set, so every single character lands here. An eof argument is only a flush
    // request and reports success; a failed fputc returns eof, which marks the ostream bad.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        return std::fputc(c, file_) == EOF ? traits_type::eof() : c;
    }
    // Bulk writes go straight to fwrite; a short count tells the ostream the write failed.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<size_t>(n), file_));
    }

private:
    std::FILE* file_;
};

std::vector<double> xyz(const Vector& v) {
    return {static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)};
}
// glTF quaternions are x, y, z, w.
std::vector<double> xyzw(const Rotation& q) {
    return {static_cast<double>(q.x), static_cast<double>(q.y), static_cast<double>(q.z),
            static_cast<double>(q.w)};
}

// Face colours are shown as given on the screen: sRGB. glTF's colour factors are linear.
double linearFromSrgb(float c) {
    // Input is clamped to 0..1 first. For example, 0.5 gives ((0.5 + 0.055) / 1.055)^2.4 ≈ 0.214,
    // while 0.04 stays on the linear segment as 0.04 / 12.92 ≈ 0.0031.
    const double s = std::clamp(static_cast<double>(c), 0.0, 1.0);
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

// The triangles of one part in one colour, with the corners they share merged.
struct PrimitiveBuilder {
    std::vector<float> positions;  // x, y, z per vertex (glTF axes, relative to the joint)
    std::vector<float> normals;
    std::vector<uint32_t> indices;
    // addPartMesh clears this map before each mesh, because the corner indices mean something only
    // within one mesh. The values are this builder's own vertex numbers.
    std::unordered_map<uint64_t, uint32_t> corners;  // (vertex, normal) of the current mesh

    // Returns the output vertex for a corner. Position and normal are appended only the first time
    // the corner's (vertex, normal) pair is seen in the current mesh.
    uint32_t vertexFor(const platform::MeshBuilder& mesh, const platform::Corner& c,
                       const Vector& joint) {
        // The vertex index goes in the high 32 bits and the normal index in the low 32; vertex 5
        // with normal 2 gives 0x0000000500000002.
        const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(c.vertex)) << 32) |
                             static_cast<uint32_t>(c.normal);
        // A new corner's number is the vertex count before appending, since positions holds three
        // floats per vertex; an existing one keeps its first number.
        auto [it, added] = corners.try_emplace(key, static_cast<uint32_t>(positions.size() / 3));
        if (!added) return it->second;
        // The mesh holds the platform's (x, z, y) of the engine's (x, y, z).
        const platform::Vec3f& p = mesh.vertices()[static_cast<size_t>(c.vertex)];
        // Positions are stored relative to the part's joint because the node's translation already
        // places the joint.
        const Vector onPart = toYUp(Vector{p.x, p.z, p.y} - joint);
        positions.insert(positions.end(), {static_cast<float>(onPart.x),
                                           static_cast<float>(onPart.y),
                                           static_cast<float>(onPart.z)});
        const platform::Vec3f& n = mesh.normals()[static_cast<size_t>(c.normal)];
        Vector normal = toYUp(Vector{n.x, n.z, n.y});
        const Real l = length(normal);
        // A zero-length or non-finite normal becomes straight up, so no NaN reaches the file.
        normal = l > 0 && std::isfinite(static_cast<double>(l)) ? normal / l : Vector{0, 1, 0};
        normals.insert(normals.end(), {static_cast<float>(normal.x), static_cast<float>(normal.y),
                                       static_cast<float>(normal.z)});
        return it->second;
    }
};

class GltfBuilder {
public:
    // Keeps references to figure and skeleton, so both must outlive the builder; the single buffer
    // 0 receives every view.
    GltfBuilder(const TZidezeza3Z& figure, const InterchangeSkeleton& skeleton)
        : figure_(figure), skeleton_(skeleton) {
        model_.asset.version = "2.0";
        model_.asset.generator = "zovrik3d";
        model_.buffers.resize(1);
    }

    // The order matters: animations target node indices made by addNodes, and names taken earlier
    // keep them over later ones. The returned model lives inside the builder.
    tinygltf::Model& build() {
        addNodes();
        addMotions();
        addPoses();
        return model_;
    }

private:
    std::vector<unsigned char>& bin() { return model_.buffers[0].data; }

    int addView(const void* data, size_t bytes, int target) {
        // Every view starts on a 4-byte boundary, as float and 32-bit index accessors need.
        bin().resize((bin().size() + 3) & ~size_t{3}, 0);
        // A buffer of 10 bytes is zero-padded to 12, so this view's byteOffset is 12.
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = bin().size();
        view.byteLength = bytes;
        view.target = target;
        const auto* first = static_cast<const unsigned char*>(data);
        bin().insert(bin().end(), first, first + bytes);
        model_.bufferViews.push_back(std::move(view));
        return static_cast<int>(model_.bufferViews.size()) - 1;
    }

    // An accessor of count elements of type (VEC3, ...) of floats or 32-bit indices, on a view
    // of its own; min and max when given.
    int addAccessor(const void* data, size_t count, int type, int componentType, int target,
                    std::vector<double> min = {}, std::vector<double> max = {}) {
        // The byte length is count × components × 4; for example, 10 VEC3 positions take 120
        // bytes.
        const size_t components = static_cast<size_t>(tinygltf::GetNumComponentsInType(type));
        tinygltf::Accessor accessor;
        accessor.bufferView = addView(data, count * components * 4, target);
        accessor.componentType = componentType;
        accessor.count = count;
        accessor.type = type;
        accessor.minValues = std::move(min);
        accessor.maxValues = std::move(max);
        model_.accessors.push_back(std::move(accessor));
        return static_cast<int>(model_.accessors.size()) - 1;
    }

    // One material per distinct colour, keyed by the exact float triple; a repeated colour returns
    // the index made the first time.
    int materialFor(const platform::ColorRGB& c) {
        const std::array<float, 3> key{c.r, c.g, c.b};
        auto [it, added] = materials_.try_emplace(key, static_cast<int>(model_.materials.size()));
        if (added) {
            tinygltf::Material m;
            char hex[16];
            // The name shows each channel scaled to 0..255 and rounded; for example, (1, 0.5, 0)
            // becomes #FF8000.
            std::snprintf(hex, sizeof hex, "#%02X%02X%02X", channel(c.r), channel(c.g), channel(c.b));
            m.name = names_.take(std::string("colour ") + hex);
            m.pbrMetallicRoughness.baseColorFactor = {linearFromSrgb(c.r), linearFromSrgb(c.g),
                                                      linearFromSrgb(c.b), 1.0};
            m.pbrMetallicRoughness.metallicFactor = 0.0;
            m.pbrMetallicRoughness.roughnessFactor = 1.0;
            model_.materials.push_back(std::move(m));
        }
        return it->second;
    }

    static int channel(float c) {
        return static_cast<int>(std::lround(std::clamp(static_cast<double>(c), 0.0, 1.0) * 255));
    }

    // The part's meshes as one glTF mesh, or -1 when it carries no faces.
    int addPartMesh(int k, const std::string& nodeName) {
        const THumanModel& model = figure_.model;
        const THumanPart& part = model.part(k);
        // std::map keeps the primitives in material index order, which fixes their order in the
        // file.
        std::map<int, PrimitiveBuilder> primitives;  // by material
        // A mesh that several of the part's groups point to is exported only once.
        std::vector<const platform::MeshBuilder*> seen;
        for (int g : part.groups) {
            const platform::MeshBuilder* mesh = model.groupMeshes().mesh(g);
            if (!mesh || std::find(seen.begin(), seen.end(), mesh) != seen.end()) continue;
            seen.push_back(mesh);
            for (auto& [material, primitive] : primitives) primitive.corners.clear();
            const auto& offsets = mesh->faceOffsets();
            const auto& corners = mesh->corners();
            for (int f = 0; f < mesh->faceCount(); ++f) {
                const uint32_t first = offsets[static_cast<size_t>(f)];
                const uint32_t end = offsets[static_cast<size_t>(f) + 1];
                // A face with fewer than three corners adds no triangle.
                if (end - first < 3) continue;
                // The face's colour picks the material, and with it the primitive its triangles
                // join.
                PrimitiveBuilder& p = primitives[materialFor(mesh->faceColors()[static_cast<size_t>(f)])];
                // Front faces run clockwise on the platform's left-handed screen; glTF's run
                // counter-clockwise: each fan triangle is written the other way round.
                const uint32_t a = p.vertexFor(*mesh, corners[first], part.joint);
                uint32_t previous = p.vertexFor(*mesh, corners[first + 1], part.joint);
                for (uint32_t c = first + 2; c < end; ++c) {
                    const uint32_t next = p.vertexFor(*mesh, corners[c], part.joint);
                    // A fan over corners c0, c1, c2, c3 gives the triangles (c0, c2, c1) and (c0,
                    // c3, c2).
                    p.indices.insert(p.indices.end(), {a, next, previous});
                    previous = next;
                }
            }
        }
        // A part without faces gets no mesh, and its node stays a bare joint.
        if (primitives.empty()) return -1;
        tinygltf::Mesh gltfMesh;
        gltfMesh.name = names_.take(nodeName + " mesh");
        for (auto& [material, p] : primitives) {
            const size_t vertices = p.positions.size() / 3;
            // Each primitive's POSITION accessor carries its own per-axis bounds, taken over all
            // of its vertices.
            std::vector<double> min(3, std::numeric_limits<double>::infinity());
            std::vector<double> max(3, -std::numeric_limits<double>::infinity());
            for (size_t i = 0; i < p.positions.size(); ++i) {
                min[i % 3] = std::min(min[i % 3], static_cast<double>(p.positions[i]));
                max[i % 3] = std::max(max[i % 3], static_cast<double>(p.positions[i]));
            }
            tinygltf::Primitive primitive;
            primitive.mode = TINYGLTF_MODE_TRIANGLES;
            primitive.material = material;
            primitive.attributes["POSITION"] =
                addAccessor(p.positions.data(), vertices, TINYGLTF_TYPE_VEC3, kFloat,
                            TINYGLTF_TARGET_ARRAY_BUFFER, std::move(min), std::move(max));
            primitive.attributes["NORMAL"] = addAccessor(p.normals.data(), vertices, TINYGLTF_TYPE_VEC3,
                                                         kFloat, TINYGLTF_TARGET_ARRAY_BUFFER);
            primitive.indices = addAccessor(p.indices.data(), p.indices.size(), TINYGLTF_TYPE_SCALAR,
                                            kUnsignedInt, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            gltfMesh.primitives.push_back(std::move(primitive));
            // The part's tables go as soon as they are in the buffer.
            p = PrimitiveBuilder{};
        }
        model_.meshes.push_back(std::move(gltfMesh));
        return static_cast<int>(model_.meshes.size()) - 1;
    }

    void addNodes() {
        const int n = skeleton_.count();
        // Node k is skeleton part k, so children, scene roots and animation targets use skeleton
        // indices unchanged.
        model_.nodes.resize(static_cast<size_t>(n));
        std::vector<Rotation> rest;
        skeleton_.restRotations(rest);
        tinygltf::Scene scene;
        // Names the parts have themselves come first; made-up ones yield to them.
        for (int k = 0; k < n; ++k)
            if (!skeleton_.name(k).empty())
                model_.nodes[static_cast<size_t>(k)].name = names_.take(skeleton_.name(k));
        for (int k = 0; k < n; ++k) {
            tinygltf::Node& node = model_.nodes[static_cast<size_t>(k)];
            // Only parts left unnamed by the first pass are named here, as part<k>; names_.take
            // returns the name the node keeps.
            if (skeleton_.name(k).empty()) node.name = names_.take("part" + std::to_string(k));
            // The node's translation is the joint's offset from its parent, and its rotation is
            // the rest rotation, both turned to y up.
            node.translation = xyz(toYUp(skeleton_.offset(k)));
            node.rotation = xyzw(toYUp(rest[static_cast<size_t>(k)]));
            node.children = skeleton_.children(k);
            // Parts without a parent become the scene's root nodes.
            if (skeleton_.parent(k) < 0) scene.nodes.push_back(k);
        }
        // Meshes are added only after every node has its final name, since each mesh is named
        // after its node.
        for (int k = 0; k < n; ++k)
            model_.nodes[static_cast<size_t>(k)].mesh = addPartMesh(k, model_.nodes[static_cast<size_t>(k)].name);
        // After the parts, so that a part called "figure" keeps its name.
        scene.name = names_.take("figure");
        model_.scenes.push_back(std::move(scene));
        model_.defaultScene = 0;
    }

    // One animation from samples: a rotation channel per part, a translation channel per root.
    void addAnimation(const std::string& name, const MotionSamples& samples) {
        const int n = skeleton_.count();
        // Times as floats must still increase: a sample that rounds onto its predecessor goes.
        std::vector<size_t> kept;
        std::vector<float> times;
        for (size_t i = 0; i < samples.times.size(); ++i) {
            const float t = static_cast<float>(samples.times[i]);
            if (!times.empty() && !(t > times.back())) continue;
            kept.push_back(i);
            times.push_back(t);
        }
        tinygltf::Animation animation;
        animation.name = names_.take(name);
        // Times only increase, so the first and last entries are the accessor's min and max.
        const int input = addAccessor(times.data(), times.size(), TINYGLTF_TYPE_SCALAR, kFloat, 0,
                                      {times.front()}, {times.back()});
        std::vector<float> values;
        // Each channel gets its own sampler over the shared time accessor, and copies whatever
        // values holds at the moment of the call.
        auto addChannel = [&](int node, const char* path, int type) {
            tinygltf::AnimationSampler sampler;
            sampler.input = input;
            sampler.interpolation = "LINEAR";
            // The output count is times.size(), so values must hold exactly one element per kept
            // time when addChannel is called.
            sampler.output = addAccessor(values.data(), times.size(), type, kFloat, 0);
            animation.samplers.push_back(std::move(sampler));
            tinygltf::AnimationChannel channel;
            channel.sampler = static_cast<int>(animation.samplers.size()) - 1;
            channel.target_node = node;
            channel.target_path = path;
            animation.channels.push_back(std::move(channel));
        };
        for (int k = 0; k < n; ++k) {
            values.clear();
            for (size_t i : kept) {
                // samples.at(i, n) gives sample i's n part rotations, of which part k's is taken.
                const Rotation q = toYUp(samples.at(i, n)[k]);
                values.insert(values.end(), {static_cast<float>(q.x), static_cast<float>(q.y),
                                             static_cast<float>(q.z), static_cast<float>(q.w)});
            }
            addChannel(k, "rotation", TINYGLTF_TYPE_VEC4);
        }
        for (int k = 0; k < n; ++k) {
            // Only parts without a parent get a translation channel; the others stay fixed at
            // their node translation.
            if (skeleton_.parent(k) >= 0) continue;
            values.clear();
            for (size_t i : kept) {
                // The sampled root position is turned into the root node's translation before the
                // axes are changed.
                const Vector p = toYUp(skeleton_.rootTranslation(k, samples.roots[i]));
                values.insert(values.end(), {static_cast<float>(p.x), static_cast<float>(p.y),
                                             static_cast<float>(p.z)});
            }
            addChannel(k, "translation", TINYGLTF_TYPE_VEC3);
        }
        model_.animations.push_back(std::move(animation));
    }

    void addMotions() {
        MotionSamples samples;
        for (const THumanMoveElement* m = figure_.motions.head(); m; m = m->next.get()) {
            // A motion the engine cannot play (no keys, a period not above 0) has no curve.
            if (!sampleMotionAdaptively(skeleton_, *m, kGltfRotationTolerance,
                                        kGltfTranslationTolerance, samples))
                continue;
            addAnimation(nameOf(m->name, "motion"), samples);
        }
    }

    void addPoses() {
        MotionSamples samples;
        // A pose is an animation of a single key at time 0.
        samples.times = {0.0};
        std::vector<Rotation> local;
        for (const THumanPauseElement* p = figure_.poses.head(); p; p = p->next.get()) {
            // The pose's stored rotations are turned into per-part local rotations for the
            // skeleton.
            skeleton_.poseRotations(p->pose, local);
            samples.rotations = local;
            samples.roots = {p->root};
            addAnimation(nameOf(p->name, "pose"), samples);
        }
    }

    static std::string nameOf(const char* stored, const char* fallback) {
        // Stored names are CP932; an empty result falls back to "motion" or "pose".
        std::string name = cp932ToUtf8(stored);
        return name.empty() ? fallback : name;
    }

    const TZidezeza3Z& figure_;
    const InterchangeSkeleton& skeleton_;
    tinygltf::Model model_;
    UniqueNames names_;
    std::map<std::array<float, 3>, int> materials_;
};

bool endsWithGltf(const std::string& path) {
    // A path shorter than ".gltf" is never treated as one; "Fig.GLTF" matches, "fig.glb" does not.
    if (path.size() < 5) return false;
    std::string suffix = path.substr(path.size() - 5);
    for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return suffix == ".gltf";
}

bool writeJsonWithBin(tinygltf::Model& model, const std::string& path, std::string& failedFile) {
    // "out/fig.gltf" gives binPath "out/fig.bin" and binName "fig.bin", so the .gltf refers to the
    // .bin by a name relative to itself.
    const std::string binPath = path.substr(0, path.size() - 5) + ".bin";
    const size_t slash = binPath.find_last_of('/');
    const std::string binName = slash == std::string::npos ? binPath : binPath.substr(slash + 1);
    // The data is moved out so the JSON is written without it; the buffer entry is filled in by
    // hand below.
    std::vector<unsigned char> data = std::move(model.buffers[0].data);
    model.buffers[0].data.clear();
    // tinygltf writes a stream's buffers inline; the buffer entry is made to name the .bin.
    std::ostringstream json;
    tinygltf::TinyGLTF writer;
    // Written as pretty-printed JSON rather than binary glTF.
    if (!writer.WriteGltfSceneToStream(&model, json, true, false)) {
        failedFile = path;
        return false;
    }
    const std::string text = json.str();
    // The JSON is parsed again only to rewrite buffers[0].
    QJsonDocument document = QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    QJsonObject root = document.object();
    QJsonArray buffers = root.value("buffers").toArray();
    QJsonObject buffer = buffers.at(0).toObject();
    buffer["byteLength"] = static_cast<double>(data.size());
    // The .bin's name is percent-encoded for the uri; for example, "my fig.bin" becomes
    // "my%20fig.bin".
    buffer["uri"] = QString::fromUtf8(QByteArray(binName.data(), static_cast<qsizetype>(binName.size())).toPercentEncoding());
    buffers[0] = buffer;
    root["buffers"] = buffers;
    const QByteArray out = QJsonDocument(root).toJson(QJsonDocument::Indented);

    // The .bin is committed first, so that a failed .bin leaves any old .gltf untouched.
    SafeSave bin(binPath.c_str());
    if (bin.file()) std::fwrite(data.data(), 1, data.size(), bin.file());
    if (!bin.commit()) {
        failedFile = binPath;
        return false;
    }
    SafeSave gltf(path.c_str());
    if (gltf.file()) std::fwrite(out.data(), 1, static_cast<size_t>(out.size()), gltf.file());
    if (!gltf.commit()) {
        failedFile = path;
        return false;
    }
    return true;
}

// Streams the whole model into one binary glTF file; whether the file is kept depends only on the
// commit.
bool writeBinary(const tinygltf::Model& model, const std::string& path, std::string& failedFile) {
    SafeSave save(path.c_str());
    if (save.file()) {
        FileStreamBuffer buffer(save.file());
        std::ostream stream(&buffer);
        tinygltf::TinyGLTF writer;
        writer.WriteGltfSceneToStream(&model, stream, false, true);
        // A failed write leaves the file's error flag set, which the commit refuses.
        stream.flush();
    }
    if (!save.commit()) {
        failedFile = path;
        return false;
    }
    return true;
}

}  // namespace

GltfResult WriteGLTF(const TZidezeza3Z& figure, const char* path, std::string& problem,
                     std::string& failedFile) {
    InterchangeSkeleton skeleton;
    // A skeleton that cannot be described leaves problem set and writes no file.
    if (!skeleton.describe(figure.model, problem)) return GltfResult::kNothingToExport;
    GltfBuilder builder(figure, skeleton);
    // The model is a reference into the builder, which stays alive through the write below;
    // writeJsonWithBin empties its buffer data.
    tinygltf::Model& model = builder.build();
    const std::string target(path);
    const bool written = endsWithGltf(target) ? writeJsonWithBin(model, target, failedFile)
                                              : writeBinary(model, target, failedFile);
    return written ? GltfResult::kWritten : GltfResult::kCannotWrite;
}

}  // namespace zovrik

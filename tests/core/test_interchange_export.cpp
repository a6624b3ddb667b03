// glTF and BVH export of human figures, read back with Assimp and compared with the engine's
// own model and motion evaluation: hierarchy, joint positions, frame counts, and the parts'
// orientations at times between the exported samples. The Khronos validator checks the GLB
// when it is installed (tools/gltf_validator).
#include <iconv.h>
#include <sys/wait.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include "engine/core/engine_state.h"
#include "engine/core/objects.h"
#include "engine/human/human_model.h"
#include "engine/core/zovrik3d.h"
#include "tests/support/message_log.h"
#include "tests/support/test_paths.h"

namespace fs = std::filesystem;
using zovrik::test::ScratchDir;

namespace {

// Two parent_path steps up from the test data folder give the repository root, under which the
// samples folder and the validator tools are looked up.
const fs::path kRepository = fs::path(ZOVRIK_TEST_DATA).parent_path().parent_path();
const fs::path kValidator = kRepository / "tools" / "gltf_validator";

// Converts between encodings with iconv in one call. The output buffer holds four bytes per input
// byte plus four, which covers CP932 to UTF-8, where a character of one or two bytes grows to at
// most three. If iconv stops early on a byte it cannot convert, the result holds only what was
// converted before that byte.
std::string convert(const std::string& text, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    // iconv takes non-const char pointers and moves them forward, so it works on a copy of the
    // input.
    std::string in = text, out(text.size() * 4 + 4, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t srcLeft = in.size(), dstLeft = out.size();
    iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // dstLeft counts the unused bytes, so the string keeps only what iconv wrote. For example, 腰
    // is 2 bytes in CP932: the buffer is 12 bytes, 3 UTF-8 bytes are written, dstLeft ends at 9,
    // and the size becomes 3.
    out.resize(out.size() - dstLeft);
    return out;
}
// The engine hands names over in CP932, while the exported files and Assimp use UTF-8; engineParts
// converts each part name with this.
std::string utf8(const std::string& cp932) { return convert(cp932, "UTF-8", "CP932"); }
// Used to pass a Japanese name into _ModHML in the engine's own encoding.
std::string cp932(const std::string& utf8Text) { return convert(utf8Text, "CP932", "UTF-8"); }

// Reads a whole file as raw bytes. A file that cannot be opened gives an empty string.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// ---- Rotations in the files' y-up axes -------------------------------------------------------

struct Quat {
    // Long double components keep the reference rotations more precise than the file's float
    // values being checked. The defaults give the identity rotation.
    long double w = 1, x = 0, y = 0, z = 0;
};
// Hamilton product. When rotating a vector as q v q*, the product p·q applies q first and then p.
Quat operator*(Quat p, Quat q) {
    return {p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z,
            p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
            p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
            p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w};
}
// Engine model axes (x forward, y left, z up) to y up, +Z forward, +X left.
Quat yUp(Quat q) { return {q.w, q.y, q.z, q.x}; }
// Engine point (x, y, z) becomes (y, z, x). For example, forward (1, 0, 0) becomes +Z (0, 0, 1).
// The quaternion overload above uses the same cyclic swap of the vector part, which is a proper
// rotation.
aiVector3D yUp(long double x, long double y, long double z) {
    return {static_cast<float>(y), static_cast<float>(z), static_cast<float>(x)};
}
// The angle of the turn from a to b, whatever their signs and lengths; from the turn's vector
// part and w by atan2, which stays exact for small angles (acos of a dot product near 1
// would lose them in float rounding).
double degreesBetween(Quat a, aiQuaternion b) {
    // d = conj(a)·b is the turn that takes a to b. atan2(|v|, |w|) does not depend on d's length.
    // Taking |w| makes q and −q count as the same turn. For example, with a the identity and b a
    // 90° turn about y (w = x2 = sin 45°), s = w = 0.7071, atan2 gives 45°, and doubling gives
    // 90°.
    const Quat d = Quat{a.w, -a.x, -a.y, -a.z} * Quat{b.w, b.x, b.y, b.z};
    const long double s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return static_cast<double>(2 * std::atan2(s, std::fabs(d.w)) * 180 / std::numbers::pi_v<long double>);
}

// ---- The engine's figure ---------------------------------------------------------------------

struct EnginePart {
    // Converted from the engine's CP932 by utf8().
    std::string name;  // UTF-8
    int parent = -1;
    // Joint position in the engine's model axes (x forward, y left, z up).
    long double joint[3] = {};
    // The part's standard-pose rotation, in the w, x, y, z order that _GetPart fills.
    Quat standard;
};

// Reads the figure through the C surface. _GetHML returns the part count and the names as
// newline-separated lines, and _GetPart then gives each part's joint, rotation and parent. The
// buffers are sized for up to 1000 parts and 64000 name bytes. This helper returns a vector, so it
// checks with EXPECT: ASSERT can only be used in functions that return void.
std::vector<EnginePart> engineParts(int object) {
    int count = 0;
    std::vector<int> parents(1000), mirrors(1000);
    std::string names(64000, '\0');
    EXPECT_EQ(_GetHML(object, &count, parents.data(), mirrors.data(), names.data(), 64000), 1);
    std::vector<EnginePart> parts(static_cast<size_t>(count));
    // c_str() stops the stream at the first NUL, so the unused zero padding of the buffer is never
    // read as names.
    std::istringstream lines(names.c_str());
    for (int k = 0; k < count; ++k) {
        EnginePart& p = parts[static_cast<size_t>(k)];
        std::string line;
        std::getline(lines, line);
        p.name = utf8(line);
        int groups[4], side;
        long double rotation[4];
        _GetPart(object, k, groups, &side, p.joint, rotation, &p.parent);
        p.standard = {rotation[0], rotation[1], rotation[2], rotation[3]};
    }
    return parts;
}

// Asks for motion names by index until _GetHumanMoveListName returns 0. The names stay in the
// engine's encoding because they are passed back into the engine. They are converted with utf8()
// only to look up GLB animations and to print messages.
std::vector<std::string> motionNames(int object) {
    std::vector<std::string> names;
    char name[64];
    for (int n = 0; _GetHumanMoveListName(object, n, name); ++n) names.emplace_back(name);
    return names;
}

// The engine's world orientation of every part for a pose: (P(root)…P(k)) · (S(root)…S(k)).
std::vector<Quat> worldOrientations(const std::vector<EnginePart>& parts,
                                    const std::vector<long double>& pose) {
    std::vector<Quat> world(parts.size());
    for (size_t k = 0; k < parts.size(); ++k) {
        std::vector<int> chain;  // root first
        for (int a = static_cast<int>(k); a != -1; a = parts[static_cast<size_t>(a)].parent)
            chain.insert(chain.begin(), a);
        Quat poses, standards;
        for (int a : chain) {
            const long double* q = &pose[static_cast<size_t>(a) * 4];
            poses = poses * Quat{q[0], q[1], q[2], q[3]};
            standards = standards * parts[static_cast<size_t>(a)].standard;
        }
        // Converted to y-up so the result can be compared directly with the node rotations Assimp
        // reads.
        world[k] = yUp(poses * standards);
    }
    return world;
}

// ---- The file as Assimp reads it -------------------------------------------------------------

aiQuaternion rotationAt(const aiNodeAnim& channel, double ticks) {
    const aiQuatKey* keys = channel.mRotationKeys;
    const unsigned n = channel.mNumRotationKeys;
    if (n == 1 || ticks <= keys[0].mTime) return keys[0].mValue;
    for (unsigned i = 1; i < n; ++i) {
        if (ticks <= keys[i].mTime) {
            const double u = (ticks - keys[i - 1].mTime) / (keys[i].mTime - keys[i - 1].mTime);
            aiQuaternion q;
            aiQuaternion::Interpolate(q, keys[i - 1].mValue, keys[i].mValue, static_cast<ai_real>(u));
            return q.Normalize();
        }
    }
    return keys[n - 1].mValue;
}

// Same key search as rotationAt, but interpolates linearly between positions.
aiVector3D positionAt(const aiNodeAnim& channel, double ticks) {
    const aiVectorKey* keys = channel.mPositionKeys;
    const unsigned n = channel.mNumPositionKeys;
    if (n == 1 || ticks <= keys[0].mTime) return keys[0].mValue;
    for (unsigned i = 1; i < n; ++i) {
        if (ticks <= keys[i].mTime) {
            const float u = static_cast<float>((ticks - keys[i - 1].mTime) / (keys[i].mTime - keys[i - 1].mTime));
            return keys[i - 1].mValue + (keys[i].mValue - keys[i - 1].mValue) * u;
        }
    }
    return keys[n - 1].mValue;
}

// Returns the first animation whose name matches exactly, or nullptr.
const aiAnimation* animationNamed(const aiScene& scene, const std::string& name) {
    for (unsigned i = 0; i < scene.mNumAnimations; ++i)
        if (name == scene.mAnimations[i]->mName.C_Str()) return scene.mAnimations[i];
    return nullptr;
}

// The world orientations of the parts' nodes at a time: each node's rest rotation, or its
// channel's at the time, composed from the root down.
std::vector<aiQuaternion> fileOrientations(const aiScene& scene, const aiAnimation& animation,
                                           const std::vector<const aiNode*>& nodes, double seconds) {
    // A file that gives zero or fewer ticks per second is read as one tick a second. For example,
    // 0.5 s at 30 ticks a second is 15 ticks.
    const double ticks = seconds * (animation.mTicksPerSecond > 0 ? animation.mTicksPerSecond : 1);
    std::map<const aiNode*, aiQuaternion> local;
    // Channels are tied to nodes by name, and a channel naming no node is ignored. Nodes without a
    // channel, including any above the parts, keep the rotation of their rest transform.
    for (unsigned c = 0; c < animation.mNumChannels; ++c) {
        const aiNode* node = scene.mRootNode->FindNode(animation.mChannels[c]->mNodeName);
        if (node) local[node] = rotationAt(*animation.mChannels[c], ticks);
    }
    std::vector<aiQuaternion> world;
    for (const aiNode* node : nodes) {
        aiQuaternion q;  // identity
        // Walks from the node up to the root, putting each node's rotation in front (own·q), so
        // the result is root·…·node. A null node gives the identity.
        for (const aiNode* n = node; n; n = n->mParent) {
            aiQuaternion own;
            if (auto it = local.find(n); it != local.end()) {
                own = it->second;
            } else {
                aiVector3D scaling, position;
                // Decompose drops the scaling and translation; only the rotation takes part.
                n->mTransformation.Decompose(scaling, own, position);
            }
            q = own * q;
        }
        world.push_back(q);
    }
    return world;
}

// Where the engine's standard pose puts every part's joint: the part frame's position p turns
// the part about each joint up its chain, and the joint goes to O J + p (O the frame's
// orientation, S(root) ... S(k)).
Quat conjugate(Quat q) { return {q.w, -q.x, -q.y, -q.z}; }
// Rotates v by the unit quaternion q as q v q*.
void turn(Quat q, const long double v[3], long double out[3]) {
    const Quat r = q * Quat{0, v[0], v[1], v[2]} * conjugate(q);
    out[0] = r.x, out[1] = r.y, out[2] = r.z;
}
// One part's frame in the standard pose, in engine axes, plus its joint already converted to y-up.
struct Placement {
    Quat orientation;       // O
    long double position[3];  // p
    aiVector3D joint;       // O J + p, y up
};
// Rotating a point v about joint j by S gives S v + (j − S j), so p starts as j − S(k) j. Each
// ancestor then turns p about that ancestor's joint, p ← Ja + Sa(p − Ja), and puts its rotation in
// front of the orientation, which ends as S(root)…S(k). For a root part with an identity standard
// rotation, p is 0, O is the identity and the joint stays at J.
std::vector<Placement> standardPlacements(const std::vector<EnginePart>& parts) {
    std::vector<Placement> placements;
    for (size_t i = 0; i < parts.size(); ++i) {
        const long double* j = parts[i].joint;
        long double turned[3], p[3];
        turn(parts[i].standard, j, turned);
        for (int c = 0; c < 3; ++c) p[c] = j[c] - turned[c];
        Quat orientation = parts[i].standard;
        for (int a = parts[i].parent; a != -1; a = parts[static_cast<size_t>(a)].parent) {
            const EnginePart& up = parts[static_cast<size_t>(a)];
            long double d[3] = {p[0] - up.joint[0], p[1] - up.joint[1], p[2] - up.joint[2]};
            turn(up.standard, d, turned);
            for (int c = 0; c < 3; ++c) p[c] = up.joint[c] + turned[c];
            orientation = up.standard * orientation;
        }
        // The part's own joint, carried by the whole orientation and then offset by p, is where
        // the GLB's rest pose must put it.
        turn(orientation, j, turned);
        placements.push_back({orientation, {p[0], p[1], p[2]},
                              yUp(turned[0] + p[0], turned[1] + p[1], turned[2] + p[2])});
    }
    return placements;
}

// The node's rest world matrix: the product of the transforms from the root down to the node.
aiMatrix4x4 restTransform(const aiNode* node) {
    aiMatrix4x4 m;
    for (const aiNode* n = node; n; n = n->mParent) m = n->mTransformation * m;
    return m;
}

// Starts at ±1e30 so the first add sets both corners. A Bounds that receives no vertex keeps these
// values.
struct Bounds {
    aiVector3D min{1e30f, 1e30f, 1e30f}, max{-1e30f, -1e30f, -1e30f};
    void add(const aiVector3D& v) {
        min = {std::min(min.x, v.x), std::min(min.y, v.y), std::min(min.z, v.z)};
        max = {std::max(max.x, v.x), std::max(max.y, v.y), std::max(max.z, v.z)};
    }
};

// The translation column (a4, b4, c4) of the rest world matrix, which is the node's rest position
// in the file.
aiVector3D restPosition(const aiNode* node) {
    aiMatrix4x4 m;
    for (const aiNode* n = node; n; n = n->mParent) m = n->mTransformation * m;
    return {m.a4, m.b4, m.c4};
}

// Checks each axis separately, so a failure names the axis along with the part.
void expectNear(const aiVector3D& a, const aiVector3D& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Runs the Khronos validator on a file; the report's text, and whether it passed.
bool validatorInstalled() {
    // Both the gltf-validator package under tools/gltf_validator and a working node on the PATH
    // are needed; otherwise GlbPassesTheKhronosValidator skips.
    return fs::exists(kValidator / "node_modules" / "gltf-validator") &&
           std::system("node --version > /dev/null 2>&1") == 0;
}
// The report goes beside the file under the file's name plus ".report". The paths are quoted with
// single quotes for the shell. The check passes only when node exits normally with status 0.
bool validate(const fs::path& file, std::string& report) {
    const fs::path out = file.string() + ".report";
    const std::string command = "node '" + (kValidator / "validate.js").string() + "' '" +
                                file.string() + "' > '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    report = fileBytes(out);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ---- The figures ------------------------------------------------------------------------------

struct Figure {
    const char* label;
    fs::path folder;  // the current directory while loading: ROK files are looked up there
    const char* file;
    // Together with poses, gives the number of animations the GLB must hold.
    int motions;      // motions the figure holds
    int poses;
};

// The two P3D scenes are opened by paths relative to the hml folder, which SetUp makes the current
// directory while loading.
const Figure kFigures[] = {
    {"sample", kRepository / "samples", "figure.p3d", 2, 3},
    {"written", fs::path(ZOVRIK_TEST_DATA) / "hml", "../p3d/scene_written.p3d", 1, 1},
    {"repeated", fs::path(ZOVRIK_TEST_DATA) / "hml", "../p3d/scene_repeated.p3d", 2, 2},
    {"model_v3", fs::path(ZOVRIK_TEST_DATA) / "hml", "model_v3.hml", 0, 0},
};

class InterchangeExport : public ::testing::TestWithParam<Figure> {
protected:
    // Clearing the objects first makes the loaded figure id 0. The previous directory is restored
    // before the assertion, because a failing ASSERT returns from SetUp at once and would
    // otherwise leave the process in the figure's folder.
    void SetUp() override {
        zovrik::engineState().objects.clear();
        zovrik::test::clearMessages();
        const fs::path old = fs::current_path();
        fs::current_path(GetParam().folder);
        const std::string file = GetParam().file;
        // Files ending in .hml load with _LoadHML; every other file loads through _LoadObject.
        object_ = file.ends_with(".hml") ? _LoadHML(file.c_str()) : _LoadObject(file.c_str());
        fs::current_path(old);
        ASSERT_EQ(object_, 0);
        parts_ = engineParts(object_);
    }
    void TearDown() override { zovrik::engineState().objects.clear(); }

    // The parts' nodes by the names the export gives them (the figures' names are unique).
    std::vector<const aiNode*> partNodes(const aiScene& scene) {
        std::vector<const aiNode*> nodes;
        for (const EnginePart& p : parts_) {
            const aiNode* node = scene.mRootNode->FindNode(p.name.c_str());
            EXPECT_NE(node, nullptr) << p.name;
            nodes.push_back(node);
        }
        return nodes;
    }

    // The parents, and the joints in the rest pose, as the file holds them: the standard pose
    // in glTF; in BVH, which has no rest rotations, the joints as modelled.
    void expectHierarchyAndJoints(const std::vector<const aiNode*>& nodes, bool standardPose) {
        const std::vector<Placement> standard = standardPlacements(parts_);
        for (size_t k = 0; k < parts_.size(); ++k) {
            if (!nodes[k]) continue;
            const int parent = parts_[k].parent;
            if (parent >= 0) {
                EXPECT_EQ(nodes[k]->mParent, nodes[static_cast<size_t>(parent)]) << parts_[k].name;
            }
            const long double* j = parts_[k].joint;
            expectNear(restPosition(nodes[k]), standardPose ? standard[k].joint : yUp(j[0], j[1], j[2]),
                       1e-5f, parts_[k].name);
        }
    }

    // The file's orientation of every part at seconds against _GetPauseVectorHMLatTime.
    void expectPoseAt(const aiScene& scene, const aiAnimation& animation,
                      const std::vector<const aiNode*>& nodes, const std::string& motion,
                      double seconds, double toleranceDegrees) {
        // An ASSERT in this void helper ends only the helper; the test goes on with its next time.
        const size_t n = parts_.size();
        std::vector<long double> pose(n * 4);
        long double root[3];
        // Fills four values per part and the root position for the motion at that time; 1 means
        // success.
        ASSERT_EQ(_GetPauseVectorHMLatTime(object_, seconds, motion.c_str(), static_cast<int>(n),
                                           pose.data(), root), 1);
        const std::vector<Quat> expected = worldOrientations(parts_, pose);
        const std::vector<aiQuaternion> actual = fileOrientations(scene, animation, nodes, seconds);
        for (size_t k = 0; k < n; ++k)
            EXPECT_LT(degreesBetween(expected[k], actual[k]), toleranceDegrees)
                << utf8(motion) << " at " << seconds << " s, part " << parts_[k].name;
    }

    // Every part's meshes where the file's rest pose puts them, against the engine's standard
    // pose (O v + p for every vertex v of the part's groups): the bounds of the vertices; and
    // the triangles' corners running counter-clockwise about their normals, as glTF's front
    // faces do.
    void expectMeshesInStandardPose(const aiScene& scene, const std::vector<const aiNode*>& nodes) {
        // Several groups may give the same mesh, so each mesh counts once. The vertex's second and
        // third coordinates are swapped into the engine's model axes before being placed at O v +
        // p.
        const zovrik::THumanModel& model = zovrik::engineState().objects.find(object_)->human.model;
        const std::vector<Placement> standard = standardPlacements(parts_);
        size_t triangles = 0, frontFacing = 0;
        for (size_t k = 0; k < parts_.size(); ++k) {
            Bounds expected, actual;
            std::vector<const zovrik::platform::MeshBuilder*> meshes;
            for (int g : model.part(static_cast<int>(k)).groups) {
                const zovrik::platform::MeshBuilder* mesh = model.groupMeshes().mesh(g);
                if (!mesh || std::find(meshes.begin(), meshes.end(), mesh) != meshes.end()) continue;
                meshes.push_back(mesh);
                for (const auto& v : mesh->vertices()) {
                    const long double modelled[3] = {v.x, v.z, v.y};
                    long double turned[3];
                    turn(standard[k].orientation, modelled, turned);
                    const long double* p = standard[k].position;
                    expected.add(yUp(turned[0] + p[0], turned[1] + p[1], turned[2] + p[2]));
                }
            }
            // The expected bounds are still computed for a part without a node, but nothing can be
            // compared with them.
            if (!nodes[k]) continue;
            // Every file vertex goes through its node's rest world matrix.
            const aiMatrix4x4 placed = restTransform(nodes[k]);
            for (unsigned m = 0; m < nodes[k]->mNumMeshes; ++m) {
                const aiMesh& mesh = *scene.mMeshes[nodes[k]->mMeshes[m]];
                for (unsigned v = 0; v < mesh.mNumVertices; ++v) actual.add(placed * mesh.mVertices[v]);
                for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
                    const unsigned* i = mesh.mFaces[f].mIndices;
                    const aiVector3D cross = (mesh.mVertices[i[1]] - mesh.mVertices[i[0]]) ^
                                             (mesh.mVertices[i[2]] - mesh.mVertices[i[0]]);
                    // Degenerate triangles have no winding, so they count neither way.
                    if (cross.Length() < 1e-12f) continue;
                    ++triangles;
                    // `*` on aiVector3D is the dot product. A positive dot with the sum of the
                    // corner normals means the corners run counter-clockwise as seen from the
                    // normals' side.
                    if (cross * (mesh.mNormals[i[0]] + mesh.mNormals[i[1]] + mesh.mNormals[i[2]]) > 0) ++frontFacing;
                }
            }
            // A part has meshes in the file exactly when the engine part has at least one.
            EXPECT_EQ(meshes.empty(), nodes[k]->mNumMeshes == 0) << parts_[k].name;
            if (meshes.empty()) continue;
            expectNear(actual.min, expected.min, 1e-4f, parts_[k].name + " lower bounds");
            expectNear(actual.max, expected.max, 1e-4f, parts_[k].name + " upper bounds");
        }
        // Integer arithmetic: with 200 triangles the threshold is 190, so at least 191 must face
        // front.
        EXPECT_GT(frontFacing, triangles * 95 / 100) << frontFacing << " of " << triangles;
    }

    // The root parts' translation channels at seconds: the joint moved by the root position
    // times the model's scale.
    void expectRootsAt(const aiScene& scene, const aiAnimation& animation,
                       const std::vector<const aiNode*>& nodes, const std::string& motion,
                       double seconds) {
        std::vector<long double> pose(parts_.size() * 4);
        long double root[3];
        ASSERT_EQ(_GetPauseVectorHMLatTime(object_, seconds, motion.c_str(),
                                           static_cast<int>(parts_.size()), pose.data(), root), 1);
        // The scale comes from the last output of _GetHMLStatus; null pointers are passed for the
        // outputs that are not needed.
        double scale = 0;
        _GetHMLStatus(object_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &scale);
        for (unsigned c = 0; c < animation.mNumChannels; ++c) {
            const aiNodeAnim& channel = *animation.mChannels[c];
            // A channel whose node is not one of the parts gives k = parts_.size(), which the
            // assertion below rejects.
            const auto k = static_cast<size_t>(
                std::find(nodes.begin(), nodes.end(), scene.mRootNode->FindNode(channel.mNodeName)) - nodes.begin());
            ASSERT_LT(k, parts_.size());
            // Only root parts' translations are compared; other parts follow from the rotations.
            if (parts_[k].parent != -1) continue;
            const long double* j = parts_[k].joint;
            // Unlike fileOrientations, this uses mTicksPerSecond without a fallback for zero.
            expectNear(positionAt(channel, seconds * animation.mTicksPerSecond),
                       yUp(j[0] + root[0] * scale, j[1] + root[1] * scale, j[2] + root[2] * scale),
                       1e-4f, utf8(motion) + " root of " + parts_[k].name);
        }
    }

    // Stays −1 until SetUp has loaded the figure.
    int object_ = -1;
    std::vector<EnginePart> parts_;
    ScratchDir scratch_;
};

// Assimp reads with no post-processing flags, so the scene keeps the file's own nodes, meshes and
// keys.
TEST_P(InterchangeExport, GlbReadsBackWithTheEnginesHierarchyJointsAndMotions) {
    const fs::path glb = scratch_.file("figure.glb");
    ASSERT_EQ(_SaveGLTF(object_, glb.c_str()), 1);
    EXPECT_TRUE(zovrik::test::messageTexts().empty());

    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(glb.string(), 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    const std::vector<const aiNode*> nodes = partNodes(*scene);
    expectHierarchyAndJoints(nodes, true);
    expectMeshesInStandardPose(*scene, nodes);
    // One animation per motion and per pose, as the Figure table counts them.
    EXPECT_EQ(static_cast<int>(scene->mNumAnimations), GetParam().motions + GetParam().poses);

    for (const std::string& motion : motionNames(object_)) {
        const aiAnimation* animation = animationNamed(*scene, utf8(motion));
        ASSERT_NE(animation, nullptr) << utf8(motion);
        const double period = static_cast<double>(_GetHumanMoveListPeriod(object_, motion.c_str()));
        // Duration in ticks divided by ticks per second must match the engine's period to within
        // 1e-4 s.
        EXPECT_NEAR(animation->mDuration / animation->mTicksPerSecond, period, 1e-4);
        // Times that fall between samples, and a dense sweep of one period.
        for (double u : {0.137, 0.5003, 0.871}) {
            expectPoseAt(*scene, *animation, nodes, motion, u * period, 0.1);
            expectRootsAt(*scene, *animation, nodes, motion, u * period);
        }
        // i/200.5 places the 201 times off a regular grid and keeps them below the period's end: i
        // = 200 falls at 0.9975 of the period.
        for (int i = 0; i <= 200; ++i)
            expectPoseAt(*scene, *animation, nodes, motion, period * i / 200.5, 0.1);
    }
}

// Covers both forms: .glb, and .gltf with its buffer written beside it as figure.bin. The report
// string is reused for each run.
TEST_P(InterchangeExport, GlbPassesTheKhronosValidator) {
    if (!validatorInstalled()) GTEST_SKIP() << "the glTF validator is not installed (scripts/install-deps.sh)";
    const fs::path glb = scratch_.file("figure.glb");
    ASSERT_EQ(_SaveGLTF(object_, glb.c_str()), 1);
    std::string report;
    EXPECT_TRUE(validate(glb, report)) << report;
    const fs::path gltf = scratch_.file("figure.gltf");
    ASSERT_EQ(_SaveGLTF(object_, gltf.c_str()), 1);
    EXPECT_TRUE(fs::exists(scratch_.file("figure.bin")));
    EXPECT_TRUE(validate(gltf, report)) << report;
}

// The same file name is written over for each motion, and each BVH holds exactly one animation.
TEST_P(InterchangeExport, BvhReadsBackWithTheEnginesHierarchyFramesAndMotions) {
    const int fps = 30;
    for (const std::string& motion : motionNames(object_)) {
        const fs::path bvh = scratch_.file("motion.bvh");
        ASSERT_EQ(_SaveBVH(object_, motion.c_str(), fps, bvh.c_str()), 1) << utf8(motion);
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(bvh.string(), 0);
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        ASSERT_EQ(scene->mNumAnimations, 1u);
        const aiAnimation& animation = *scene->mAnimations[0];

        // Names: plain words stay, others become part<index>; the original in a comment.
        const std::string text = fileBytes(bvh);
        std::vector<const aiNode*> nodes;
        for (size_t k = 0; k < parts_.size(); ++k) {
            const std::string& name = parts_[k].name;
            // Plain means only ASCII letters, digits and underscores. Any byte of a multi-byte
            // UTF-8 name fails this test, so such a name is written as part<k>, with a "# part<k>:
            // name" comment line.
            const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
            });
            const std::string written = plain ? name : "part" + std::to_string(k);
            if (!plain) {
                EXPECT_NE(text.find("# " + written + ": " + name + "\n"), std::string::npos);
            }
            nodes.push_back(scene->mRootNode->FindNode(written.c_str()));
            EXPECT_NE(nodes.back(), nullptr) << written;
        }
        // false: BVH has no rest rotations, so the joints are compared as modelled, not in the
        // standard pose.
        expectHierarchyAndJoints(nodes, false);

        const double period = static_cast<double>(_GetHumanMoveListPeriod(object_, motion.c_str()));
        const bool repeat = _GetHumanMoveListWaveFlg(object_, motion.c_str()) != 0;
        // A repeating motion ends where it starts, so its last sample is left out; a motion that
        // does not repeat keeps both ends. Period 1.2 s at 30 fps gives 36 keys when repeating and
        // 37 otherwise. The 1e-9 offsets keep 35.9999999 or 36.0000001 from rounding to the wrong
        // count.
        const unsigned frames = static_cast<unsigned>(repeat ? std::ceil(period * fps - 1e-9)
                                                             : std::floor(period * fps + 1e-9) + 1);
        for (unsigned c = 0; c < animation.mNumChannels; ++c)
            EXPECT_EQ(animation.mChannels[c]->mNumRotationKeys, frames) << utf8(motion);
        // These times fall on keys, so the tolerance is 0.01° rather than the 0.1° used between
        // samples.
        for (unsigned f : {1u, frames / 2, frames - 2})
            expectPoseAt(*scene, animation, nodes, motion, static_cast<double>(f) / fps, 0.01);
    }
}

// Writing the P3D before and after all exports, and comparing the bytes, shows the exports changed
// nothing the P3D file holds.
TEST_P(InterchangeExport, ExportLeavesTheModelAsItWas) {
    const fs::path before = scratch_.file("before.p3d"), after = scratch_.file("after.p3d");
    _SaveP3D(object_, before.c_str());
    ASSERT_EQ(_SaveGLTF(object_, scratch_.file("figure.glb").c_str()), 1);
    ASSERT_EQ(_SaveGLTF(object_, scratch_.file("figure.gltf").c_str()), 1);
    for (const std::string& motion : motionNames(object_))
        ASSERT_EQ(_SaveBVH(object_, motion.c_str(), 24, scratch_.file("m.bvh").c_str()), 1);
    _SaveP3D(object_, after.c_str());
    EXPECT_EQ(fileBytes(before), fileBytes(after));
}

// Test names come from each figure's label.
INSTANTIATE_TEST_SUITE_P(Figures, InterchangeExport, ::testing::ValuesIn(kFigures),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- Names, roots and failures ----------------------------------------------------------------

class InterchangeNames : public ::testing::Test {
protected:
    // Loads scene_written the same way InterchangeExport does and requires id 0; the tests below
    // then rewrite its hierarchy.
    void SetUp() override {
        zovrik::engineState().objects.clear();
        zovrik::test::clearMessages();
        const fs::path old = fs::current_path();
        fs::current_path(fs::path(ZOVRIK_TEST_DATA) / "hml");
        object_ = _LoadObject("../p3d/scene_written.p3d");
        fs::current_path(old);
        ASSERT_EQ(object_, 0);
    }
    void TearDown() override { zovrik::engineState().objects.clear(); }
    int object_ = -1;
    ScratchDir scratch_;
};

// Two root parts, a Japanese name, two parts of one name, a name "part0" that the BVH export
// would also make for the Japanese one, and a name "figure" that it gives its extra root.
TEST_F(InterchangeNames, EveryNameIsUniqueAndJapaneseNamesBecomeUtf8) {
    // Parts 0 and 2 are roots. Part 1 ("arm") hangs under the Japanese part 0; parts 3 ("arm") and
    // 4 ("figure") hang under part 2 ("part0").
    const int parents[] = {-1, 0, -1, 2, 2};
    const int mirrors[] = {-1, -1, -1, -1, -1};
    // Names are separated by newlines, with the Japanese one in CP932 as the engine holds names.
    const std::string names = cp932("腰") + "\narm\npart0\narm\nfigure";
    ASSERT_EQ(_ModHML(object_, 5, parents, mirrors, names.c_str()), 1);

    const fs::path glb = scratch_.file("figure.glb");
    ASSERT_EQ(_SaveGLTF(object_, glb.c_str()), 1);
    Assimp::Importer gltfImporter;
    const aiScene* scene = gltfImporter.ReadFile(glb.string(), 0);
    ASSERT_NE(scene, nullptr);
    // In glTF the Japanese name stays as UTF-8 and the second "arm" becomes "arm_2". The scene
    // takes "figure_2" because "figure" is already a part name, and that name is found as text in
    // the GLB's JSON.
    for (const char* name : {"腰", "arm", "arm_2", "part0", "figure"})
        EXPECT_NE(scene->mRootNode->FindNode(name), nullptr) << name;
    const std::string json = fileBytes(glb);
    EXPECT_NE(json.find("\"name\":\"figure_2\""), std::string::npos) << "the scene's name";

    const fs::path bvh = scratch_.file("reach.bvh");
    ASSERT_EQ(_SaveBVH(object_, "reach", 10, bvh.c_str()), 1);
    const std::string text = fileBytes(bvh);
    // The BVH's added root is named figure_2 and holds both roots. The Japanese part becomes
    // part0_2 because "part0" is already taken.
    EXPECT_NE(text.find("ROOT figure_2\n"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("# part0_2: 腰\n"), std::string::npos);
    Assimp::Importer bvhImporter;
    const aiScene* motion = bvhImporter.ReadFile(bvh.string(), 0);
    ASSERT_NE(motion, nullptr) << bvhImporter.GetErrorString();
    const aiNode* root = motion->mRootNode->FindNode("figure_2");
    ASSERT_NE(root, nullptr);
    const std::pair<const char*, const char*> childOf[] = {
        {"part0_2", "figure_2"}, {"part0", "figure_2"}, {"arm", "part0_2"}, {"arm_2", "part0"}, {"figure", "part0"}};
    for (const auto& [child, parent] : childOf) {
        const aiNode* node = root->FindNode(child);
        ASSERT_NE(node, nullptr) << child;
        EXPECT_EQ(node->mParent, root->FindNode(parent)) << child;
    }
    EXPECT_EQ(motion->mAnimations[0]->mChannels[0]->mNumRotationKeys, 11u);  // 1 s at 10 a second
}

// A process locale with a decimal comma changes no number in either file.
TEST_F(InterchangeNames, NumbersAreWrittenWithAPointUnderACommaLocale) {
    // The reference files are written under the starting locale before switching. The test skips
    // when the comma locale is missing, and in that case no file is written under it.
    const fs::path glbC = scratch_.file("c.glb"), bvhC = scratch_.file("c.bvh");
    ASSERT_EQ(_SaveGLTF(object_, glbC.c_str()), 1);
    ASSERT_EQ(_SaveBVH(object_, "reach", 25, bvhC.c_str()), 1);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale here";
    char probe[8];
    // The probe shows that printf really writes a decimal comma under this locale. Otherwise the
    // test would prove nothing.
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    const fs::path glb = scratch_.file("de.glb"), bvh = scratch_.file("de.bvh");
    const int glbSaved = _SaveGLTF(object_, glb.c_str());
    const int bvhSaved = _SaveBVH(object_, "reach", 25, bvh.c_str());
    // The locale is restored before any ASSERT, so a failure cannot leave later tests running
    // under a comma locale.
    std::setlocale(LC_ALL, "C");
    ASSERT_STREQ(probe, "0,5");
    ASSERT_EQ(glbSaved, 1);
    ASSERT_EQ(bvhSaved, 1);
    EXPECT_EQ(fileBytes(glb), fileBytes(glbC));
    EXPECT_EQ(fileBytes(bvh), fileBytes(bvhC));
}

// save gets the fixture's figure and the path of a file that already exists. message is matched as
// a substring of the single message shown.
struct Refusal {
    const char* label;
    std::function<int(int object, const std::string& path)> save;
    const char* message;  // part of the message shown; null for a silent refusal
};

// Each refusal must return 0, leave the existing file's bytes untouched, and show exactly its one
// message or, when message is null, none.
TEST_F(InterchangeNames, RefusalsShowTheirMessageAndLeaveTheOldFile) {
    const int sphere = _MakeObjectSphere(1, 8, "");
    ASSERT_GE(sphere, 0);
    // The missing-folder cases append ".missing/x.…" to the existing file's path, so their parent
    // folder, named after a file, cannot exist.
    const Refusal refusals[] = {
        {"unknown motion", [](int o, const std::string& p) { return _SaveBVH(o, "none", 30, p.c_str()); }, "動作：noneがありません。"},
        {"no frame rate", [](int o, const std::string& p) { return _SaveBVH(o, "reach", 0, p.c_str()); }, "フレームレート0は"},
        {"rate too high", [](int o, const std::string& p) { return _SaveBVH(o, "reach", 1001, p.c_str()); }, "フレームレート1001は"},
        {"BVH, no folder", [](int o, const std::string& p) { return _SaveBVH(o, "reach", 30, (p + ".missing/x.bvh").c_str()); }, "に書き込めません。"},
        {"GLB, no folder", [](int o, const std::string& p) { return _SaveGLTF(o, (p + ".missing/x.glb").c_str()); }, "に書き込めません。"},
        {"GLB, not a human", [sphere](int, const std::string& p) { return _SaveGLTF(sphere, p.c_str()); }, nullptr},
        {"BVH, no object", [](int, const std::string& p) { return _SaveBVH(7, "reach", 30, p.c_str()); }, nullptr},
    };
    for (const Refusal& r : refusals) {
        // The file is written again for each case, so every refusal starts from the same content.
        const fs::path old = scratch_.write("old.bin", "old contents");
        zovrik::test::clearMessages();
        EXPECT_EQ(r.save(object_, old.string()), 0) << r.label;
        EXPECT_EQ(fileBytes(old), "old contents") << r.label;
        const std::vector<std::string> texts = zovrik::test::messageTexts();
        if (r.message) {
            ASSERT_EQ(texts.size(), 1u) << r.label;
            EXPECT_NE(texts[0].find(r.message), std::string::npos) << r.label << ": " << texts[0];
        } else {
            EXPECT_TRUE(texts.empty()) << r.label;
        }
    }
}

}  // namespace

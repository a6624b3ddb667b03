#pragma once
// The OpenGL renderer behind viewports. It draws a scene tree as seen from a camera frame:
// every mesh builder's geometry is uploaded into GPU buffers once and again only after its
// revision changes, so a steady frame uploads nothing. Faces carry their own colours and their
// corners their own normals; Gouraud shading with the scene's ambient and directional lights;
// textures with the meshes' texture coordinates; depth test; back faces culled, front faces
// being clockwise on screen; a perspective whose half-height at the front distance is the
// field.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QOpenGLFunctions_3_3_Core>

#include "engine/platform/frame.h"
#include "engine/platform/mesh_builder.h"
#include "engine/platform/texture.h"

namespace zovrik::platform {

// A 4x4 matrix in OpenGL's column-major order.
using Matrix4 = std::array<float, 16>;

// How a scene is seen: from the camera frame (looking along its z axis with its y axis up),
// the front and back clipping distances, the field (half the view's height at the front
// distance) and the aspect (width over height).
struct ViewSetup {
    const Frame* camera = nullptr;
    float front = 1.0f;
    float back = 100.0f;
    float field = 0.5f;
    float aspect = 1.0f;
};

// The perspective of a view: OpenGL clip coordinates from OpenGL eye coordinates.
Matrix4 projectionMatrix(const ViewSetup& view);
// OpenGL eye coordinates of a frame's local coordinates. The platform's camera looks along
// its +z in a left-handed world; OpenGL's looks along -z in a right-handed one, so z flips.
Matrix4 modelViewMatrix(const Transform& cameraWorld, const Transform& objectWorld);

// The ids of the shader program's inputs, for drawing with it directly.
struct ShaderUniforms {
    int modelView = -1, projection = -1, ambient = -1, lightCount = -1, lightDirection = -1,
        lightColor = -1, textured = -1, texture = -1;
};

class GlRenderer {
public:
    // The most directional lights drawn at once.
    static constexpr int kMaxLights = 8;

    // The context that gl belongs to must be current whenever the renderer is used.
    explicit GlRenderer(QOpenGLFunctions_3_3_Core& gl);
    // Deletes every GPU object it made.
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Builds the shader program; false when it does not compile or link.
    bool initialise();

    // Draws the scene tree under scene into the bound framebuffer, in the GL viewport already
    // set, as seen by view. Uploads the meshes that are new or changed. False when the view is
    // unusable (no camera, a non-positive or non-finite distance, field or aspect).
    bool render(const Frame& scene, const ViewSetup& view);

    // Forgets every GPU object without deleting it (for a context that is already gone).
    void abandonResources();

    // Buffer uploads so far: each vertex buffer, index buffer and texture image handed to the GPU.
    uint64_t bufferUploads() const { return bufferUploads_; }
    // Meshes uploaded so far (a changed mesh counts again).
    uint64_t meshUploads() const { return meshUploads_; }
    // Meshes whose buffers are on the GPU now.
    int residentMeshCount() const { return static_cast<int>(meshes_.size()); }

    // A mesh's buffers as drawn: its vertex array (0 when it is not resident) and the number of
    // indices of its triangles.
    struct ResidentMesh {
        unsigned vertexArray = 0;
        int indexCount = 0;
    };
    ResidentMesh resident(const MeshBuilder& mesh) const;
    unsigned program() const { return program_; }
    const ShaderUniforms& uniforms() const { return uniforms_; }

private:
    struct MeshBuffers {
        std::weak_ptr<MeshBuilder> owner;
        uint64_t revision = 0;
        unsigned vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
        int indexCount = 0;
    };
    struct TextureImage {
        std::weak_ptr<Texture> owner;
        unsigned id = 0;
    };
    struct DrawItem {
        const std::shared_ptr<MeshBuilder>* mesh;
        Matrix4 modelView;
    };

    void collect(const Frame& frame, const Transform& world, const Transform& camera);
    MeshBuffers& buffersFor(const std::shared_ptr<MeshBuilder>& mesh);
    void upload(const MeshBuilder& mesh, MeshBuffers& buffers);
    unsigned textureFor(const std::shared_ptr<Texture>& texture);
    void deleteMeshBuffers(MeshBuffers& buffers);
    void dropExpired();

    QOpenGLFunctions_3_3_Core& gl_;
    unsigned program_ = 0;
    ShaderUniforms uniforms_;
    std::unordered_map<const MeshBuilder*, MeshBuffers> meshes_;
    std::unordered_map<const Texture*, TextureImage> textures_;
    uint64_t bufferUploads_ = 0;
    uint64_t meshUploads_ = 0;

    // Per-frame scratch, kept to spare allocations.
    std::vector<DrawItem> draws_;
    std::vector<float> lightDirections_;
    std::vector<float> lightColors_;
    ColorRGB ambient_;
    struct Vertex;
    std::vector<Vertex> vertexScratch_;
    std::vector<uint32_t> indexScratch_;
};

}  // namespace zovrik::platform

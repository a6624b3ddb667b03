/*
 * Draws a frame tree with one OpenGL 3.3 shader program. render first walks the tree with collect,
 * gathering ambient light, a bounded number of directional lights and one draw item per visual. It
 * then sets fixed state and issues one indexed draw per visual. Meshes and textures are uploaded
 * on first use into maps keyed by address, each entry holding a weak owner. buffersFor and
 * textureFor refresh an entry when its owner or revision changes, and dropExpired deletes entries
 * whose owner is gone.
 */
#include "engine/platform/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <QImage>

namespace zovrik::platform {

namespace {

// Gouraud shading: the light is summed at each corner from its normal and interpolated.
// Light directions are the directions the light travels, in eye coordinates.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aTexCoord;

uniform mat4 uModelView;
uniform mat4 uProjection;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDirection[8];
uniform vec3 uLightColor[8];

out vec3 vColor;
out vec2 vTexCoord;

void main() {
    vec3 n = mat3(uModelView) * aNormal;
    float len = length(n);
    if (len > 0.0) n /= len;
    vec3 light = uAmbient;
    for (int i = 0; i < uLightCount; ++i)
        light += uLightColor[i] * max(dot(n, -uLightDirection[i]), 0.0);
    vColor = min(aColor.rgb * light, vec3(1.0));
    vTexCoord = aTexCoord;
    gl_Position = uProjection * (uModelView * vec4(aPosition, 1.0));
}
)";

// The texture only tints the interpolated light colour. Alpha is always 1, which fits the disabled
// blending.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 vColor;
in vec2 vTexCoord;

uniform bool uTextured;
uniform sampler2D uTexture;

out vec4 fragColor;

void main() {
    vec3 c = vColor;
    if (uTextured) c *= texture(uTexture, vTexCoord).rgb;
    fragColor = vec4(c, 1.0);
}
)";

// Clamps, then rounds: 0.5 gives 127.5, which rounds to 128. Values outside 0 to 1 saturate.
uint8_t toByte(float c) {
    return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

// Rejects zero, negatives, infinities and NaN alike.
bool usable(float v) { return std::isfinite(v) && v > 0.0f; }

}  // namespace

// One corner as the GPU reads it.
struct GlRenderer::Vertex {
    float position[3];
    float normal[3];
    // The colour is four bytes, which the normalised attribute hands to the shader as values from
    // 0 to 1.
    uint8_t color[4];
    float texCoord[2];
};

// Builds a column-major symmetric frustum. field is the half-height of the view at the front
// plane, and field × aspect is its half-width. m[11] = −1 puts −z into w. Example: front 1 and
// back 3 give m[10] = −2 and m[14] = −3, so eye z = −1 maps to depth −1 and z = −3 maps to +1.
Matrix4 projectionMatrix(const ViewSetup& view) {
    const float n = view.front, f = view.back;
    const float t = view.field, r = view.field * view.aspect;
    Matrix4 m{};
    m[0] = n / r;
    m[5] = n / t;
    m[10] = -(f + n) / (f - n);
    m[11] = -1.0f;
    m[14] = -2.0f * f * n / (f - n);
    return m;
}

// Expresses the object's axes and origin in camera coordinates, one column each, with z negated.
// Points on the camera's +z side thus fall in front of OpenGL's eye, which looks along −z.
Matrix4 modelViewMatrix(const Transform& camera, const Transform& object) {
    const Vec3f x = camera.inverseTransformVector(object.x);
    const Vec3f y = camera.inverseTransformVector(object.y);
    const Vec3f z = camera.inverseTransformVector(object.z);
    const Vec3f o = camera.inverseTransformPoint(object.origin);
    return {x.x, x.y, -x.z, 0.0f,  //
            y.x, y.y, -y.z, 0.0f,  //
            z.x, z.y, -z.z, 0.0f,  //
            o.x, o.y, -o.z, 1.0f};
}

GlRenderer::GlRenderer(QOpenGLFunctions_3_3_Core& gl) : gl_(gl) {}

GlRenderer::~GlRenderer() {
    // The same context must be current. abandonResources empties the maps and the program first,
    // leaving nothing to delete.
    for (auto& [mesh, buffers] : meshes_) deleteMeshBuffers(buffers);
    for (auto& [texture, image] : textures_) gl_.glDeleteTextures(1, &image.id);
    if (program_) gl_.glDeleteProgram(program_);
}

void GlRenderer::abandonResources() {
    // Forgets the handles without any GL call, so it needs no current context.
    meshes_.clear();
    textures_.clear();
    program_ = 0;
}

bool GlRenderer::initialise() {
    // Returns 0 for a failed compile, after deleting the shader.
    auto compile = [this](GLenum type, const char* source) -> GLuint {
        GLuint shader = gl_.glCreateShader(type);
        gl_.glShaderSource(shader, 1, &source, nullptr);
        gl_.glCompileShader(shader);
        GLint ok = 0;
        gl_.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            gl_.glDeleteShader(shader);
            return 0;
        }
        return shader;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        if (vs) gl_.glDeleteShader(vs);
        if (fs) gl_.glDeleteShader(fs);
        return false;
    }
    program_ = gl_.glCreateProgram();
    gl_.glAttachShader(program_, vs);
    gl_.glAttachShader(program_, fs);
    gl_.glLinkProgram(program_);
    // The shaders can be deleted once attached; they live on with the program.
    gl_.glDeleteShader(vs);
    gl_.glDeleteShader(fs);
    GLint linked = 0;
    gl_.glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        gl_.glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    // The locations are looked up once. A uniform the linker dropped gets −1, and glUniform calls
    // with −1 do nothing.
    auto location = [this](const char* name) { return gl_.glGetUniformLocation(program_, name); };
    uniforms_.modelView = location("uModelView");
    uniforms_.projection = location("uProjection");
    uniforms_.ambient = location("uAmbient");
    uniforms_.lightCount = location("uLightCount");
    uniforms_.lightDirection = location("uLightDirection");
    uniforms_.lightColor = location("uLightColor");
    uniforms_.textured = location("uTextured");
    uniforms_.texture = location("uTexture");
    return true;
}

void GlRenderer::collect(const Frame& frame, const Transform& world, const Transform& camera) {
    for (const auto& light : frame.lights()) {
        const ColorRGB c = light->color();
        // Ambient lights only add to one colour. Directional lights stop being collected once 3 ×
        // kMaxLights floats are held, so later ones in walk order are dropped.
        if (light->kind() == Light::Kind::Ambient) {
            ambient_ = {ambient_.r + c.r, ambient_.g + c.g, ambient_.b + c.b};
        } else if (static_cast<int>(lightColors_.size()) < 3 * kMaxLights) {
            // A directional light shines along its frame's z axis.
            const Vec3f d = camera.inverseTransformVector(world.z);
            lightDirections_.insert(lightDirections_.end(), {d.x, d.y, -d.z});
            lightColors_.insert(lightColors_.end(), {c.r, c.g, c.b});
        }
    }
    if (!frame.visuals().empty()) {
        const Matrix4 mv = modelViewMatrix(camera, world);
        // The item points at the shared_ptr inside the frame's visuals list, so the tree must not
        // change between collect and the draws in render.
        for (const auto& visual : frame.visuals()) draws_.push_back({&visual, mv});
    }
    // Children are visited in list order, each with its parent's world transform composed with its
    // own local one.
    for (const auto& child : frame.children())
        collect(*child, world.compose(child->localTransform()), camera);
}

bool GlRenderer::render(const Frame& scene, const ViewSetup& view) {
    // back must exceed front; equal planes would divide by zero in the projection.
    if (!program_ || !view.camera || !usable(view.front) || !usable(view.back) ||
        !usable(view.field) || !usable(view.aspect) || !(view.back > view.front))
        return false;

    draws_.clear();
    lightDirections_.clear();
    lightColors_.clear();
    ambient_ = {};
    const Transform camera = view.camera->worldTransform();
    // The scene's own world transform is used, so a subtree keeps its ancestors' placement.
    collect(scene, scene.worldTransform(), camera);

    gl_.glEnable(GL_DEPTH_TEST);
    gl_.glDepthFunc(GL_LESS);
    gl_.glDepthMask(GL_TRUE);
    gl_.glEnable(GL_CULL_FACE);
    gl_.glCullFace(GL_BACK);
    // Faces wound clockwise on screen are the front ones, and back faces are culled.
    gl_.glFrontFace(GL_CW);
    gl_.glDisable(GL_BLEND);

    gl_.glUseProgram(program_);
    const Matrix4 projection = projectionMatrix(view);
    gl_.glUniformMatrix4fv(uniforms_.projection, 1, GL_FALSE, projection.data());
    gl_.glUniform3f(uniforms_.ambient, ambient_.r, ambient_.g, ambient_.b);
    // There are three floats per light, so 6 floats give 2 lights.
    const auto lightCount = static_cast<GLsizei>(lightColors_.size() / 3);
    gl_.glUniform1i(uniforms_.lightCount, lightCount);
    if (lightCount > 0) {
        gl_.glUniform3fv(uniforms_.lightDirection, lightCount, lightDirections_.data());
        gl_.glUniform3fv(uniforms_.lightColor, lightCount, lightColors_.data());
    }
    // The sampler always reads texture unit 0, the only unit in use.
    gl_.glUniform1i(uniforms_.texture, 0);
    gl_.glActiveTexture(GL_TEXTURE0);

    for (const DrawItem& item : draws_) {
        const std::shared_ptr<MeshBuilder>& mesh = *item.mesh;
        MeshBuffers& buffers = buffersFor(mesh);
        // A mesh with no triangle is skipped, along with its texture.
        if (buffers.indexCount == 0) continue;
        // 0 means untextured, and the shader then skips sampling.
        const unsigned texture = mesh->texture() ? textureFor(mesh->texture()) : 0;
        gl_.glUniform1i(uniforms_.textured, texture ? 1 : 0);
        gl_.glBindTexture(GL_TEXTURE_2D, texture);
        gl_.glUniformMatrix4fv(uniforms_.modelView, 1, GL_FALSE, item.modelView.data());
        gl_.glBindVertexArray(buffers.vertexArray);
        gl_.glDrawElements(GL_TRIANGLES, buffers.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    gl_.glBindVertexArray(0);
    gl_.glBindTexture(GL_TEXTURE_2D, 0);
    // Entries are dropped only after drawing, and only those whose objects nothing holds any more.
    dropExpired();
    return true;
}

GlRenderer::MeshBuffers& GlRenderer::buffersFor(const std::shared_ptr<MeshBuilder>& mesh) {
    // operator[] makes an empty entry for a new address. Its empty owner never matches, so the
    // first call always uploads.
    MeshBuffers& buffers = meshes_[mesh.get()];
    // Revisions are unique across meshes, so a new mesh at an old address never matches.
    if (buffers.revision != mesh->revision() || buffers.owner.lock() != mesh) {
        buffers.owner = mesh;
        upload(*mesh, buffers);
    }
    return buffers;
}

void GlRenderer::upload(const MeshBuilder& mesh, MeshBuffers& buffers) {
    buffers.revision = mesh.revision();
    ++meshUploads_;
    const auto& vertices = mesh.vertices();
    const auto& normals = mesh.normals();
    const auto& corners = mesh.corners();
    const auto& offsets = mesh.faceOffsets();
    const auto& colors = mesh.faceColors();
    const auto& uv = mesh.textureCoordinates();

    // Every corner of every face becomes its own GPU vertex, since faces have their own
    // colours and corners their own normals; polygons are drawn as fans.
    vertexScratch_.clear();
    indexScratch_.clear();
    vertexScratch_.reserve(corners.size());
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const uint32_t begin = offsets[static_cast<size_t>(f)];
        const uint32_t end = offsets[static_cast<size_t>(f) + 1];
        const ColorRGB c = colors[static_cast<size_t>(f)];
        // Each face's corners start at base, the count of vertices emitted so far.
        const auto base = static_cast<uint32_t>(vertexScratch_.size());
        for (uint32_t k = begin; k < end; ++k) {
            const Corner& corner = corners[k];
            const Vec3f p = vertices[static_cast<size_t>(corner.vertex)];
            const Vec3f n = normals[static_cast<size_t>(corner.normal)];
            // Texture coordinates are looked up by vertex index, not per corner.
            const Vec2f t = uv[static_cast<size_t>(corner.vertex)];
            vertexScratch_.push_back(
                {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {toByte(c.r), toByte(c.g), toByte(c.b), 255},
                 {t.u, t.v}});
        }
        // Fan: a face of 5 corners gives (0,1,2), (0,2,3) and (0,3,4) relative to base. A face
        // with fewer than 3 corners adds no triangle.
        for (uint32_t k = 2; k < end - begin; ++k)
            indexScratch_.insert(indexScratch_.end(), {base, base + k - 1, base + k});
    }

    buffers.indexCount = static_cast<int>(indexScratch_.size());
    // With no indices, indexCount 0 makes render skip the mesh. Buffers from an earlier revision
    // stay allocated until dropped.
    if (indexScratch_.empty()) return;  // nothing to draw, nothing to hand over
    if (!buffers.vertexArray) {
        gl_.glGenVertexArrays(1, &buffers.vertexArray);
        gl_.glGenBuffers(1, &buffers.vertexBuffer);
        gl_.glGenBuffers(1, &buffers.indexBuffer);
        gl_.glBindVertexArray(buffers.vertexArray);
        gl_.glBindBuffer(GL_ARRAY_BUFFER, buffers.vertexBuffer);
        // The element buffer binding is recorded in the vertex array, so a later upload only
        // rebinds the vertex array. The array buffer binding is not recorded there, which is why
        // the else branch rebinds it.
        gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.indexBuffer);
        const GLsizei stride = sizeof(Vertex);
        gl_.glEnableVertexAttribArray(0);
        gl_.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(Vertex, position)));
        gl_.glEnableVertexAttribArray(1);
        gl_.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(Vertex, normal)));
        gl_.glEnableVertexAttribArray(2);
        gl_.glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  reinterpret_cast<void*>(offsetof(Vertex, color)));
        gl_.glEnableVertexAttribArray(3);
        gl_.glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(Vertex, texCoord)));
    } else {
        gl_.glBindVertexArray(buffers.vertexArray);
        gl_.glBindBuffer(GL_ARRAY_BUFFER, buffers.vertexBuffer);
    }
    gl_.glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(vertexScratch_.size() * sizeof(Vertex)),
                     vertexScratch_.data(), GL_STATIC_DRAW);
    gl_.glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(uint32_t)),
                     indexScratch_.data(), GL_STATIC_DRAW);
    // Counts the buffers handed over: two per mesh upload and one per texture.
    bufferUploads_ += 2;
    gl_.glBindVertexArray(0);
    // A big mesh should not keep its staging copy alive.
    if (vertexScratch_.capacity() > (1u << 16)) {
        vertexScratch_ = {};
        indexScratch_ = {};
    }
}

unsigned GlRenderer::textureFor(const std::shared_ptr<Texture>& texture) {
    TextureImage& image = textures_[texture.get()];
    // The name is reused as it stands only when it exists and belongs to this very texture. A new
    // texture at a freed address keeps the name but gets a fresh image.
    if (image.id && image.owner.lock() == texture) return image.id;
    if (!image.id) gl_.glGenTextures(1, &image.id);
    image.owner = texture;
    // Rows go up top row first, so texture coordinate v = 0 is the image's top edge.
    const QImage pixels = texture->image().convertToFormat(QImage::Format_RGBA8888);
    gl_.glBindTexture(GL_TEXTURE_2D, image.id);
    gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The row length is given in pixels, so bytes per line are divided by the 4 bytes of an
    // RGBA8888 pixel.
    gl_.glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pixels.bytesPerLine() / 4));
    gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width(), pixels.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels.constBits());
    // Resetting it keeps later uploads of other widths from being read with this row length.
    gl_.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    ++bufferUploads_;
    return image.id;
}

void GlRenderer::deleteMeshBuffers(MeshBuffers& buffers) {
    if (buffers.vertexArray) gl_.glDeleteVertexArrays(1, &buffers.vertexArray);
    if (buffers.vertexBuffer) gl_.glDeleteBuffers(1, &buffers.vertexBuffer);
    if (buffers.indexBuffer) gl_.glDeleteBuffers(1, &buffers.indexBuffer);
    buffers = {};
}

void GlRenderer::dropExpired() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // An expired owner means nothing can draw this mesh again.
        if (it->second.owner.expired()) {
            deleteMeshBuffers(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            gl_.glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

GlRenderer::ResidentMesh GlRenderer::resident(const MeshBuilder& mesh) const {
    auto it = meshes_.find(&mesh);
    // An empty result means the mesh was not uploaded, or was uploaded for an older revision.
    if (it == meshes_.end() || it->second.revision != mesh.revision()) return {};
    return {it->second.vertexArray, it->second.indexCount};
}

}  // namespace zovrik::platform

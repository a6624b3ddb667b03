// Wraps (flat and cylindrical texture coordinates, as the plane and the sphere use them) and
// textures read from image files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include "engine/platform/mesh_builder.h"
#include "engine/platform/texture.h"
#include "engine/platform/wrap.h"
#include "tests/support/test_paths.h"

namespace zovrik::platform {
namespace {

// Absolute tolerance for coordinates of about unit size; the plane test scales it by the repeat
// counts, since its coordinates grow to 12.
constexpr float kTolerance = 1e-5f;
// Face data holding only the closing 0, so addFaces takes vertices and normals but adds no face.
const std::vector<int32_t> kNoFaces = {0};

TEST(WrapFormulas, FlatAndCylinderCoordinatesOfSinglePoints) {
    // Flat wrap: u and v grow from the offset (0.5, -1) by scale (2, 3) per unit along x and along
    // up. Depth along the direction (0, 0, 1) never counts: point (2, 4, 100) is (1, 2, 97) from
    // the origin, giving u = 0.5 + 2·1 = 2.5 and v = -1 + 3·2 = 5.
    const auto flat = Wrap::create(Wrap::Kind::Flat, {1, 2, 3}, {0, 0, 1}, {0, 1, 0},
                                   {0.5f, -1.0f}, {2.0f, 3.0f});
    // Turned so that the wrap's x is -x: the cylinder the sphere uses.
    const auto cylinder = Wrap::create(Wrap::Kind::Cylinder, {0, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                       {0, 0}, {1, 1});
    // Worked case: (-1, 3, 0) is (-1, 2, 0) from the origin (0, 1, 0), a quarter turn at height 2.
    // So u = 0.1 + 2·0.25 = 0.6 and v = 0.2 + 0.5·2 = 1.2.
    const auto scaledCylinder = Wrap::create(Wrap::Kind::Cylinder, {0, 1, 0}, {0, 1, 0},
                                             {0, 0, 1}, {0.1f, 0.2f}, {2.0f, 0.5f});
    // create can refuse its input, so each result is checked before the table below dereferences
    // it.
    ASSERT_TRUE(flat && cylinder && scaledCylinder);
    // The x axis equals up × direction, z × y = -x, which is why a quarter turn from +z reaches
    // -x.
    EXPECT_EQ(cylinder->xAxis(), (Vec3f{-1, 0, 0}));

    // Cases hold references, not copies, so the wraps above must outlive the loop.
    const struct {
        const char* name;
        const Wrap& wrap;
        Vec3f point;
        Vec2f expected;
    } cases[] = {
        {"flat at the origin", *flat, {1, 2, 3}, {0.5f, -1.0f}},
        {"flat, depth ignored", *flat, {2, 4, 100}, {2.5f, 5.0f}},
        {"flat, negative side", *flat, {0, 1, 3}, {-1.5f, -4.0f}},
        {"cylinder along up", *cylinder, {0, 0, 1}, {0.0f, 0.0f}},
        {"cylinder quarter turn towards x", *cylinder, {-1, 0, 0}, {0.25f, 0.0f}},
        {"cylinder half turn", *cylinder, {0, 0, -1}, {0.5f, 0.0f}},
        {"cylinder three quarters", *cylinder, {1, 0, 0}, {0.75f, 0.0f}},
        {"cylinder eighth, raised", *cylinder, {-1, 2, 1}, {0.125f, 2.0f}},
        {"cylinder on its axis", *cylinder, {0, 3, 0}, {0.0f, 3.0f}},
        {"cylinder, offset and scale", *scaledCylinder, {-1, 3, 0}, {0.6f, 1.2f}},
    };
    for (const auto& c : cases) {
        // The cylinder's u is the angle round the axis in turns, starting at up; its v is the
        // height along the direction.
        const Vec2f uv = c.wrap.coordinatesOf(c.point);
        EXPECT_NEAR(uv.u, c.expected.u, kTolerance) << c.name;
        EXPECT_NEAR(uv.v, c.expected.v, kTolerance) << c.name;
    }
}

// Refused inputs: a zero direction, an up parallel to the direction ((0, -2, 0) against (0, 1,
// 0)), and a zero up.
TEST(WrapFormulas, DegenerateAxesAreRefused) {
    EXPECT_FALSE(Wrap::create(Wrap::Kind::Flat, {}, {0, 0, 0}, {0, 1, 0}, {}, {1, 1}));
    EXPECT_FALSE(Wrap::create(Wrap::Kind::Cylinder, {}, {0, 1, 0}, {0, -2, 0}, {}, {1, 1}));
    EXPECT_FALSE(Wrap::create(Wrap::Kind::Flat, {}, {0, 1, 0}, {0, 0, 0}, {}, {1, 1}));
}

// The floor plane: one quad in y = 0, wrapped so the image repeats u times across the width
// and v times across the depth.
TEST(WrapOnMeshes, PlaneRepeatsTheImageExactlyAsOften) {
    const struct {
        float width, depth;
        int repeatsU, repeatsV;
    } cases[] = {{10, 4, 3, 2}, {1, 1, 1, 1}, {7.5f, 2.5f, 5, 1}, {100, 300, 1, 12}};
    for (const auto& c : cases) {
        // Half extents: the quad is centred on the origin, with corners at ±w and ±d.
        const float w = c.width / 2, d = c.depth / 2;
        MeshBuilder plane;
        const std::vector<Vec3f> vertices = {{w, 0, d}, {w, 0, -d}, {-w, 0, -d}, {-w, 0, d}};
        const std::vector<Vec3f> normals = {{0, 1, 0}};
        // Each corner is a (vertex, normal) index pair after the corner count 4; the trailing 0
        // ends the list.
        ASSERT_TRUE(plane.addFaces(vertices, normals,
                                   std::vector<int32_t>{4, 0, 0, 1, 0, 2, 0, 3, 0, 0}));
        // The origin is the corner (-w, 0, -d) and up is z, so x runs along -x. For case {10, 4,
        // 3, 2}, vertex 0 lies at (10, 0, 4) from the origin. That gives u = 0.3·(-10) = -3 and v
        // = -0.5·4 = -2, matching {-u, -v}.
        const auto wrap = Wrap::create(
            Wrap::Kind::Flat, {-w, 0, -d}, {0, 1, 0}, {0, 0, 1}, {0, 0},
            {static_cast<float>(c.repeatsU) / c.width, -static_cast<float>(c.repeatsV) / c.depth});
        ASSERT_TRUE(wrap);
        // apply must raise the revision, so anything keyed on revisions sees the new coordinates.
        const uint64_t before = plane.revision();
        wrap->apply(plane);
        EXPECT_GT(plane.revision(), before);

        const auto& uv = plane.textureCoordinates();
        // One coordinate per vertex, not per corner.
        ASSERT_EQ(uv.size(), 4u);
        const float u = static_cast<float>(c.repeatsU), v = static_cast<float>(c.repeatsV);
        // Corners in vertex order: across the width u changes by u, across the depth v by v.
        const Vec2f expected[] = {{-u, -v}, {-u, 0}, {0, 0}, {0, -v}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(uv[i].u, expected[i].u, kTolerance * u) << c.width << " corner " << i;
            EXPECT_NEAR(uv[i].v, expected[i].v, kTolerance * v) << c.width << " corner " << i;
        }
    }
}

// Vertices of the sphere of n divisions and radius r: bottom pole, rings bottom to top of 2n
// vertices each, top pole.
std::vector<Vec3f> sphereVertices(double r, int n) {
    std::vector<Vec3f> vertices = {{0, static_cast<float>(-r), 0}};
    for (int i = 1; i <= n - 2; ++i) {
        // Latitudes are evenly spaced: i = 0 and i = n-1 would be the poles at -π/2 and π/2, so
        // rings 1 to n-2 lie strictly between. For n = 3 the only ring is the equator.
        const double lat = (2.0 * i - (n - 1)) * std::numbers::pi / 2 / (n - 1);
        for (int j = 0; j < 2 * n; ++j) {
            // 2n steps of π/n make one full turn; n = 8 gives 16 vertices 22.5° apart.
            const double lon = j * std::numbers::pi / n;
            vertices.push_back({static_cast<float>(r * std::cos(lat) * std::cos(lon)),
                                static_cast<float>(r * std::sin(lat)),
                                static_cast<float>(r * std::cos(lat) * std::sin(lon))});
        }
    }
    vertices.push_back({0, static_cast<float>(r), 0});
    return vertices;
}

// Distance between two turn fractions, going either way round.
float turnDistance(float a, float b) {
    // Example: a = 0.95 and b = 0.05 give d = 0.9, then min(0.9, 0.1) = 0.1.
    const float d = std::fabs(a - b);
    return std::min(d, 1.0f - d);
}

TEST(WrapOnMeshes, SphereRunsBottomToTopAndOnceRound) {
    const struct {
        double radius;
        int divisions;
    } cases[] = {{1.0, 3}, {2.5, 8}, {10.0, 9}, {0.5, 64}};
    for (const auto& c : cases) {
        const int n = c.divisions;
        const auto vertices = sphereVertices(c.radius, n);
        MeshBuilder sphere;
        // The positions double as normals; the wrap only reads vertices.
        ASSERT_TRUE(sphere.addFaces(vertices, vertices, kNoFaces));
        const Box box = sphere.getBox();
        // The v offset 0.5 puts the centre at v = 0.5, and the scale divides by the box's z
        // extent. This places the poles at 0.5 ∓ s·r.
        const auto wrap =
            Wrap::create(Wrap::Kind::Cylinder, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0.5f},
                         {1.0f, static_cast<float>((1.0 - 0.09 / n) / (box.max.z - box.min.z))});
        ASSERT_TRUE(wrap);
        wrap->apply(sphere);
        const auto& uv = sphere.textureCoordinates();
        ASSERT_EQ(uv.size(), vertices.size());

        // v: about 0 at the bottom pole, about 1 at the top, equal round each ring and rising
        // ring by ring.
        EXPECT_NEAR(uv.front().v, 0.0f, 0.1f) << n;
        EXPECT_NEAR(uv.back().v, 1.0f, 0.1f) << n;
        // The poles sit symmetrically about the offset, so their v values sum to exactly 1.
        EXPECT_NEAR(uv.front().v + uv.back().v, 1.0f, kTolerance) << n;
        float below = uv.front().v;
        const int ringSize = 2 * n;
        for (int ring = 0; ring < n - 2; ++ring) {
            // Ring k starts at index 1 + k·2n, after the bottom pole.
            const float ringV = uv[1 + ring * ringSize].v;
            EXPECT_GT(ringV, below) << n << " ring " << ring;
            below = ringV;
            for (int j = 0; j < ringSize; ++j) {
                const Vec2f t = uv[1 + ring * ringSize + j];
                EXPECT_NEAR(t.v, ringV, kTolerance) << n << " ring " << ring << " column " << j;
                // u: a quarter turn behind the longitude, since the wrap's angle starts at +z
                // and turns towards -x; always in [0, 1).
                const float expectedU = std::fmod(static_cast<float>(j) / ringSize + 0.75f, 1.0f);
                // turnDistance accepts a u near 1 where 0 is expected, and the reverse.
                EXPECT_LT(turnDistance(t.u, expectedU), 1e-5f) << n << " column " << j;
                EXPECT_GE(t.u, 0.0f);
                EXPECT_LT(t.u, 1.0f);
            }
        }
        // The top pole must lie above the last ring.
        EXPECT_GT(uv.back().v, below) << n;

        // One turn: the u values of a ring, sorted, are evenly spaced over [0, 1).
        std::vector<float> ringU;
        for (int j = 0; j < ringSize; ++j) ringU.push_back(uv[1 + j].u);
        std::sort(ringU.begin(), ringU.end());
        // Example n = 8: sixteen values 1/16 apart. The smallest lies below 1/16 and the span is
        // 15/16.
        EXPECT_LT(ringU.front(), 1.0f / ringSize) << n;
        EXPECT_NEAR(ringU.back() - ringU.front(), 1.0f - 1.0f / ringSize, 1e-5f) << n;
        for (size_t k = 1; k < ringU.size(); ++k)
            EXPECT_NEAR(ringU[k] - ringU[k - 1], 1.0f / ringSize, 1e-5f) << n;
    }
}

// A small image whose pixels all differ, so a flipped or shifted read shows.
QImage testImage() {
    // Every pixel differs from every other, so a flipped, shifted or channel-swapped read changes
    // some value.
    QImage image(3, 2, QImage::Format_RGB32);
    const QRgb pixels[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                               {qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(17, 34, 51)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) image.setPixel(x, y, pixels[y][x]);
    return image;
}

// The format is forced and does not come from the name, so a file can carry a misleading
// extension. A failed save is reported, but the path is still returned.
std::string saveImage(const test::ScratchDir& scratch, const std::string& name,
                      const QImage& image, const char* format) {
    const std::string path = scratch.file(name).string();
    EXPECT_TRUE(image.save(QString::fromStdString(path), format)) << name;
    return path;
}

TEST(TextureLoad, LosslessFormatsKeepEveryPixel) {
    test::ScratchDir scratch;
    const QImage image = testImage();
    const struct {
        const char* name;
        const char* format;
    } cases[] = {
        {"image.bmp", "BMP"},
        {"image.png", "PNG"},
        {"image.ppm", "PPM"},
        {"テクスチャ.png", "PNG"},  // a name that is not ASCII, passed as UTF-8 bytes
        {"png_named.bmp", "PNG"},  // content decides when the name misleads
    };
    for (const auto& c : cases) {
        const std::string path = saveImage(scratch, c.name, image, c.format);
        const auto texture = Texture::load(path);
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(texture->width(), 3) << c.name;
        EXPECT_EQ(texture->height(), 2) << c.name;
        // The loader always converts to RGBA8888, so each pixel is four bytes in the order R, G,
        // B, A.
        EXPECT_EQ(texture->image().format(), QImage::Format_RGBA8888) << c.name;
        for (int y = 0; y < 2; ++y) {
            // Reading row by row via constScanLine avoids assuming there is no padding between
            // rows.
            const uchar* row = texture->image().constScanLine(y);
            for (int x = 0; x < 3; ++x) {
                const QRgb want = image.pixel(x, y);
                EXPECT_EQ(row[4 * x + 0], qRed(want)) << c.name << " " << x << "," << y;
                EXPECT_EQ(row[4 * x + 1], qGreen(want)) << c.name << " " << x << "," << y;
                EXPECT_EQ(row[4 * x + 2], qBlue(want)) << c.name << " " << x << "," << y;
                // The RGB32 source is opaque, so alpha must come out as 255.
                EXPECT_EQ(row[4 * x + 3], 255) << c.name << " " << x << "," << y;
            }
        }
    }
}

// JPEG is lossy; a uniform fill keeps the error small enough for a tolerance of 8 per channel.
TEST(TextureLoad, JpegKeepsSizeAndColourApproximately) {
    test::ScratchDir scratch;
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(QColor(200, 100, 50));
    const auto texture = Texture::load(saveImage(scratch, "image.jpg", image, "JPEG"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 16);
    EXPECT_EQ(texture->height(), 8);
    EXPECT_EQ(texture->image().format(), QImage::Format_RGBA8888);
    // Row 4, column 8 (four bytes per pixel): the middle of the image, away from block edges.
    const uchar* pixel = texture->image().constScanLine(4) + 4 * 8;
    EXPECT_NEAR(pixel[0], 200, 8);
    EXPECT_NEAR(pixel[1], 100, 8);
    EXPECT_NEAR(pixel[2], 50, 8);
}

TEST(TextureLoad, MissingOrUnreadableFilesGiveNothing) {
    test::ScratchDir scratch;
    const std::string png = saveImage(scratch, "whole.png", testImage(), "PNG");
    std::ifstream in(png, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // A PNG begins with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes in all. A longer
    // file ensures the 33-byte cut below really truncates it.
    ASSERT_GT(bytes.size(), 40u);

    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"empty name", ""},
        {"missing file", scratch.file("absent.png").string()},
        {"a folder", scratch.path().string()},
        {"text named .png", scratch.write("text.png", "this is not an image\n").string()},
        {"text named .bmp", scratch.write("text.bmp", "BM but nothing after").string()},
        {"empty file", scratch.write("empty.ppm", "").string()},
        {"png cut after its header", scratch.write("cut.png", bytes.substr(0, 33)).string()},
    };
    // Each failure, including an empty path or a folder, yields a null texture rather than an
    // exception.
    for (const auto& c : cases) EXPECT_EQ(Texture::load(c.path), nullptr) << c.name;
}

}  // namespace
}  // namespace zovrik::platform

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "engine/base/matrix3.h"
#include "engine/platform/platform_handover.h"

using namespace zovrik;

namespace {
constexpr Real kHalfSqrt2 = 0.70710678118654752440L;

void expectNear(const Vector& a, const Vector& b, Real tol = 1e-15L) {
    EXPECT_NEAR(static_cast<double>(a.x), static_cast<double>(b.x), static_cast<double>(tol));
    EXPECT_NEAR(static_cast<double>(a.y), static_cast<double>(b.y), static_cast<double>(tol));
    EXPECT_NEAR(static_cast<double>(a.z), static_cast<double>(b.z), static_cast<double>(tol));
}

void expectNear(const Rotation& a, const Rotation& b, Real tol = 1e-15L) {
    EXPECT_NEAR(static_cast<double>(a.w), static_cast<double>(b.w), static_cast<double>(tol));
    EXPECT_NEAR(static_cast<double>(a.x), static_cast<double>(b.x), static_cast<double>(tol));
    EXPECT_NEAR(static_cast<double>(a.y), static_cast<double>(b.y), static_cast<double>(tol));
    EXPECT_NEAR(static_cast<double>(a.z), static_cast<double>(b.z), static_cast<double>(tol));
}
}  // namespace

TEST(VectorMaths, OperationsFollowTheirFormulas) {
    Vector a{1, 2, 3}, b{4, -5, 6};
    EXPECT_EQ(a + b, (Vector{5, -3, 9}));
    EXPECT_EQ(a - b, (Vector{-3, 7, -3}));
    EXPECT_EQ(-a, (Vector{-1, -2, -3}));
    EXPECT_EQ(2 * a, (Vector{2, 4, 6}));
    EXPECT_EQ(a / 2, (Vector{0.5L, 1, 1.5L}));
    EXPECT_EQ(dot(a, b), 4 - 10 + 18);
    EXPECT_EQ(cross(a, b), (Vector{2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4}));
    Vector c = a;
    c += b;
    EXPECT_EQ(c, a + b);
    c -= b;
    EXPECT_EQ(c, a);
}

TEST(VectorMaths, LengthIsTakenInDoublePrecision) {
    // 1 + 2^-60 is exact in long double but rounds to 1 in double: the length must be 1.
    Vector v{std::sqrt(1.0L + std::ldexp(1.0L, -60)), 0, 0};
    EXPECT_NE(v.x * v.x, 1.0L);
    EXPECT_EQ(length(v), 1.0L);
    Vector w{3, 4, 0};
    normalize(w);
    EXPECT_EQ(w, (Vector{0.6L, 0.8L, 0}));
}

TEST(RotationMaths, ProductConjugateAndIdentity) {
    Rotation q{0.5L, 0.5L, -0.5L, 0.5L};
    EXPECT_EQ(Rotation::identity() * q, q);
    EXPECT_EQ(q * Rotation::identity(), q);
    expectNear(q * conjugate(q), Rotation::identity());
    EXPECT_EQ(conjugate(q), (Rotation{0.5L, -0.5L, 0.5L, -0.5L}));
    // The product composes like matrices: (a b) v == a (b v).
    Rotation a = rotationFromVector({0.3L, -0.2L, 0.9L}), b = rotationFromVector({-1, 0.4L, 0.1L});
    Vector v{0.2L, 1.5L, -0.7L};
    expectNear(rotate(a * b, v), rotate(a, rotate(b, v)), 1e-15L);
}

TEST(RotationMaths, NormalizeMakesWNonNegative) {
    struct Case {
        Rotation in, out;
    } cases[] = {
        {{-1, 0, 0, 0}, {1, 0, 0, 0}},
        {{-0.5L, 0.5L, 0.5L, 0.5L}, {0.5L, -0.5L, -0.5L, -0.5L}},
        {{2, 0, 0, 0}, {1, 0, 0, 0}},
        {{0, 0, 3, 4}, {0, 0, 0.6L, 0.8L}},
        // w = -0 counts as non-negative: nothing is negated.
        {{-0.0L, 0, 0, -1}, {0, 0, 0, -1}},
    };
    for (auto c : cases) {
        normalize(c.in);
        expectNear(c.in, c.out);
    }
}

TEST(RotationMaths, RotationFromVector) {
    EXPECT_EQ(rotationFromVector({0, 0, 0}), Rotation::identity());
    Rotation half = rotationFromVector({0, 0, std::numbers::pi_v<long double>});
    expectNear(half, {0, 0, 0, 1}, 1e-15L);
    // Right-hand rule: a quarter turn about +x turns +y into +z.
    Rotation quarter = rotationFromVector({std::numbers::pi_v<long double> / 2, 0, 0});
    expectNear(rotate(quarter, {0, 1, 0}), {0, 0, 1}, 1e-15L);
}

TEST(MatrixMaths, MatrixOfRotation) {
    Matrix3 m = matrixOf({kHalfSqrt2, 0, 0, kHalfSqrt2});
    expectNear(m * Vector{1, 0, 0}, {0, 1, 0}, 1e-18L);
    // A rotation of length 2 gives a matrix scaled by 4 (the diagonal uses all four squares).
    Matrix3 s = matrixOf({2, 0, 0, 0});
    EXPECT_EQ(s.m11, 4);
    EXPECT_EQ(s.m22, 4);
    EXPECT_EQ(s.m33, 4);
    EXPECT_EQ(s.m12, 0);
    // Every entry of a general quaternion's matrix, worked out by hand.
    Matrix3 g = matrixOf({0.1L, 0.2L, 0.3L, 0.4L});
    const Real expected[9] = {-0.2L, 0.04L, 0.22L, 0.2L, -0.1L, 0.2L, 0.1L, 0.28L, 0.04L};
    const Real actual[9] = {g.m11, g.m12, g.m13, g.m21, g.m22, g.m23, g.m31, g.m32, g.m33};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(static_cast<double>(actual[i]), static_cast<double>(expected[i]), 1e-17) << i;
}

TEST(PlatformHandover, SwapsYAndZ) {
    platform::Vec3f p = toPlatform(Vector{1, 2, 3});
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 3.0f);
    EXPECT_EQ(p.z, 2.0f);
    // The identity looks along engine +x with engine +z up: platform direction (1,0,0), up (0,1,0).
    PlatformOrientation id = toPlatform(Rotation::identity());
    EXPECT_EQ(id.direction.x, 1.0f);
    EXPECT_EQ(id.direction.y, 0.0f);
    EXPECT_EQ(id.up.y, 1.0f);
    // A quarter turn about engine +z looks along engine +y, which is platform +z.
    PlatformOrientation q = toPlatform(Rotation{kHalfSqrt2, 0, 0, kHalfSqrt2});
    EXPECT_NEAR(q.direction.x, 0.0f, 1e-7f);
    EXPECT_NEAR(q.direction.z, 1.0f, 1e-7f);
    EXPECT_NEAR(q.up.y, 1.0f, 1e-7f);
}

#include "engine/human/motion_smooth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zovrik {
namespace {

constexpr Real Rotation::*kComponents[4] = {&Rotation::w, &Rotation::x, &Rotation::y, &Rotation::z};
constexpr Real Vector::*kAxes[3] = {&Vector::x, &Vector::y, &Vector::z};
constexpr int kPowers = 6;  // coefficients of u^0 .. u^5 per segment

Real dot(const Rotation& a, const Rotation& b) {
    return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
}

// Unit length with w not negative; a rotation that came out all zero shows as the identity
// rather than as the division's NaN.
void normalizeShown(Rotation& q) {
    if (q.w == 0 && q.x == 0 && q.y == 0 && q.z == 0)
        q = Rotation::identity();
    else
        normalize(q);
}

// The quintic segments through the samples f(0..K-1), K of at least 2, into coef (6 × K
// values, segment s at 6 s; the record of segment K-1 holds the constant f(K-1)). ext, d1 and
// d2 are scratch of K + 5, K and K values.
void fitQuintics(const Real* f, int K, Real* coef, Real* ext, Real* d1, Real* d2) {
    // Two samples before and three after: ext[i + 2] is f(i).
    Real* g = ext + 2;
    for (int i = 0; i < K; ++i) g[i] = f[i];
    if (K < 3) {
        g[-2] = g[-1] = f[0];
        g[K] = g[K + 1] = g[K + 2] = f[K - 1];
    } else {
        // The parabola through the first (last) three samples, carried on.
        g[-1] = 3 * f[0] - 3 * f[1] + f[2];
        g[-2] = 6 * f[0] - 8 * f[1] + 3 * f[2];
        g[K] = 3 * f[K - 1] - 3 * f[K - 2] + f[K - 3];
        g[K + 1] = 6 * f[K - 1] - 8 * f[K - 2] + 3 * f[K - 3];
        g[K + 2] = g[K + 1];  // not reached by the differences below
    }
    for (int i = 0; i < K; ++i) {
        d1[i] = (g[i - 2] - 8 * g[i - 1] + 8 * g[i + 1] - g[i + 2]) / 12;
        d2[i] = (-g[i - 2] + 16 * g[i - 1] - 30 * g[i] + 16 * g[i + 1] - g[i + 2]) / 24;
    }
    for (int s = 0; s + 1 < K; ++s) {
        const Real delta = f[s + 1] - f[s];
        const Real a = d1[s], b = d1[s + 1], A = d2[s], B = d2[s + 1];
        Real* c = coef + kPowers * s;
        c[0] = f[s];
        c[1] = a;
        c[2] = A / 2;
        c[3] = 10 * delta - 6 * a - 4 * b + (B - 3 * A) / 2;
        c[4] = -15 * delta + 8 * a + 7 * b + 3 * A / 2 - B;
        c[5] = 6 * delta - 3 * a - 3 * b + (B - A) / 2;
    }
    Real* last = coef + kPowers * (K - 1);
    last[0] = f[K - 1];
    for (int e = 1; e < kPowers; ++e) last[e] = 0;
}

Real horner(const Real* c, Real u) {
    return c[0] + u * (c[1] + u * (c[2] + u * (c[3] + u * (c[4] + u * c[5]))));
}

// Cosine and sine tables of one full turn in n steps, in double precision.
void turnTable(int n, std::vector<double>& cosines, std::vector<double>& sines) {
    cosines.resize(static_cast<size_t>(n));
    sines.resize(static_cast<size_t>(n));
    for (int m = 0; m < n; ++m) {
        const double angle = 2.0 * std::numbers::pi * m / n;
        cosines[static_cast<size_t>(m)] = std::cos(angle);
        sines[static_cast<size_t>(m)] = std::sin(angle);
    }
}

// Rows of a series through the samples x(0..K-1), K of at least 2, M = K / 2, into rows (K
// values; rows 2M.. stay 0). kind 1 (periodic): a(j) in row j, b(j) in row M + j, and the
// alternating term added to row M, which is halved. kind 0 (sign-flipping): c(j) in row j, d(j)
// in row M + j. full and half are turn tables of K and 2K steps; the sums run in double.
void seriesRows(const Real* x, int K, int kind, const std::vector<double>& fullCos,
                const std::vector<double>& fullSin, const std::vector<double>& halfCos,
                const std::vector<double>& halfSin, Real* rows) {
    const int M = K / 2;
    std::fill(rows, rows + K, Real{0});
    if (kind == 1) {
        const double scale = 2.0 / K;
        for (int j = 0; j < M; ++j) {
            double a = 0, b = 0;
            for (int k = 0; k < K; ++k) {
                // cos(2π j k / K): the angle taken in whole turns of the table.
                const size_t m = static_cast<size_t>((j * k) % K);
                a += static_cast<double>(x[k]) * fullCos[m];
                b += static_cast<double>(x[k]) * fullSin[m];
            }
            rows[j] = scale * a;
            rows[M + j] = scale * b;
        }
        double alternating = 0;
        for (int k = 0; k < K; ++k)
            alternating += (k % 2 ? -1.0 : 1.0) * static_cast<double>(x[k]);  // cos(π k)
        rows[M] += scale * alternating;
        rows[M] *= 0.5;  // K is above 1 here
    } else {
        const double scale = 4.0 / K;
        for (int j = 0; j < M; ++j) {
            double c = 0, d = 0;
            for (int k = 0; k < K; ++k) {
                // cos((2j+1) π k / K) = cos(2π ((2j+1) k) / 2K).
                const size_t m = static_cast<size_t>(((2 * j + 1) * k) % (2 * K));
                c += static_cast<double>(x[k]) * halfCos[m];
                d += static_cast<double>(x[k]) * halfSin[m];
            }
            rows[j] = scale * c;
            rows[M + j] = scale * d;
        }
    }
}

}  // namespace

void THumanMoveSmooth::clear() {
    partCount_ = keyCount_ = repeat_ = 0;
    period_ = 0;
    kinds_.clear(), kinds_.shrink_to_fit();
    rotations_.clear(), rotations_.shrink_to_fit();
    roots_.clear(), roots_.shrink_to_fit();
    wave_.clear(), wave_.shrink_to_fit();
    revision_ = 0;
}

int THumanMoveSmooth::PrepareMotion(std::string_view name, const THumanMoveList& list) {
    const THumanMoveElement* motion = list.find(name);
    return motion ? prepare(*motion) : 0;
}

int THumanMoveSmooth::prepare(const THumanMoveElement& motion) {
    const int P = motion.partCount(), K = motion.keyCount();
    if (P < 1 || K < 1 || !(motion.period() > 0)) {
        clear();
        return 0;
    }
    clear();
    partCount_ = P;
    keyCount_ = K;
    repeat_ = motion.repeat();
    period_ = motion.period();
    if (repeat_ != 0)
        prepareSeries(motion);
    else
        preparePolynomials(motion);
    revision_ = motion.revision();
    return 1;
}

namespace {
// Every part's rotations through the keys, part p's at p × K, with continuous signs: a key
// that points away from the one before (negative dot product) is negated.
std::vector<Rotation> continuousSamples(const THumanMoveElement& motion) {
    const int P = motion.partCount(), K = motion.keyCount();
    std::vector<Rotation> q(static_cast<size_t>(P) * static_cast<size_t>(K));
    for (int p = 0; p < P; ++p) {
        Rotation* row = q.data() + static_cast<size_t>(p) * static_cast<size_t>(K);
        for (int k = 0; k < K; ++k) {
            const THumanPause& key = motion.key(k);
            row[k] = p < key.count() ? key[p] : Rotation::identity();
            if (k > 0 && dot(row[k], row[k - 1]) < 0)
                row[k] = {-row[k].w, -row[k].x, -row[k].y, -row[k].z};
        }
    }
    return q;
}
}  // namespace

void THumanMoveSmooth::preparePolynomials(const THumanMoveElement& motion) {
    const int P = partCount_, K = keyCount_;
    const size_t records = static_cast<size_t>(kPowers) * static_cast<size_t>(K);
    rotations_.assign(records * static_cast<size_t>(P), Rotation{0, 0, 0, 0});
    roots_.assign(records, Vector{});
    const std::vector<Rotation> q = continuousSamples(motion);

    std::vector<Real> f(static_cast<size_t>(K)), coef(records), ext(static_cast<size_t>(K) + 5),
        d1(static_cast<size_t>(K)), d2(static_cast<size_t>(K));
    auto fit = [&] {
        if (K == 1) {
            // One key: the constant record alone, shown at every time.
            std::fill(coef.begin(), coef.end(), Real{0});
            coef[0] = f[0];
        } else {
            fitQuintics(f.data(), K, coef.data(), ext.data(), d1.data(), d2.data());
        }
    };
    for (int p = 0; p < P; ++p) {
        const Rotation* samples = q.data() + static_cast<size_t>(p) * static_cast<size_t>(K);
        for (Real Rotation::*component : kComponents) {
            for (int k = 0; k < K; ++k) f[static_cast<size_t>(k)] = samples[k].*component;
            fit();
            for (int s = 0; s < K; ++s)
                for (int e = 0; e < kPowers; ++e)
                    rotations_[(static_cast<size_t>(s) * P + p) * kPowers + e].*component =
                        coef[static_cast<size_t>(s * kPowers + e)];
        }
    }
    for (Real Vector::*axis : kAxes) {
        for (int k = 0; k < K; ++k) f[static_cast<size_t>(k)] = motion.root(k).*axis;
        fit();
        for (size_t r = 0; r < records; ++r) roots_[r].*axis = coef[r];
    }
}

void THumanMoveSmooth::prepareSeries(const THumanMoveElement& motion) {
    const int P = partCount_, K = keyCount_;
    const size_t k = static_cast<size_t>(K);
    rotations_.assign(k * static_cast<size_t>(P), Rotation{0, 0, 0, 0});
    roots_.assign(k, Vector{});
    kinds_.assign(static_cast<size_t>(P), 1);
    const std::vector<Rotation> q = continuousSamples(motion);

    if (K == 1) {
        // One key: row 0 holds it as it is and is shown at every time.
        for (int p = 0; p < P; ++p) rotations_[static_cast<size_t>(p)] = q[static_cast<size_t>(p)];
        roots_[0] = motion.root(0);
        return;
    }

    std::vector<double> fullCos, fullSin, halfCos, halfSin;
    turnTable(K, fullCos, fullSin);
    turnTable(2 * K, halfCos, halfSin);
    std::vector<Real> x(k), rows(k);
    for (int p = 0; p < P; ++p) {
        const Rotation* samples = q.data() + static_cast<size_t>(p) * k;
        const int kind = dot(samples[K - 1], samples[0]) < 0 ? 0 : 1;
        kinds_[static_cast<size_t>(p)] = static_cast<unsigned char>(kind);
        for (Real Rotation::*component : kComponents) {
            for (int i = 0; i < K; ++i) x[static_cast<size_t>(i)] = samples[i].*component;
            seriesRows(x.data(), K, kind, fullCos, fullSin, halfCos, halfSin, rows.data());
            for (int j = 0; j < K; ++j)
                rotations_[static_cast<size_t>(p) * k + static_cast<size_t>(j)].*component =
                    rows[static_cast<size_t>(j)];
        }
    }
    for (Real Vector::*axis : kAxes) {
        for (int i = 0; i < K; ++i) x[static_cast<size_t>(i)] = motion.root(i).*axis;
        seriesRows(x.data(), K, 1, fullCos, fullSin, halfCos, halfSin, rows.data());
        for (int j = 0; j < K; ++j) roots_[static_cast<size_t>(j)].*axis = rows[static_cast<size_t>(j)];
    }
    // cos and sin of j θ and of (2j+1) θ / 2 for j < M, and cos(K θ / 2).
    wave_.assign(4 * static_cast<size_t>(K / 2) + 1, Real{0});
}

int THumanMoveSmooth::EvaluateMotion(Real t, THumanPause& pose, Vector& root) {
    if (rotations_.empty()) {
        clear();
        return 0;
    }
    // t' = t − trunc(t / T) × T, then brought into [0, T): times before 0 count back from the
    // end of the period, and rounding never leaves the period.
    const Real T = period_;
    const Real turns = std::trunc(t / T);
    Real local = turns != 0 ? t - turns * T : t;
    if (!std::isfinite(local)) local = 0;
    if (local < 0) local += T;
    if (local >= T) local = std::nextafter(T, Real{0});

    pose.sizeTo(partCount_);
    if (repeat_ != 0)
        evaluateSeries(local, pose, root);
    else
        evaluatePolynomials(local, pose, root);
    return 1;
}

void THumanMoveSmooth::evaluatePolynomials(Real t, THumanPause& pose, Vector& root) const {
    const int P = partCount_, K = keyCount_;
    int s = 0;
    Real u = 0;
    if (K > 1) {
        const Real L = static_cast<Real>(period_) / (K - 1);
        const Real segment = std::trunc(t / L);
        // t < T keeps the segment below K - 1 but for rounding at the very end.
        s = segment >= K - 2 ? K - 2 : segment > 0 ? static_cast<int>(segment) : 0;
        u = (t - s * L) / L;
    }
    const Rotation* records = rotations_.data() + static_cast<size_t>(s) * P * kPowers;
    for (int p = 0; p < P; ++p) {
        const Rotation* c = records + static_cast<size_t>(p) * kPowers;
        Rotation q{0, 0, 0, 0};
        for (Real Rotation::*component : kComponents) {
            const Real values[kPowers] = {c[0].*component, c[1].*component, c[2].*component,
                                          c[3].*component, c[4].*component, c[5].*component};
            q.*component = horner(values, u);
        }
        normalizeShown(q);
        pose[p] = q;
    }
    const Vector* r = roots_.data() + static_cast<size_t>(s) * kPowers;
    for (Real Vector::*axis : kAxes) {
        const Real values[kPowers] = {r[0].*axis, r[1].*axis, r[2].*axis,
                                      r[3].*axis, r[4].*axis, r[5].*axis};
        root.*axis = horner(values, u);
    }
}

void THumanMoveSmooth::evaluateSeries(Real t, THumanPause& pose, Vector& root) {
    const int P = partCount_, K = keyCount_, M = K / 2;
    if (K == 1) {
        for (int p = 0; p < P; ++p) {
            Rotation q = rotations_[static_cast<size_t>(p)];
            normalizeShown(q);
            pose[p] = q;
        }
        root = roots_[0];
        return;
    }
    // wave_: cos(j θ) at j, sin(j θ) at M + j, cos((2j+1) θ / 2) at 2M + j, sin((2j+1) θ / 2)
    // at 3M + j, cos(K θ / 2) at 4M. The multiples come from the angle sums, in extended
    // precision.
    const Real theta = 2 * std::numbers::pi_v<Real> * t / static_cast<Real>(period_);
    const Real c1 = std::cos(theta), s1 = std::sin(theta);
    const Real ch = std::cos(theta / 2), sh = std::sin(theta / 2);
    Real* w = wave_.data();
    Real cj = 1, sj = 0;
    for (int j = 0; j < M; ++j) {
        w[j] = cj;
        w[M + j] = sj;
        w[2 * M + j] = ch * cj - sh * sj;  // cos(θ/2 + j θ)
        w[3 * M + j] = sh * cj + ch * sj;  // sin(θ/2 + j θ)
        const Real next = cj * c1 - sj * s1;
        sj = sj * c1 + cj * s1;
        cj = next;
    }
    w[4 * M] = std::cos(K * theta / 2);

    for (int p = 0; p < P; ++p) {
        const Rotation* row = rotations_.data() + static_cast<size_t>(p) * static_cast<size_t>(K);
        Rotation q{0, 0, 0, 0};
        if (kinds_[static_cast<size_t>(p)] == 1) {
            const Real h = w[4 * M];
            q = {row[0].w * 0.5L + row[M].w * h, row[0].x * 0.5L + row[M].x * h,
                 row[0].y * 0.5L + row[M].y * h, row[0].z * 0.5L + row[M].z * h};
            for (int j = 1; j < M; ++j) {
                const Real c = w[j], s = w[M + j];
                const Rotation& a = row[j];
                const Rotation& b = row[M + j];
                q.w += a.w * c + b.w * s;
                q.x += a.x * c + b.x * s;
                q.y += a.y * c + b.y * s;
                q.z += a.z * c + b.z * s;
            }
        } else {
            for (int j = 0; j < M; ++j) {
                const Real c = w[2 * M + j], s = w[3 * M + j];
                const Rotation& a = row[j];
                const Rotation& b = row[M + j];
                q.w += a.w * c + b.w * s;
                q.x += a.x * c + b.x * s;
                q.y += a.y * c + b.y * s;
                q.z += a.z * c + b.z * s;
            }
        }
        normalizeShown(q);
        pose[p] = q;
    }
    // The root, every axis as a periodic part.
    Vector r = roots_[0] * 0.5L + roots_[static_cast<size_t>(M)] * w[4 * M];
    for (int j = 1; j < M; ++j)
        r = r + roots_[static_cast<size_t>(j)] * w[j] + roots_[static_cast<size_t>(M + j)] * w[M + j];
    root = r;
}

}  // namespace zovrik

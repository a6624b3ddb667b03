#include "engine/human/motion_sampling.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zovrik {

namespace {

Real dot(const Rotation& a, const Rotation& b) {
    return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
}

// The engine's curve of one motion, in local joint rotations.
class SkeletonMotion {
public:
    explicit SkeletonMotion(const InterchangeSkeleton& skeleton) : skeleton_(skeleton) {}

    bool prepare(const THumanMoveElement& motion) {
        if (!player_.prepare(motion)) return false;
        period_ = motion.period();
        repeat_ = motion.repeat() != 0;
        return true;
    }
    double period() const { return period_; }

    // The local rotations and root at t in [0, period].
    void at(double t, std::vector<Rotation>& local, Vector& root) {
        Real time = t;
        // A motion that does not repeat jumps back to key 0 at its period: its end is the limit.
        if (!repeat_ && t >= period_) time = std::nextafter(static_cast<Real>(period_), Real{0});
        player_.EvaluateMotion(time, pose_, root);
        skeleton_.poseRotations(pose_, local);
    }

private:
    const InterchangeSkeleton& skeleton_;
    THumanMoveSmooth player_;
    THumanPause pose_;
    double period_ = 0;
    bool repeat_ = true;
};

struct Sample {
    double time = 0;
    std::vector<Rotation> local;
    Vector root;
};

class AdaptiveSampler {
public:
    AdaptiveSampler(SkeletonMotion& curve, int parts, double tolerance, Real rootTolerance,
                    MotionSamples& out)
        : curve_(curve), parts_(parts), tolerance_(tolerance), rootTolerance_(rootTolerance),
          out_(out) {}

    Sample sample(double t) {
        Sample s;
        s.time = t;
        curve_.at(t, s.local, s.root);
        return s;
    }

    // Emits what lies after a (already emitted) up to and including b, halving the interval
    // until interpolation follows the curve.
    void refine(const Sample& a, const Sample& b, int depth) {
        if (depth < kMaxDepth && !closeEnough(a, b)) {
            const Sample middle = sample(0.5 * (a.time + b.time));
            refine(a, middle, depth + 1);
            refine(middle, b, depth + 1);
            return;
        }
        emit(b);
    }

    void emit(const Sample& s) {
        out_.times.push_back(s.time);
        const size_t first = out_.rotations.size();
        out_.rotations.insert(out_.rotations.end(), s.local.begin(), s.local.end());
        // Signs continuous per part, so the shorter arc between samples is the curve's.
        if (first >= static_cast<size_t>(parts_)) {
            for (int k = 0; k < parts_; ++k) {
                Rotation& q = out_.rotations[first + static_cast<size_t>(k)];
                const Rotation& previous = out_.rotations[first - static_cast<size_t>(parts_) + static_cast<size_t>(k)];
                if (dot(q, previous) < 0) q = {-q.w, -q.x, -q.y, -q.z};
            }
        }
        out_.roots.push_back(s.root);
    }

private:
    static constexpr int kMaxDepth = 12;

    // Checks the interval at three inner points, against slerp and linear interpolation.
    bool closeEnough(const Sample& a, const Sample& b) {
        for (double u : {0.25, 0.5, 0.75}) {
            const Sample s = sample(a.time + u * (b.time - a.time));
            for (int k = 0; k < parts_; ++k) {
                const size_t ks = static_cast<size_t>(k);
                if (angleBetweenDegrees(slerp(a.local[ks], b.local[ks], u), s.local[ks]) > tolerance_)
                    return false;
            }
            const Vector line = a.root + (b.root - a.root) * static_cast<Real>(u);
            if (length(line - s.root) > rootTolerance_) return false;
        }
        return true;
    }

    SkeletonMotion& curve_;
    int parts_;
    double tolerance_;
    Real rootTolerance_;
    MotionSamples& out_;
};

}  // namespace

double angleBetweenDegrees(const Rotation& a, const Rotation& b) {
    // The turn from a to b is conj(a) · b; its vector part's length is sin(angle / 2).
    const Rotation d = conjugate(a) * b;
    const double s = std::sqrt(static_cast<double>(d.x * d.x + d.y * d.y + d.z * d.z));
    const double c = std::fabs(static_cast<double>(d.w));
    return 2.0 * std::atan2(s, c) * 180.0 / std::numbers::pi;
}

Rotation slerp(const Rotation& a, const Rotation& bIn, Real u) {
    Rotation b = bIn;
    Real c = dot(a, b);
    if (c < 0) c = -c, b = {-b.w, -b.x, -b.y, -b.z};
    Real wa = 1 - u, wb = u;
    if (c < 0.9999995L) {
        const Real angle = std::acos(std::min<Real>(c, 1));
        const Real s = std::sin(angle);
        wa = std::sin((1 - u) * angle) / s;
        wb = std::sin(u * angle) / s;
    }
    Rotation r{wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z};
    const Real l = std::sqrt(r.w * r.w + r.x * r.x + r.y * r.y + r.z * r.z);
    return {r.w / l, r.x / l, r.y / l, r.z / l};
}

bool sampleMotionAdaptively(const InterchangeSkeleton& skeleton, const THumanMoveElement& motion,
                            double toleranceDegrees, Real rootTolerance, MotionSamples& samples) {
    samples = {};
    SkeletonMotion curve(skeleton);
    if (!curve.prepare(motion)) return false;
    const double period = curve.period();
    AdaptiveSampler sampler(curve, skeleton.count(), toleranceDegrees, rootTolerance, samples);
    // A few samples per key to start with, so that no wave slips between two checks.
    const int start = std::max(8, 4 * motion.keyCount());
    Sample left = sampler.sample(0);
    sampler.emit(left);
    for (int i = 1; i <= start; ++i) {
        Sample right = sampler.sample(i == start ? period : period * i / start);
        sampler.refine(left, right, 0);
        left = std::move(right);
    }
    return true;
}

long long motionFrameCount(const THumanMoveElement& motion, int fps) {
    if (fps < 1 || motion.empty() || !(motion.period() > 0)) return 0;
    const double frames = motion.period() * fps;
    // Times that land on the period within rounding count as on it.
    const double whole = std::floor(frames + 1e-9);
    if (motion.repeat() != 0) return std::max(1LL, static_cast<long long>(std::ceil(frames - 1e-9)));
    return static_cast<long long>(whole) + 1;
}

bool sampleMotionAtRate(const InterchangeSkeleton& skeleton, const THumanMoveElement& motion,
                        int fps, long long frames, MotionSamples& samples) {
    samples = {};
    SkeletonMotion curve(skeleton);
    if (fps < 1 || frames < 1 || !curve.prepare(motion)) return false;
    const size_t parts = static_cast<size_t>(skeleton.count());
    samples.times.reserve(static_cast<size_t>(frames));
    samples.rotations.reserve(static_cast<size_t>(frames) * parts);
    samples.roots.reserve(static_cast<size_t>(frames));
    std::vector<Rotation> local;
    for (long long i = 0; i < frames; ++i) {
        const double t = std::min(static_cast<double>(i) / fps, curve.period());
        Vector root;
        curve.at(t, local, root);
        samples.times.push_back(t);
        samples.rotations.insert(samples.rotations.end(), local.begin(), local.end());
        samples.roots.push_back(root);
    }
    return true;
}

}  // namespace zovrik

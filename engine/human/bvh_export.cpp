/*
 * Writes one motion of a figure as a BVH text file. WriteBVH first checks the skeleton
 * description, the motion name, the frame rate and the frame count, each failure leaving a message
 * in problem. It then samples the motion at fps and has BvhWriter fill a SafeSave file, whose
 * commit decides the result. Inside write, the hierarchy pass records order_ and rootPart_, which
 * writeFrames then needs to put the channel values in the same order. Rotations go out as Z, X, Y
 * Euler angles in degrees, unwrapped from frame to frame.
 */
#include "engine/human/bvh_export.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "engine/base/matrix3.h"
#include "engine/base/safe_save.h"
#include "engine/base/text_encoding.h"
#include "engine/human/interchange_skeleton.h"
#include "engine/human/motion_sampling.h"
#include "engine/human/number_scan.h"

namespace zovrik {

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

// True only for a non-empty name of ASCII letters, digits and underscores; only such names are
// written as they stand.
bool isPlainWord(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (!(std::isalnum(c) && c < 128) && c != '_') return false;
    return true;
}

struct EulerZXY {
    double z = 0, x = 0, y = 0;
};

// Angles in degrees with matrixOf(q) = Rz(z) · Rx(x) · Ry(y).
EulerZXY eulerZXY(const Rotation& q) {
    const Matrix3 m = matrixOf(q);
    // With matrixOf(q) = Rz·Rx·Ry, m32 is sin x. Clamping keeps rounding just past ±1 from making
    // asin return NaN.
    const double sx = std::clamp(static_cast<double>(m.m32), -1.0, 1.0);
    EulerZXY e;
    e.x = std::asin(sx) * kDegrees;
    // Near ±90° about x, cos x is about 0, so the atan2 inputs below would be only rounding noise.
    if (std::fabs(sx) < 0.9999999) {
        e.y = std::atan2(static_cast<double>(-m.m31), static_cast<double>(m.m33)) * kDegrees;
        e.z = std::atan2(static_cast<double>(-m.m12), static_cast<double>(m.m22)) * kDegrees;
    } else {
        // Gimbal lock: only z + y (or z − y) is fixed; all of it goes to z.
        e.y = 0;
        e.z = std::atan2(static_cast<double>(m.m21), static_cast<double>(m.m11)) * kDegrees;
    }
    return e;
}

// The angle plus whole turns that lies nearest to previous, so curves do not jump by 360°.
double nearest(double angle, double previous) {
    // Example: angle 170, previous −175: (−345)/360 rounds to −1, giving −190, 15° from previous
    // instead of 345°.
    return angle + 360.0 * std::round((previous - angle) / 360.0);
}

class BvhWriter {
public:
    BvhWriter(const InterchangeSkeleton& skeleton, std::FILE* file)
        : skeleton_(skeleton), file_(file) {}

    // The hierarchy must be written before the frames, because writeJoint fills order_ and
    // rootPart_, which writeFrames reads.
    void write(const MotionSamples& samples, int fps) {
        std::fputs("HIERARCHY\n", file_);
        std::vector<int> roots;
        for (int k = 0; k < skeleton_.count(); ++k)
            if (skeleton_.parent(k) < 0) roots.push_back(k);
        // Names the parts have themselves come first; made-up ones yield to them.
        names_.resize(static_cast<size_t>(skeleton_.count()));
        // Pass 0 hands unique_ the plain names, so they are taken first; pass 1 gives every other
        // part "part" plus its index, after all plain names are taken.
        for (int pass = 0; pass < 2; ++pass)
            for (int k = 0; k < skeleton_.count(); ++k) {
                const std::string& name = skeleton_.name(k);
                if (isPlainWord(name) == (pass == 0))
                    names_[static_cast<size_t>(k)] =
                        unique_.take(pass == 0 ? name : "part" + std::to_string(k));
            }
        // A single root part carries the translation in its own six channels. Otherwise "figure"
        // is requested after every part name has been taken.
        if (roots.size() == 1) {
            writeJoint(roots[0], 0, true);
        } else {
            // One more root joint carries the figure's translation and holds the root parts.
            figureRoot_ = true;
            std::fprintf(file_, "ROOT %s\n{\n\tOFFSET 0.000000 0.000000 0.000000\n"
                                "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n",
                         unique_.take("figure").c_str());
            for (int r : roots) writeJoint(r, 1, false);
            std::fputs("}\n", file_);
        }
        writeFrames(samples, fps);
        writeNameComments();
    }

private:
    void indent(int depth) {
        for (int i = 0; i < depth; ++i) std::fputc('\t', file_);
    }

    // Depth-first: a joint enters order_ before its children, which is the order BVH readers
    // expect its channels in.
    void writeJoint(int k, int depth, bool root) {
        const std::string& name = names_[static_cast<size_t>(k)];
        indent(depth);
        std::fprintf(file_, "%s %s\n", root ? "ROOT" : "JOINT", name.c_str());
        indent(depth);
        std::fputs("{\n", file_);
        const Vector offset = toYUp(skeleton_.offset(k));
        indent(depth + 1);
        std::fprintf(file_, "OFFSET %.6Lf %.6Lf %.6Lf\n", offset.x, offset.y, offset.z);
        indent(depth + 1);
        std::fputs(root ? "CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                        : "CHANNELS 3 Zrotation Xrotation Yrotation\n",
                   file_);
        order_.push_back(k);
        if (root) rootPart_ = k;
        const std::vector<int>& children = skeleton_.children(k);
        for (int c : children) writeJoint(c, depth + 1, false);
        // Leaves get a zero End Site, as the BVH grammar needs one under each joint without
        // children.
        if (children.empty()) {
            indent(depth + 1);
            std::fputs("End Site\n", file_);
            indent(depth + 1);
            std::fputs("{\n", file_);
            indent(depth + 2);
            std::fputs("OFFSET 0.000000 0.000000 0.000000\n", file_);
            indent(depth + 1);
            std::fputs("}\n", file_);
        }
        indent(depth);
        std::fputs("}\n", file_);
    }

    // The parts' own names of joints written under another: comment lines after the frames,
    // where readers that refuse comments inside the hierarchy (Assimp) have stopped reading.
    void writeNameComments() {
        for (int k = 0; k < skeleton_.count(); ++k) {
            const std::string& name = names_[static_cast<size_t>(k)];
            if (name != skeleton_.name(k))
                std::fprintf(file_, "# %s: %s\n", name.c_str(), skeleton_.name(k).c_str());
        }
    }

    void writeFrames(const MotionSamples& samples, int fps) {
        const int n = skeleton_.count();
        const size_t frames = samples.times.size();
        // Example: fps 30 gives Frame Time 0.033333333. fps has already been checked to be at
        // least 1.
        std::fprintf(file_, "MOTION\nFrames: %zu\nFrame Time: %.9f\n", frames, 1.0 / fps);
        // One previous angle set per part. It starts at zero but is not used on frame 0, so the
        // first frame keeps its raw angles.
        std::vector<EulerZXY> previous(static_cast<size_t>(n));
        for (size_t f = 0; f < frames; ++f) {
            const Rotation* local = samples.at(f, n);
            const Vector& root = samples.roots[f];
            bool first = true;
            auto put = [&](double value) {
                std::fprintf(file_, first ? "%.6f" : " %.6f", value);
                first = false;
            };
            // The added root's translation is the sampled root scaled by the skeleton's scale,
            // with zero rotation.
            if (figureRoot_) {
                const Vector p = toYUp(root * static_cast<Real>(skeleton_.scale()));
                put(static_cast<double>(p.x)), put(static_cast<double>(p.y)), put(static_cast<double>(p.z));
                put(0), put(0), put(0);
            }
            for (int k : order_) {
                // Only the single root part writes position channels, in front of its rotations,
                // matching its CHANNELS 6 line.
                if (k == rootPart_ && !figureRoot_) {
                    const Vector p = toYUp(skeleton_.rootTranslation(k, root));
                    put(static_cast<double>(p.x)), put(static_cast<double>(p.y)), put(static_cast<double>(p.z));
                }
                EulerZXY e = eulerZXY(toYUp(local[k]));
                EulerZXY& last = previous[static_cast<size_t>(k)];
                // Each angle is moved by whole turns toward the previous frame's value, so curves
                // stay continuous.
                if (f > 0) e = {nearest(e.z, last.z), nearest(e.x, last.x), nearest(e.y, last.y)};
                last = e;
                put(e.z), put(e.x), put(e.y);
            }
            std::fputc('\n', file_);
        }
    }

    const InterchangeSkeleton& skeleton_;
    std::FILE* file_;
    UniqueNames unique_;
    std::vector<std::string> names_;
    std::vector<int> order_;  // joints in the order their channels are written
    int rootPart_ = -1;
    bool figureRoot_ = false;
};

}  // namespace

BvhResult WriteBVH(const TZidezeza3Z& figure, const char* motionName, int fps, const char* path,
                   std::string& problem) {
    InterchangeSkeleton skeleton;
    if (!skeleton.describe(figure.model, problem)) return BvhResult::kNothingToExport;
    const THumanMoveElement* motion = figure.motions.find(motionName);
    if (!motion) {
        problem = "動作：" + displayText(motionName) + "がありません。";
        return BvhResult::kNothingToExport;
    }
    // The rate is checked before motionFrameCount uses it, so the 1/fps frame time is never a
    // division by zero.
    if (fps < 1 || fps > kBvhMaxFramesPerSecond) {
        problem = "フレームレート" + std::to_string(fps) + "は1から" +
                  std::to_string(kBvhMaxFramesPerSecond) + "の範囲にありません。";
        return BvhResult::kNothingToExport;
    }
    const long long frames = motionFrameCount(*motion, fps);
    if (frames < 1) {
        problem = "動作：" + displayText(motionName) + "はキーがないか周期が0以下で、再生できません。";
        return BvhResult::kNothingToExport;
    }
    // Overlong motions are refused before any sampling or file is made.
    if (frames > kBvhMaxFrames) {
        problem = "フレーム数" + std::to_string(frames) + "は上限" + std::to_string(kBvhMaxFrames) +
                  "を超えています。";
        return BvhResult::kNothingToExport;
    }
    MotionSamples samples;
    sampleMotionAtRate(skeleton, *motion, fps, frames, samples);
    SafeSave save(path);
    // The writer runs only when SafeSave opened a file; either way commit alone decides kWritten
    // or kCannotWrite.
    if (save.file()) {
        scan::CNumberLocale numbers;
        BvhWriter(skeleton, save.file()).write(samples, fps);
    }
    return save.commit() ? BvhResult::kWritten : BvhResult::kCannotWrite;
}

}  // namespace zovrik

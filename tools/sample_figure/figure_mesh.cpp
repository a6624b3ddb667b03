#include "tools/sample_figure/figure_mesh.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

namespace sample_figure {
namespace {

// The body is drawn in metres with its feet on z = 0; the model is centred on its middle
// height, so that it sits in the middle of the editor's view.
constexpr double kMiddleHeight = 0.86;

Vec toModel(Vec metres) {
    return kUnitsPerMetre * Vec{metres.x, metres.y, metres.z - kMiddleHeight};
}

// Palette entries written into the file.
enum Colour { kSkin, kHair, kShirt, kTrousers, kShoes, kEyes, kBelt, kColourCount };
constexpr int kPalette[kColourCount][3] = {
    {236, 196, 160},  // skin
    {62, 42, 30},     // hair
    {64, 112, 184},   // shirt
    {58, 62, 78},     // trousers
    {96, 58, 36},     // shoes
    {24, 24, 28},     // eyes
    {36, 30, 26},     // belt
};

// Face colour chosen from where the face lies on the body (metres).
using Paint = std::function<int(Vec centre)>;
Paint plain(Colour c) {
    return [c](Vec) { return static_cast<int>(c); };
}

// The ROK tables: points, edges shared between the faces of one group, faces.
class RokMesh {
public:
    int addPoint(int group, Vec metres) {
        points_.push_back({group, toModel(metres)});
        metres_.push_back(metres);
        return static_cast<int>(points_.size()) - 1;
    }

    // A face of 3 or 4 points, counter-clockwise seen from outside.
    void addFace(int group, const Paint& paint, std::vector<int> corners) {
        Vec centre;
        for (int c : corners) centre = centre + metres_[static_cast<size_t>(c)];
        centre = (1.0 / static_cast<double>(corners.size())) * centre;
        Face face{paint(centre), {}};
        for (size_t i = 0; i < corners.size(); ++i)
            face.edges.push_back(edge(group, corners[i], corners[(i + 1) % corners.size()]));
        faces_.push_back(std::move(face));
    }

    std::string text() const;

private:
    struct Point {
        int group;
        Vec position;
    };
    struct Edge {
        int a, b, group;
    };
    struct Face {
        int colour;
        std::vector<int> edges;
    };

    int edge(int group, int a, int b) {
        const auto key = std::make_pair(std::min(a, b), std::max(a, b));
        const auto found = edgeIndex_.find(key);
        if (found != edgeIndex_.end()) return found->second;
        edges_.push_back({a, b, group});
        const int index = static_cast<int>(edges_.size()) - 1;
        edgeIndex_.emplace(key, index);
        return index;
    }

    std::vector<Point> points_;
    std::vector<Vec> metres_;
    std::vector<Edge> edges_;
    std::map<std::pair<int, int>, int> edgeIndex_;
    std::vector<Face> faces_;
};

// Fixed six-decimal text whatever the process locale.
void appendReal(std::string& out, double value) {
    if (std::abs(value) < 5e-7) value = 0;  // no "-0.000000"
    char buffer[48];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
}

void appendInts(std::string& out, std::initializer_list<int> values) {
    bool first = true;
    for (int v : values) {
        if (!first) out += ' ';
        out += std::to_string(v);
        first = false;
    }
}

std::string RokMesh::text() const {
    std::string out = "ROKU4\n1 0 0 0 0 0 0 0 0 0 0 0 0 0\nPOINT\n";
    // The file's axes: a model point (x, y, z) is written as (y, -z, -x).
    for (size_t i = 0; i < points_.size(); ++i) {
        const Point& p = points_[i];
        appendInts(out, {static_cast<int>(i) + 1, p.group, 0, 0, 1});
        for (double v : {p.position.y, -p.position.z, -p.position.x}) {
            out += ' ';
            appendReal(out, v);
        }
        out += '\n';
    }
    out += "LINE0\n";
    for (const Edge& e : edges_) {
        appendInts(out, {e.a + 1, e.b + 1, e.group, 0});
        out += '\n';
    }
    out += "FACE0\n";
    for (size_t i = 0; i < faces_.size(); ++i) {
        const Face& f = faces_[i];
        appendInts(out, {static_cast<int>(f.edges.size()), f.colour, static_cast<int>(i) + 1});
        for (int e : f.edges) out += ' ' + std::to_string(e + 1);
        out += '\n';
    }
    out += "END00\nPALC0 " + std::to_string(kColourCount) + " 0\n";
    for (const auto& rgb : kPalette) {
        appendInts(out, {rgb[0], rgb[1], rgb[2], 0, 0, 0, 0});
        out += '\n';
    }
    out += "0\nLINE2\n";
    return out;
}

// One cross-section of a loft: at distance t along the loft's axis, half-extents a (along the
// loft's first side direction) and b (along the second), centre shifted by (du, dv).
struct Section {
    double t, a, b, du = 0, dv = 0;
};

struct LoftShape {
    Vec start;             // where t = 0 lies
    Vec axis;              // unit direction of growing t
    Vec side;              // first side direction (made square to the axis)
    std::vector<Section> sections;
    double startCap = 0;   // depth of the rounded end before the first section
    double endCap = 0;     // and after the last
    int around = 12;       // points per ring
    double squareness = 2; // 2: ellipses; larger: rounded rectangles
};

// A closed surface through the sections, with rounded ends that close in a point.
void addLoft(RokMesh& mesh, int group, const Paint& paint, const LoftShape& shape) {
    const Vec axis = normalized(shape.axis);
    const Vec u = normalized(shape.side - dot(shape.side, axis) * axis);
    const Vec v = cross(axis, u);

    // Sections including the rounded ends: quarter ellipses shrinking to the poles.
    constexpr int kCapRings = 4;
    std::vector<Section> rings;
    const Section first = shape.sections.front();
    const Section last = shape.sections.back();
    for (int k = kCapRings - 1; k >= 1; --k) {
        const double phi = (std::numbers::pi / 2) * k / kCapRings;
        rings.push_back({first.t - shape.startCap * std::sin(phi), first.a * std::cos(phi),
                         first.b * std::cos(phi), first.du, first.dv});
    }
    rings.insert(rings.end(), shape.sections.begin(), shape.sections.end());
    for (int k = 1; k < kCapRings; ++k) {
        const double phi = (std::numbers::pi / 2) * k / kCapRings;
        rings.push_back({last.t + shape.endCap * std::sin(phi), last.a * std::cos(phi),
                         last.b * std::cos(phi), last.du, last.dv});
    }

    auto shaped = [&](double c) {
        return std::copysign(std::pow(std::abs(c), 2.0 / shape.squareness), c);
    };
    auto centreOf = [&](const Section& s) {
        return shape.start + s.t * axis + s.du * u + s.dv * v;
    };

    const int n = shape.around;
    std::vector<std::vector<int>> index;
    for (const Section& s : rings) {
        std::vector<int> ring;
        for (int j = 0; j < n; ++j) {
            const double theta = 2 * std::numbers::pi * j / n;
            const Vec p = centreOf(s) + (s.a * shaped(std::cos(theta))) * u +
                          (s.b * shaped(std::sin(theta))) * v;
            ring.push_back(mesh.addPoint(group, p));
        }
        index.push_back(std::move(ring));
    }
    const int startPole = mesh.addPoint(group, centreOf(first) - shape.startCap * axis);
    const int endPole = mesh.addPoint(group, centreOf(last) + shape.endCap * axis);

    for (int j = 0; j < n; ++j) {
        const int k = (j + 1) % n;
        mesh.addFace(group, paint, {startPole, index.front()[k], index.front()[j]});
        for (size_t i = 0; i + 1 < index.size(); ++i)
            mesh.addFace(group, paint, {index[i][j], index[i][k], index[i + 1][k], index[i + 1][j]});
        mesh.addFace(group, paint, {index.back()[j], index.back()[k], endPole});
    }
}

// An ellipsoid with half-axes rx, ry, rz along the model axes.
void addEllipsoid(RokMesh& mesh, int group, const Paint& paint, Vec centre, Vec radii,
                  int around = 12) {
    LoftShape s;
    s.start = centre;
    s.axis = {0, 0, 1};
    s.side = {1, 0, 0};
    s.around = around;
    // The rounded ends do the work: two stacked halves meeting at the middle section.
    s.sections = {{0, radii.x, radii.y}};
    s.startCap = s.endCap = radii.z;
    addLoft(mesh, group, paint, s);
}

// A limb between two joints: sections given by their fraction of the length, half-spheres at
// both ends so that the limb turns about its joints without a gap.
void addLimb(RokMesh& mesh, int group, const Paint& paint, Vec from, Vec to, Vec side,
             std::vector<Section> sections, int around = 12) {
    LoftShape s;
    s.start = from;
    s.axis = normalized(to - from);
    s.side = side;
    s.around = around;
    const double length = ::sample_figure::length(to - from);
    for (Section& section : sections) section.t *= length;
    s.sections = std::move(sections);
    s.startCap = std::max(s.sections.front().a, s.sections.front().b);
    s.endCap = std::max(s.sections.back().a, s.sections.back().b);
    addLoft(mesh, group, paint, s);
}

// Joints in metres, modelled pose (arms out to the sides at shoulder height).
struct Skeleton {
    Vec waist{0, 0, 0.98}, chest{0, 0, 1.10}, neck{0, 0, 1.47}, hips{0, 0, 0.98};
    Vec shoulder{0, 0.19, 1.40}, elbow{0, 0.47, 1.40}, wrist{0, 0.72, 1.40};
    Vec hip{0, 0.09, 0.90}, knee{0, 0.09, 0.49}, ankle{0, 0.09, 0.085};
};
const Skeleton kBones;

std::array<Vec, kPartCount> jointsInMetres() {
    const Skeleton& b = kBones;
    return {b.waist, b.chest, b.neck, b.hips,
            b.shoulder, mirrored(b.shoulder), b.elbow, mirrored(b.elbow),
            b.wrist, mirrored(b.wrist), b.hip, mirrored(b.hip),
            b.knee, mirrored(b.knee), b.ankle, mirrored(b.ankle)};
}

void addHead(RokMesh& mesh) {
    const Paint hairOrSkin = [](Vec c) {
        const bool hair = c.z > 1.665 || (c.x < 0.01 && c.z > 1.575) || (c.x < -0.04 && c.z > 1.5);
        return static_cast<int>(hair ? kHair : kSkin);
    };
    addEllipsoid(mesh, kHead, hairOrSkin, {0.005, 0, 1.60}, {0.102, 0.086, 0.124}, 16);
    addLimb(mesh, kHead, plain(kSkin), {0, 0, 1.43}, {0, 0, 1.53}, {1, 0, 0},
            {{0, 0.046, 0.048}, {1, 0.044, 0.046}});
    addEllipsoid(mesh, kHead, plain(kSkin), {0.104, 0, 1.582}, {0.02, 0.014, 0.026}, 8);
    for (double side : {1.0, -1.0}) {
        addEllipsoid(mesh, kHead, plain(kEyes), {0.088, side * 0.034, 1.612},
                     {0.014, 0.013, 0.009}, 8);
        addEllipsoid(mesh, kHead, plain(kSkin), {-0.004, side * 0.087, 1.594},
                     {0.022, 0.011, 0.031}, 8);
    }
}

void addTorso(RokMesh& mesh) {
    LoftShape chest;
    chest.start = {0, 0, 1.06};
    chest.axis = {0, 0, 1};
    chest.side = {1, 0, 0};
    chest.around = 16;
    chest.squareness = 2.6;
    chest.sections = {{0.00, 0.094, 0.134}, {0.10, 0.104, 0.146, 0.006},
                      {0.21, 0.114, 0.160, 0.010}, {0.30, 0.108, 0.172},
                      {0.36, 0.088, 0.160, -0.006}};
    chest.startCap = 0.02;
    chest.endCap = 0.05;
    addLoft(mesh, kChest, plain(kShirt), chest);

    LoftShape waist;
    waist.start = {0, 0, 0.94};
    waist.axis = {0, 0, 1};
    waist.side = {1, 0, 0};
    waist.around = 16;
    waist.squareness = 2.4;
    waist.sections = {{0.00, 0.097, 0.142}, {0.08, 0.090, 0.130}, {0.16, 0.094, 0.134}};
    waist.startCap = waist.endCap = 0.02;
    addLoft(mesh, kWaist, [](Vec c) { return static_cast<int>(c.z < 0.985 ? kBelt : kShirt); },
            waist);

    LoftShape hips;
    hips.start = {0, 0, 0.86};
    hips.axis = {0, 0, 1};
    hips.side = {1, 0, 0};
    hips.around = 16;
    hips.squareness = 2.4;
    hips.sections = {{0.00, 0.094, 0.142, -0.012}, {0.06, 0.106, 0.162, -0.010},
                     {0.12, 0.099, 0.150, -0.004}};
    hips.startCap = 0.05;
    hips.endCap = 0.02;
    addLoft(mesh, kHips, plain(kTrousers), hips);
}

void addArm(RokMesh& mesh, double side, Part upper, Part fore, Part hand) {
    const Skeleton& b = kBones;
    const Vec shoulder{b.shoulder.x, side * b.shoulder.y, b.shoulder.z};
    const Vec elbow{b.elbow.x, side * b.elbow.y, b.elbow.z};
    const Vec wrist{b.wrist.x, side * b.wrist.y, b.wrist.z};
    // Short sleeves: shirt near the shoulder, skin further out.
    const double sleeveEnd = b.shoulder.y + 0.13;
    addLimb(mesh, upper,
            [sleeveEnd](Vec c) { return static_cast<int>(std::abs(c.y) < sleeveEnd ? kShirt : kSkin); },
            shoulder, elbow, {1, 0, 0}, {{0, 0.054, 0.052}, {0.35, 0.050, 0.048}, {1, 0.040, 0.040}});
    addLimb(mesh, fore, plain(kSkin), elbow, wrist, {1, 0, 0},
            {{0, 0.040, 0.040}, {0.28, 0.043, 0.040}, {1, 0.030, 0.026}});

    // The hand, palm down, thumb forward.
    LoftShape palm;
    palm.start = wrist;
    palm.axis = {0, side, 0};
    palm.side = {1, 0, 0};
    palm.sections = {{0.00, 0.030, 0.018}, {0.05, 0.042, 0.022}, {0.11, 0.044, 0.018},
                     {0.15, 0.037, 0.013}};
    palm.startCap = 0.015;
    palm.endCap = 0.035;
    addLoft(mesh, hand, plain(kSkin), palm);
    addLimb(mesh, hand, plain(kSkin), {0.028, side * 0.745, 1.392}, {0.072, side * 0.80, 1.384},
            {0, 0, 1}, {{0, 0.014, 0.013}, {1, 0.011, 0.010}}, 8);
}

void addLeg(RokMesh& mesh, double side, Part thigh, Part shin, Part foot) {
    const Skeleton& b = kBones;
    const Vec hip{b.hip.x, side * b.hip.y, b.hip.z};
    const Vec knee{b.knee.x, side * b.knee.y, b.knee.z};
    const Vec ankle{b.ankle.x, side * b.ankle.y, b.ankle.z};
    addLimb(mesh, thigh, plain(kTrousers), hip, knee, {1, 0, 0},
            {{0, 0.076, 0.074}, {0.3, 0.072, 0.068}, {0.75, 0.058, 0.055}, {1, 0.052, 0.050}});
    // The calf bulges backwards below the knee.
    addLimb(mesh, shin, plain(kTrousers), knee, ankle, {1, 0, 0},
            {{0, 0.050, 0.049}, {0.22, 0.054, 0.050, -0.008}, {0.62, 0.042, 0.040, -0.004},
             {1, 0.034, 0.033}});

    LoftShape shoe;
    shoe.start = {-0.04, side * b.ankle.y, 0};
    shoe.axis = {1, 0, 0};
    shoe.side = {0, 0, 1};
    shoe.squareness = 2.6;
    // Sections: height half-extent a, width half-extent b, centre raised by du.
    shoe.sections = {{0.00, 0.042, 0.038, 0.044}, {0.06, 0.052, 0.043, 0.052},
                     {0.14, 0.034, 0.049, 0.034}, {0.20, 0.024, 0.045, 0.024}};
    shoe.startCap = 0.022;
    shoe.endCap = 0.03;
    addLoft(mesh, foot, plain(kShoes), shoe);
}

}  // namespace

std::array<Vec, kPartCount> figureJoints() {
    std::array<Vec, kPartCount> joints = jointsInMetres();
    for (Vec& j : joints) j = toModel(j);
    return joints;
}

std::array<Vec, 3> soleOf(Part foot) {
    const double y = foot == kFootL ? kBones.ankle.y : -kBones.ankle.y;
    return {toModel({-0.05, y, 0.002}), toModel({0.09, y, 0.0}), toModel({0.22, y, 0.0})};
}

double groundHeight() { return toModel({0, 0, 0}).z; }

std::string figureRokText() {
    RokMesh mesh;
    addTorso(mesh);
    addHead(mesh);
    addArm(mesh, 1, kUpperArmL, kForearmL, kHandL);
    addArm(mesh, -1, kUpperArmR, kForearmR, kHandR);
    addLeg(mesh, 1, kThighL, kShinL, kFootL);
    addLeg(mesh, -1, kThighR, kShinR, kFootR);
    return mesh.text();
}

}  // namespace sample_figure

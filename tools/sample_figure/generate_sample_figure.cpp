// Makes the bundled sample figure through the engine's own exports:
//   figure.rok  the body mesh, one face group per part of the default skeleton
//   figure.hml  the model: groups on parts, joints, standard posture
//   figure.p3d  the model with its motions (a walk and a wave) and three poses
//
//   generate_sample_figure <folder> [--preview <folder for PNG contact sheets>]
//
// The output is the same, byte for byte, on every run. The preview draws frames of the
// motions and poses offscreen (it needs a display, e.g. under xvfb-run) so that they can be
// looked at before the files are committed.
#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "engine/core/zovrik3d.h"
#include "tools/sample_figure/figure_mesh.h"
#include "tools/sample_figure/figure_motions.h"

namespace fs = std::filesystem;
using namespace sample_figure;

namespace {

constexpr const char* kRokFile = "figure.rok";
constexpr const char* kHmlFile = "figure.hml";
constexpr const char* kSceneFile = "figure.p3d";

// Names as the engine keeps them: Shift-JIS bytes.
std::string shiftJis(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 converter");
    std::string in = utf8;
    std::string out(in.size() * 2 + 1, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t srcLeft = in.size();
    size_t dstLeft = out.size();
    const size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) throw std::runtime_error("not Shift-JIS: " + utf8);
    out.resize(out.size() - dstLeft);
    return out;
}

const std::string kNewName = shiftJis("新規のポーズ");
const std::string kWalk = shiftJis("歩く");
const std::string kWave = shiftJis("手を振る");
const std::string kStand = shiftJis("立つ");
const std::string kSit = shiftJis("座る");
const std::string kCheer = shiftJis("万歳");

// Every engine message means a step went wrong.
std::vector<std::string> engineMessages;
void collectMessage(const char* caption, const char* text, void*) {
    engineMessages.push_back(std::string(caption) + ": " + text);
}

void require(bool ok, const std::string& step) {
    std::string why;
    for (const std::string& m : engineMessages) why += "\n  " + m;
    engineMessages.clear();
    if (!ok || !why.empty()) throw std::runtime_error(step + " failed" + why);
}

std::vector<ZReal> rotationsOf(const Pose& pose) {
    std::vector<ZReal> r;
    for (const Rot& q : pose.rotation) r.insert(r.end(), {q.w, q.x, q.y, q.z});
    return r;
}

Skeleton16 readSkeleton(int object) {
    Skeleton16 s;
    for (int p = 0; p < kPartCount; ++p) {
        int groups[4], side, parent;
        ZReal joint[3], rotation[4];
        require(_GetPart(object, p, groups, &side, joint, rotation, &parent) == 1, "reading a part");
        s.joint[p] = {static_cast<double>(joint[0]), static_cast<double>(joint[1]),
                      static_cast<double>(joint[2])};
        s.standard[p] = {static_cast<double>(rotation[0]), static_cast<double>(rotation[1]),
                         static_cast<double>(rotation[2]), static_cast<double>(rotation[3])};
        s.parent[p] = parent;
    }
    return s;
}

// The model: groups imported from the ROK file, the default skeleton with one group per part,
// joints where the body bends, and the arms brought down into the standard posture.
int buildModel() {
    const int object = _LoadObjectGroupsRok(kRokFile, 0, 1, 1, 90.0);
    require(object >= 0 && _GetnGroup(object) == kPartCount, "importing the mesh groups");
    _NewHML(object);
    const std::array<Vec, kPartCount> joints = figureJoints();
    for (int p = 0; p < kPartCount; ++p) {
        const int groups[4] = {p, -1, -1, -1};
        _ModifyPartsGroup(object, p, groups);
        // A new part's joint is at the origin; the mark moves by the whole joint position.
        _tranMarkABS(object, p, joints[p].x, joints[p].y, joints[p].z);
    }
    for (const auto& [part, turn] : standardPostureTurns())
        _rotPartABS(object, part, turn.w, turn.x, turn.y, turn.z);
    for (Part left : {kUpperArmL, kForearmL, kHandL, kThighL, kShinL, kFootL})
        _setSameLR(object, left);
    _StandardPause(object);
    require(true, "setting up the skeleton");
    return object;
}

void addMotion(int object, const std::string& name, int keys, double period,
               const std::function<Pose(int key)>& keyPose) {
    _AddHumanMoveListNew(object, keys, period);
    require(_ChangeHumanMoveListName(object, kNewName.c_str(), name.c_str()) == 1,
            "naming a motion");
    _SetHumanMoveListWaveFlg(object, name.c_str(), 1);
    _setHumanMoveListPeriod(object, name.c_str(), period);
    for (int k = 0; k < keys; ++k) {
        const Pose pose = keyPose(k);
        const std::vector<ZReal> r = rotationsOf(pose);
        require(_SetPauseVectorHML(object, name.c_str(), k, kPartCount, r.data(), pose.root.x,
                                   pose.root.y, pose.root.z) == 1,
                "setting a motion key");
    }
}

void addPose(int object, const std::string& name, const Pose& pose) {
    _addNewHumanPauseList(object);
    require(_ChangeHumanPauseListName(object, kNewName.c_str(), name.c_str()) == 1,
            "naming a pose");
    const std::vector<ZReal> r = rotationsOf(pose);
    require(_SetHumanPause(object, name.c_str(), kPartCount, r.data(), pose.root.x, pose.root.y,
                           pose.root.z) == 1,
            "setting a pose");
}

void writeText(const std::string& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file);
}

void generate() {
    writeText(kRokFile, figureRokText());
    const int object = buildModel();
    require(_SaveHML(object, kHmlFile) == 1, "saving the model");

    const Skeleton16 skeleton = readSkeleton(object);
    addMotion(object, kWalk, kWalkKeys, kWalkPeriod,
              [&](int k) { return walkKey(skeleton, k); });
    addMotion(object, kWave, kWaveKeys, kWavePeriod,
              [&](int k) { return waveKey(skeleton, k); });
    addPose(object, kStand, standingPose());
    addPose(object, kSit, sittingPose(skeleton));
    addPose(object, kCheer, cheeringPose(skeleton));

    _SaveP3D(object, kSceneFile);
    require(fs::exists(kSceneFile), "saving the scene");
    _DelObject(object);
}

// ---- Preview ----------------------------------------------------------------------------

constexpr int kViewWidth = 640;
constexpr int kViewHeight = 480;
constexpr int kCropWidth = 300;

QImage captureCrop() {
    std::vector<unsigned char> rgb(kViewWidth * kViewHeight * 3);
    int w = 0, h = 0;
    require(_CaptureView(rgb.data(), static_cast<int>(rgb.size()), &w, &h) == 1, "capturing");
    const QImage frame(rgb.data(), w, h, 3 * w, QImage::Format_RGB888);
    return frame.copy((w - kCropWidth) / 2, 0, kCropWidth, h);
}

// Frames in rows of four.
QImage contactSheet(const std::vector<QImage>& frames) {
    const int columns = std::min<int>(4, static_cast<int>(frames.size()));
    const int rows = (static_cast<int>(frames.size()) + columns - 1) / columns;
    QImage sheet(kCropWidth * columns, kViewHeight * rows, QImage::Format_RGB888);
    QPainter painter(&sheet);
    for (size_t i = 0; i < frames.size(); ++i)
        painter.drawImage(static_cast<int>(i % columns) * kCropWidth,
                          static_cast<int>(i / columns) * kViewHeight, frames[i]);
    return sheet;
}

// The editor's initial view of object 0: the camera 5 units back, the figure turned so
// that it is seen from its left side, a little from the front. Or the figure from the front.
enum class View { kEditor, kFront };

void placeFigure(int object, View view) {
    _SetCamera(-5, 0, 0, 1, 0, 0, 0);
    const Rot q = view == View::kEditor
                      ? Rot{std::sqrt(1 - 0.05 * 0.05), 0, -0.05, 0} * Rot{0.6, 0, 0, 0.8}
                      : Rot{0, 0, 0, 1};
    _SetObjectPA(object, 0, 0, 0, q.w, q.x, q.y, q.z);
}

void preview(const fs::path& folder) {
    require(_InitOffscreen(kViewWidth, kViewHeight, 0.1L, 5000.0L, 50.0L) == 1,
            "opening an offscreen view");
    _SetBack(96, 112, 128);
    const int object = _LoadObject(kSceneFile);
    require(object >= 0, "loading the scene");
    ZReal clock = 0;
    _Render3DatTime(clock);
    auto save = [&](const std::vector<QImage>& frames, const char* file) {
        require(contactSheet(frames).save(QString::fromStdString((folder / file).string())),
                "writing a preview");
    };

    for (const auto& [name, file, period, view] :
         {std::tuple{kWalk, "walk_editor_view.png", kWalkPeriod, View::kEditor},
          std::tuple{kWalk, "walk_front.png", kWalkPeriod, View::kFront},
          std::tuple{kWave, "wave_editor_view.png", kWavePeriod, View::kEditor},
          std::tuple{kWave, "wave_front.png", kWavePeriod, View::kFront}}) {
        placeFigure(object, view);
        require(_SetCommadName(object, name.c_str()) == 1, "starting a motion");
        std::vector<QImage> frames;
        for (int k = 0; k < 8; ++k) {
            // The clock advances the motion by the time since the previous frame.
            _Render3DatTime(clock + period * k / 8);
            frames.push_back(captureCrop());
        }
        clock += period;
        _Render3DatTime(clock);
        save(frames, file);
    }

    for (const auto& [view, file] : {std::pair{View::kEditor, "poses_editor_view.png"},
                                     std::pair{View::kFront, "poses_front.png"}}) {
        std::vector<QImage> frames;
        placeFigure(object, view);
        _StopMove(object);
        _InitPause(object);
        _Render3DatTime(clock);
        frames.push_back(captureCrop());
        for (const std::string& name : {kStand, kSit, kCheer}) {
            require(_SetCommadName(object, name.c_str()) == 1, "showing a pose");
            _Render3DatTime(clock);
            frames.push_back(captureCrop());
        }
        save(frames, file);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) {
        std::cerr << "usage: " << argv[0] << " <folder> [--preview <folder for PNG files>]\n";
        return 2;
    }
    try {
        _SetMessageHandler(collectMessage, nullptr);
        const fs::path previewFolder = argc == 4 ? fs::absolute(argv[3]) : fs::path();
        fs::create_directories(argv[1]);
        // The engine reads a model's ROK file by its bare name from the current folder.
        fs::current_path(argv[1]);
        generate();
        if (!previewFolder.empty()) {
            fs::create_directories(previewFolder);
            preview(previewFolder);
        }
    } catch (const std::exception& e) {
        std::cerr << "generate_sample_figure: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

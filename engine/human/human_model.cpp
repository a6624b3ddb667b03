/*
 * Implements the human model: the default skeleton table, the part frames, the per-group mesh
 * table, and THumanModel's loading, skeleton editing and display switching. It also keeps
 * TZidezeza3Z's pose and motion lists in step with the part count. buildGroupMeshes fills
 * groupMeshes_ from the named ROK file. The meshes then hang on the root frame in states below
 * kDisplayInitialPose, or on part frames from that state up. detachMeshes reads displayState_ to
 * know which, so each change of where meshes hang runs as detach, change state or parts, then
 * attach. Resizing the parts also resizes the scratch tables and the current pose to the same
 * count.
 */
#include "engine/human/human_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "engine/base/file_lookup.h"
#include "engine/geometry/rok_data.h"
#include "engine/geometry/rok_mesh_build.h"
#include "engine/geometry/rok_reader.h"
#include "engine/platform/message_box.h"

namespace zovrik {

// Names in CP932 bytes; the UTF-8 text beside each.
const DefaultPart kDefaultSkeleton[kDefaultPartCount] = {
    {"\x8d\x98", -1, -1},                       // 腰
    {"\x8b\xb9", 0, -1},                        // 胸
    {"\x93\xaa", 1, -1},                        // 頭
    {"\x90\x4b", 0, -1},                        // 尻
    {"\x8d\xb6\x8f\xe3\x98\x72", 1, 5},         // 左上腕
    {"\x89\x45\x8f\xe3\x98\x72", 1, 4},         // 右上腕
    {"\x8d\xb6\x95\x49", 4, 7},                 // 左肘
    {"\x89\x45\x95\x49", 5, 6},                 // 右肘
    {"\x8d\xb6\x8e\xe8", 6, 9},                 // 左手
    {"\x89\x45\x8e\xe8", 7, 8},                 // 右手
    {"\x8d\xb6\x82\xe0\x82\xe0", 3, 11},        // 左もも
    {"\x89\x45\x82\xe0\x82\xe0", 3, 10},        // 右もも
    {"\x8d\xb6\x82\xb7\x82\xcb", 10, 13},       // 左すね
    {"\x89\x45\x82\xb7\x82\xcb", 11, 12},       // 右すね
    {"\x8d\xb6\x91\xab", 12, 15},               // 左足
    {"\x89\x45\x91\xab", 13, 14},               // 右足
};

bool acceptPartCount(int count) {
    if (count <= kMaxParts) return true;
    showError("パーツ数%dは上限%dを超えています。", count, kMaxParts);
    return false;
}

// ---- PartFrame, THumanPart, TGroupParts ----------------------------------------------------

void PartFrame::create(platform::Frame& parent) {
    // Resetting first takes any frame held before out of the scene, instead of leaving it behind
    // as a child of its old parent.
    reset();
    frame_ = platform::Frame::create(&parent);
}

void PartFrame::reset() {
    if (frame_) frame_->detach();
    frame_.reset();
}

// The frame is left out because PartFrame can only be moved; resizeParts moves it separately when
// it keeps frames.
void THumanPart::copyAllButFrame(const THumanPart& other) {
    std::copy(std::begin(other.groups), std::end(other.groups), groups);
    side = other.side;
    joint = other.joint;
    standard = other.standard;
    parent = other.parent;
    std::memcpy(name, other.name, sizeof name);
    mirror = other.mirror;
}

// The old meshes are released first, leaving their old frame; a negative count gives an empty
// table.
void TGroupParts::create(int count, platform::Frame* frame) {
    release();
    meshes_.assign(static_cast<size_t>(std::max(count, 0)), nullptr);
    frame_ = frame;
}

// Without a frame, the meshes are only dropped, not deleted from any frame's visuals.
void TGroupParts::release() {
    if (frame_)
        for (const TGroupPartMesh& mesh : meshes_)
            if (mesh) frame_->deleteVisual(mesh.get());
    meshes_.clear();
    frame_ = nullptr;
}

platform::MeshBuilder* TGroupParts::mesh(int group) const {
    return group >= 0 && group < count() ? meshes_[static_cast<size_t>(group)].get() : nullptr;
}

// ---- THumanModel: lifetime and loading -----------------------------------------------------

THumanModel::~THumanModel() {
    // The joint mark's mesh leaves its frame before that frame is detached. The group meshes come
    // off where the display state says they hang before the table releases them, and the part
    // frames go before the root frame.
    if (jointMarkFrame_) {
        if (jointMarkMesh_) jointMarkFrame_->deleteVisual(jointMarkMesh_.get());
        jointMarkFrame_->detach();
    }
    detachMeshes();
    groupMeshes_.release();
    releaseOriginMark();
    releaseParts();
    if (rootFrame_) rootFrame_->detach();
}

namespace {
// The text after the last "." of a base name, ASCII upper-cased.
std::string upperExtension(std::string_view base) {
    // With no dot, the extension is empty, so a bare "rok" is not taken for one; "a.b.rok" gives
    // "ROK".
    const size_t dot = base.find_last_of('.');
    std::string ext(dot == std::string_view::npos ? std::string_view{} : base.substr(dot + 1));
    for (char& c : ext)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return ext;
}
}  // namespace

int THumanModel::ImportRokGroups(const char* fileName, bool optimise, bool removeFaces,
                                 bool smoothing, double angle) {
    // A null name is treated as empty.
    const std::string_view base = baseName(fileName ? fileName : "");
    // Refused before anything changes: the name and its terminator must fit rokName_.
    if (base.size() >= sizeof rokName_) return 0;
    detachMeshes();
    groupMeshes_.release();
    currentPose_.release();
    optimise_ = optimise;
    removeFaces_ = removeFaces;
    smoothing_ = smoothing;
    smoothingAngle_ = angle;
    // The angle is taken in degrees: 60 gives a cosine of 0.5, the value handed to each group's
    // mesh build.
    smoothingCosine_ = std::cos(angle * std::numbers::pi / 180.0);
    // The name and options are stored, and the old meshes are already gone, before the extension
    // check, so a wrong extension returns 0 with the model emptied of groups.
    copyName(rokName_, base);
    if (upperExtension(base) != "ROK") return 0;
    releaseOriginMark();
    // An unreadable file gives a group count of 0, and the import still returns 1.
    groupCount_ = buildGroupMeshes(true);
    return 1;
}

int THumanModel::buildGroupMeshes(bool attach) {
    TRokData data;
    const std::string name = resolveFileName(rokName_);
    // On a failed read, the table stays as the callers left it; both callers release it
    // beforehand.
    if (!ReadRok(data, name.c_str())) return 0;
    const int groups = AssignRokGroups(data);
    // The table is tied to the root frame whether or not attach is set.
    groupMeshes_.create(groups, rootFrame_.get());

    // Groups without faces keep a null mesh; a face whose group is outside 0..groups-1 marks
    // nothing.
    std::vector<uint8_t> hasFaces(static_cast<size_t>(groups), 0);
    for (const TFace& face : data.faces)
        if (face.group >= 0 && face.group < groups) hasFaces[static_cast<size_t>(face.group)] = 1;
    // One mask, one group switched on at a time: the data is read once for all the groups.
    std::vector<uint8_t> mask(static_cast<size_t>(groups), 0);
    // With groups 0..2 and faces only in group 1, a single build runs, with the mask {0,1,0}.
    for (int g = 0; g < groups; ++g) {
        if (!hasFaces[static_cast<size_t>(g)]) continue;
        auto mesh = std::make_shared<platform::MeshBuilder>();
        mask[static_cast<size_t>(g)] = 1;
        const int built = BuildRokGroupMesh(data, *mesh, optimise_, removeFaces_, smoothing_,
                                            smoothingCosine_, mask);
        // Switched off again, so the next build sees only its own group.
        mask[static_cast<size_t>(g)] = 0;
        // A failed build has emptied the data, so the later groups have nothing to build from.
        if (!built) break;
        if (attach && rootFrame_) rootFrame_->addVisual(mesh);
        groupMeshes_.set(g, std::move(mesh));
    }
    ResetRokData(data);
    return groups;
}

// The root frame and displayState_ stay; the meshes are detached first, while the state still
// tells where they hang.
void THumanModel::Clear() {
    detachMeshes();
    groupCount_ = 0;
    reader_.Reset();
    groupMeshes_.release();
    currentPose_.release();
    releaseParts();
    rokName_[0] = '\0';
    optimise_ = removeFaces_ = smoothing_ = false;
    origin_ = {};
    scale_ = 1.0;
}

// The meshes are built without attaching, then hung on the part frames only when some group
// exists; the state becomes 3 either way.
void THumanModel::BuildAfterHml() {
    detachMeshes();
    groupMeshes_.release();
    releaseOriginMark();
    groupCount_ = buildGroupMeshes(false);
    if (groupCount_ > 0) attachToParts();
    displayState_ = kDisplayInitialPose;
}

// ---- Parts and scratch tables ---------------------------------------------------------------

void THumanModel::resizeParts(int count, bool keepFrames) {
    // Parts up to the smaller of the two counts keep their fields; new parts start as defaults.
    // Old frames not moved across are taken out of the root frame in one pass before the old
    // vector is destroyed.
    std::vector<THumanPart> fresh(static_cast<size_t>(count));
    const int kept = std::min(count, partCount_);
    for (int i = 0; i < kept; ++i) {
        THumanPart& old = parts_[static_cast<size_t>(i)];
        fresh[static_cast<size_t>(i)].copyAllButFrame(old);
        if (keepFrames) fresh[static_cast<size_t>(i)].frame = std::move(old.frame);
    }
    detachPartFrames(parts_);
    parts_ = std::move(fresh);
    partCount_ = count;
    const size_t n = static_cast<size_t>(count);
    // Every scratch table starts fresh for every part, as does the current pose.
    ancestors_.assign(n, 0);
    worldRotations_.assign(n, Rotation::identity());
    standardChain_.assign(n, Rotation::identity());
    orientations_.assign(n, Rotation::identity());
    positions_.assign(n, Vector{});
    placed_.assign(n, 0);
    currentPose_.sizeTo(count);
}

void THumanModel::detachPartFrames(std::vector<THumanPart>& parts) {
    if (!rootFrame_) return;
    std::vector<platform::Frame*> frames;
    frames.reserve(parts.size());
    for (const THumanPart& part : parts)
        if (part.frame) frames.push_back(part.frame.get());
    rootFrame_->detachChildren(frames);
}

void THumanModel::releaseParts() {
    detachPartFrames(parts_);
    parts_.clear();
    parts_.shrink_to_fit();
    partCount_ = 0;
    // shrink_to_fit hands the memory back, so an empty model holds no table storage.
    for (auto* table : {&worldRotations_, &standardChain_, &orientations_}) {
        table->clear();
        table->shrink_to_fit();
    }
    ancestors_ = {};
    positions_ = {};
    placed_ = {};
}

void THumanModel::NewDefaultSkeleton() {
    // At 16 parts already, nothing is resized and the meshes stay on their frames; only the names,
    // parents and mirrors are overwritten.
    const bool resized = partCount_ != kDefaultPartCount;
    if (resized) {
        // The meshes come off before the resize, because parts past 16 are dropped along with the
        // frames carrying them.
        if (displayState_ >= kDisplayInitialPose) detachMeshes();
        resizeParts(kDefaultPartCount, true);
    }
    currentPose_.sizeTo(kDefaultPartCount);
    for (int i = 0; i < kDefaultPartCount; ++i) {
        THumanPart& part = parts_[static_cast<size_t>(i)];
        copyName(part.name, kDefaultSkeleton[i].name);
        part.parent = kDefaultSkeleton[i].parent;
        part.mirror = kDefaultSkeleton[i].mirror;
    }
    // New parts get their frames (and their meshes) at once, so states 3 to 5 keep holding.
    if (resized && displayState_ >= kDisplayInitialPose) attachToParts();
}

int THumanModel::ModifySkeleton(int count, const int* parents, const int* mirrors,
                                const char* names) {
    // Every argument is checked before anything changes, so a refusal leaves the model as it was.
    if (count < 1 || count > kMaxParts || !parents || !mirrors) return 0;
    for (int i = 0; i < count; ++i)
        if (parents[i] < -1 || parents[i] >= count || mirrors[i] < -1 || mirrors[i] >= count)
            return 0;
    // The i-th LF-separated line names part i; every one must be a name an HML file carries.
    std::vector<std::string_view> lines(static_cast<size_t>(count));
    std::string_view text = names ? names : "";
    // A part without a line gets an empty name, and lines past count are ignored: "a\nb" with
    // count 3 gives "a", "b", "".
    for (int i = 0; i < count && !text.empty(); ++i) {
        const size_t lf = text.find('\n');
        lines[static_cast<size_t>(i)] = text.substr(0, lf);
        text = lf == std::string_view::npos ? std::string_view{} : text.substr(lf + 1);
        if (!isStorablePartName(lines[static_cast<size_t>(i)])) return 0;
    }

    detachMeshes();
    // A new count drops every old frame (keepFrames false), which is why the meshes came off
    // first; the same count keeps the frames.
    if (count != partCount_) resizeParts(count, false);
    currentPose_.sizeTo(count);
    for (int i = 0; i < count; ++i) {
        THumanPart& part = parts_[static_cast<size_t>(i)];
        part.parent = parents[i];
        part.mirror = mirrors[i];
        copyName(part.name, lines[static_cast<size_t>(i)]);
    }
    // The meshes go back on the part frames, so states 3 to 5 keep meaning what they say.
    if (displayState_ >= kDisplayInitialPose) attachToParts();
    return 1;
}

int THumanModel::DescribeSkeleton(int* count, int* parents, int* mirrors, char* names,
                                  int capacity) const {
    if (partCount_ < 1) return 0;
    // The count, parents and mirrors are filled in even when the names then give 0.
    if (count) *count = partCount_;
    for (int i = 0; i < partCount_; ++i) {
        if (parents) parents[i] = parts_[static_cast<size_t>(i)].parent;
        if (mirrors) mirrors[i] = parts_[static_cast<size_t>(i)].mirror;
    }
    if (!names || capacity < 1) return 0;
    // Never more than capacity bytes: the text and its terminator, or as much as fits.
    size_t length = 0;
    const size_t room = static_cast<size_t>(capacity);
    // Copies what still fits and reports whether a byte is left for the terminator. With capacity
    // 4, "ab" and "c" fill "ab\nc" to length 4, and put returns false, so the result is 0 and the
    // buffer is left unterminated.
    auto put = [&](std::string_view s) {
        const size_t n = std::min(s.size(), room - length);
        std::memcpy(names + length, s.data(), n);
        length += n;
        return length < room;
    };
    for (int i = 0; i < partCount_; ++i) {
        if (i > 0 && !put("\n")) return 0;
        if (!put(parts_[static_cast<size_t>(i)].name)) return 0;
    }
    names[length] = '\0';
    return 1;
}

void THumanModel::SetPartGroups(int part, const int groups[4]) {
    // Group numbers are not range-checked here; mesh() gives null for -1 or an out-of-range group,
    // so attachToParts skips them.
    if (part < 0 || part >= partCount_ || !groups) return;
    std::copy(groups, groups + 4, parts_[static_cast<size_t>(part)].groups);
    // Only in the part states are the meshes taken off and hung again on the frames.
    if (displayState_ >= kDisplayInitialPose) {
        detachMeshes();
        attachToParts();
    }
}

// ---- Where the meshes hang -------------------------------------------------------------------

void THumanModel::detachMeshes() {
    const int groups = groupMeshes_.count();
    // Below state 3, every group mesh is deleted from the root frame one group at a time.
    if (displayState_ < kDisplayInitialPose) {
        if (!rootFrame_) return;
        for (int g = 0; g < groups; ++g)
            if (auto* mesh = groupMeshes_.mesh(g)) rootFrame_->deleteVisual(mesh);
        return;
    }
    // A part frame carries group meshes and nothing else, so each sheds all its visuals: the
    // cost follows what hangs there, not parts times groups.
    for (THumanPart& part : parts_) {
        if (!part.frame) continue;
        const auto& visuals = part.frame->visuals();
        while (!visuals.empty()) part.frame->deleteVisual(visuals.back().get());
    }
}

// Attaches without detaching first, so its callers detach beforehand.
void THumanModel::attachToParts() {
    if (!rootFrame_) return;
    for (THumanPart& part : parts_) {
        if (!part.frame) part.frame.create(*rootFrame_);
        for (int g : part.groups)
            if (groupMeshes_.mesh(g)) part.frame->addVisual(groupMeshes_.shared(g));
    }
}

void THumanModel::ShowOnlyGroup(int group) {
    // A group out of range changes nothing, not even the state.
    if (group < 0 || group >= groupCount_) return;
    detachMeshes();
    displayState_ = kDisplayOneGroup;
    if (rootFrame_ && groupMeshes_.mesh(group)) rootFrame_->addVisual(groupMeshes_.shared(group));
}

void THumanModel::ShowOnlyPart(int part) {
    if (partCount_ < 1 || part < 0 || part >= partCount_) return;
    detachMeshes();
    displayState_ = kDisplayOnePart;
    if (!rootFrame_) return;
    for (int g : parts_[static_cast<size_t>(part)].groups)
        if (g < groupCount_ && groupMeshes_.mesh(g)) rootFrame_->addVisual(groupMeshes_.shared(g));
}

void THumanModel::ShowWholeRok() {
    // Detaches only when coming from another state; while already in state 0, it just adds every
    // mesh to the root frame again.
    if (displayState_ != kDisplayWholeRok) {
        detachMeshes();
        displayState_ = kDisplayWholeRok;
    }
    if (!rootFrame_) return;
    for (int g = 0; g < groupMeshes_.count(); ++g)
        if (groupMeshes_.mesh(g)) rootFrame_->addVisual(groupMeshes_.shared(g));
}

// ---- TZidezeza3Z -------------------------------------------------------------------------------

void TZidezeza3Z::ResizeListsToPartCount() {
    // The poses and motions take the model's current count, which ModifySkeleton or ReadHML has
    // already set.
    poses.resizeAll(model.partCount());
    motions.resizeAll(model.partCount());
}

void TZidezeza3Z::NewHML() {
    model.NewDefaultSkeleton();
    // New poses and motions get the 16 rotations; those of a larger figure keep all theirs, so
    // going back to the default skeleton loses nothing the lists hold.
    poses.growAll(model.partCount());
    motions.growAll(model.partCount());
}

int TZidezeza3Z::ModHML(int count, const int* parents, const int* mirrors, const char* names) {
    // A refused skeleton leaves the lists untouched as well.
    if (!model.ModifySkeleton(count, parents, mirrors, names)) return 0;
    ResizeListsToPartCount();
    return 1;
}

int TZidezeza3Z::LoadHML(const char* fileName) {
    model.Clear();
    TRokFile& reader = model.reader();
    // The reader is reset on every path, so no file stays loaded after the call.
    if (!fileName || !reader.Load(fileName)) {
        reader.Reset();
        return 0;
    }
    const int read = model.ReadHML(reader);
    reader.Reset();
    if (!read) return 0;
    model.BuildAfterHml();
    // The lists are resized only when the read gave parts, so a file without parts leaves the
    // poses and motions as they were.
    if (model.partCount() >= 1) ResizeListsToPartCount();
    return 1;
}

}  // namespace zovrik

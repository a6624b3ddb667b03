/*
 * Records undo and redo history for edits to a figure held by the engine, by taking snapshots of
 * the touched piece before and after each edit. A RecordedEdit captures its before-snapshot when
 * it is made and its after-snapshot in commit; if they differ, the before is trimmed to the
 * differing parts and both go into an EditCommand on the one shared QUndoStack. Undo and redo hand
 * a snapshot to writeBack, which raises the restoring flag so that RecordedEdits made meanwhile
 * capture nothing, then runs the afterRestore hook. Snapshots cover a part-rotation table (shown
 * pose, named pose or motion key), one motion, both lists, or the whole model with its lists.
 * Lists are put back by rebuildList, which keeps the matching leading items and deletes and
 * re-appends the rest under temporary names.
 */
#include "editor/edit_history.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QUndoCommand>
#include <QUndoStack>
#include <QWidget>

#include "editor/editor_state.h"
#include "editor/sjis_text.h"

// Snapshots keep the engine's reals as they are (ZReal): values computed by turns and mirrors
// use every bit of the extended real, and a double would not give them back exactly.

namespace velquist {
namespace {

// Every engine call in this file goes through this table, taken from the editor state at each
// call.
const EngineApi& api() { return editorState().api; }

// The engine's name of a temporary item while a list is rebuilt, and of a new item.
const QByteArray& newItemName() {
    // Converted to the engine's encoding once, on first use, and kept for the life of the program.
    static const QByteArray name = toSjis(QStringLiteral("新規のポーズ")).value_or(QByteArray());
    return name;
}
// Part counts are clamped to this; ModelData::restore also uses the room left below it for scratch
// parts.
constexpr int kMaxParts = 100;
// Size of the buffer listNames reads each name into; a name is cut at its first zero byte or at 64
// bytes.
constexpr int kNameBytes = 64;

// Bitwise equality of the value bits of an extended real (the sign of zero counts, NaN equals
// itself), so that "unchanged" means unchanged in the saved files too.
bool sameBits(ZReal a, ZReal b) { return std::memcmp(&a, &b, 10) == 0; }
// Equal only when both hold the same number of values and every pair matches bit for bit.
bool sameBits(const std::vector<ZReal>& a, const std::vector<ZReal>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!sameBits(a[i], b[i])) return false;
    return true;
}
// Compares the first n values; both arrays must hold at least n.
bool sameBits(const ZReal* a, const ZReal* b, int n) {
    for (int i = 0; i < n; ++i)
        if (!sameBits(a[i], b[i])) return false;
    return true;
}
// True for -0 only: -0 == 0 holds, so the sign bit tells them apart. Used by ModelData::settable.
bool isNegativeZero(ZReal v) { return v == 0 && std::signbit(v); }

// Reads the part count from the eighth out-parameter of GetHMLStatus. A failed call gives 0; a
// count is clamped to 0..kMaxParts, so 150 reads as 100 and a negative count as 0.
int partCount(int object) {
    int n = 0;
    if (!api().GetHMLStatus(object, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &n,
                            nullptr))
        return 0;
    return std::clamp(n, 0, kMaxParts);
}

// Asks for names by index from 0 until getName returns false. The buffer is zeroed before each
// call, so a name without a terminator is cut at kNameBytes.
template <typename GetName>
QList<QByteArray> listNames(int object, GetName getName) {
    QList<QByteArray> names;
    char buffer[kNameBytes];
    for (int i = 0;; ++i) {
        std::memset(buffer, 0, sizeof buffer);
        if (!getName(object, i, buffer)) break;
        names.append(QByteArray(buffer, int(qstrnlen(buffer, sizeof buffer))));
    }
    return names;
}

// ---- Pose-shaped pieces: one rotation per part and a root position ----

// A table of part rotations and a root. Whole when read; after keepOnlyDifferences it holds
// only the parts (and the root) that differ, and restoring patches them into what it finds.
class PartTableSnapshot : public Snapshot {
public:
    // On a failed read count_ is 0 and present_ keeps its value (false for a fresh snapshot), so
    // restore then does nothing. Otherwise the table is four reals per part: 15 parts give 60
    // reals and count_ 15.
    bool readWhole() {
        count_ = 0;
        std::vector<ZReal> rotations;
        ZReal root[3] = {0, 0, 0};
        if (!readFrom(rotations, root)) return false;
        count_ = int(rotations.size() / 4);
        rotations_ = std::move(rotations);
        parts_.clear();
        whole_ = true;
        holdsRoot_ = true;
        std::copy(root, root + 3, root_);
        present_ = true;
        return true;
    }

    // A whole snapshot writes its table as it is. A trimmed one reads the current table and
    // patches only the parts it holds: with parts_ {2, 5}, rotations_[0..3] go to part 2 and
    // rotations_[4..7] to part 5; the root is replaced only when held.
    void restore() const override {
        if (!present_) return;
        if (whole_) {
            writeTo(rotations_, root_);
            return;
        }
        std::vector<ZReal> rotations;
        ZReal root[3];
        // If the table cannot be read or no longer has count_ parts, nothing is restored.
        if (!readFrom(rotations, root) || int(rotations.size()) != count_ * 4) return;
        for (size_t k = 0; k < parts_.size(); ++k)
            std::copy_n(rotations_.begin() + k * 4, 4, rotations.begin() + parts_[k] * 4);
        if (holdsRoot_) std::copy(root_, root_ + 3, root);
        writeTo(rotations, root);
    }

    // An estimate of the memory held, summed by editHistoryBytes.
    std::size_t bytes() const override {
        return sizeof(*this) + rotations_.capacity() * sizeof(ZReal) +
               parts_.capacity() * sizeof(int) + address().capacity();
    }

    // Equal when of the same class, with the same piece text (address and held parts), same
    // presence and bitwise equal rotations; the root counts only when this snapshot holds it.
    bool sameAs(const Snapshot& other) const override {
        auto* o = dynamic_cast<const PartTableSnapshot*>(&other);
        return o && piece() == o->piece() && present_ == o->present_ &&
               sameBits(rotations_, o->rotations_) &&
               (!holdsRoot_ || sameBits(root_, o->root_, 3));
    }

    // Called by commit on the before-snapshot with the after-snapshot. It acts only when both are
    // whole, present, of the same size and address; otherwise both stay whole. The differing parts
    // are found once and both snapshots keep exactly that set, so undo and redo patch the same
    // parts.
    void keepOnlyDifferences(Snapshot& after) override {
        auto* o = dynamic_cast<PartTableSnapshot*>(&after);
        if (!o || !whole_ || !o->whole_ || !present_ || !o->present_ || count_ != o->count_ ||
            address() != o->address())
            return;
        std::vector<int> parts;
        for (int i = 0; i < count_; ++i)
            if (!sameBits(&rotations_[i * 4], &o->rotations_[i * 4], 4)) parts.push_back(i);
        const bool root = !sameBits(root_, o->root_, 3);
        // After trimming, piece() lists the held parts, so a later merge in EditCommand::mergeWith
        // needs the next edit to touch the same parts.
        for (PartTableSnapshot* s : {this, o}) s->trimTo(parts, root);
    }

    // A whole snapshot gives just its address; a trimmed one adds " root" when it holds the root
    // and each held part index, e.g. "shown root 2 5".
    QByteArray piece() const override {
        QByteArray text = address();
        if (!whole_) {
            text += holdsRoot_ ? " root" : "";
            for (int part : parts_) text += ' ' + QByteArray::number(part);
        }
        return text;
    }

protected:
    // Reads the whole table from the engine (or the editor's working pose).
    virtual bool readFrom(std::vector<ZReal>& rotations, ZReal* root) const = 0;
    // Receives a table of the same layout as readFrom gives, four reals per part and three for the
    // root.
    virtual void writeTo(const std::vector<ZReal>& rotations, const ZReal* root) const = 0;
    // The kind and name of the piece.
    virtual QByteArray address() const = 0;

private:
    // Keeps the four reals of each listed part in the listed order, so rotations_[k*4..k*4+3]
    // belong to parts_[k].
    void trimTo(const std::vector<int>& parts, bool root) {
        std::vector<ZReal> kept;
        kept.reserve(parts.size() * 4);
        for (int part : parts) kept.insert(kept.end(), &rotations_[part * 4], &rotations_[part * 4 + 4]);
        rotations_ = std::move(kept);
        rotations_.shrink_to_fit();
        parts_ = parts;
        parts_.shrink_to_fit();
        holdsRoot_ = root;
        whole_ = false;
    }

    // The part count of the whole table; kept after trimming so restore can check that the engine
    // still has that many parts.
    int count_ = 0;
    // Set only by a successful readWhole.
    bool present_ = false;
    // False once trimTo has run; then parts_ says which parts rotations_ holds.
    bool whole_ = true;
    // Whether root_ is restored and compared; false after trimming when the root did not change.
    bool holdsRoot_ = true;
    std::vector<int> parts_;        // the parts held when not whole, ascending
    std::vector<ZReal> rotations_;  // (w, x, y, z) of every part, or of the parts held
    // The root position (x, y, z).
    ZReal root_[3] = {0, 0, 0};
};

// The figure's displayed pose, which the editor keeps as its working pose.
class ShownPoseSnapshot : public PartTableSnapshot {
protected:
    // Takes the editor's copy of the pose rather than asking the engine; fails when the model has
    // no pose.
    bool readFrom(std::vector<ZReal>& rotations, ZReal* root) const override {
        const ModelInfo& model = editorState().model;
        if (!model.hasPose()) return false;
        rotations = model.pose;
        std::copy(model.root, model.root + 3, root);
        return true;
    }
    // A table of another size is ignored. Otherwise the editor's copy is updated first and the
    // same values are then sent to the engine with PauseVector.
    void writeTo(const std::vector<ZReal>& rotations, const ZReal* root) const override {
        ModelInfo& model = editorState().model;
        if (model.pose.size() != rotations.size()) return;
        model.pose = rotations;
        std::copy(root, root + 3, model.root);
        api().PauseVector(0, int(rotations.size() / 4), rotations.data(), root[0], root[1],
                          root[2]);
    }
    // The shown pose has one address, so any two shown-pose snapshots of the same parts share a
    // piece.
    QByteArray address() const override { return "shown"; }
};

class NamedPoseSnapshot : public PartTableSnapshot {
public:
    // A pose of one object, found by its name.
    NamedPoseSnapshot(int object, QByteArray name) : object_(object), name_(std::move(name)) {}

protected:
    // Each part is preset to the identity rotation (w = 1) before the engine fills in the table;
    // the read succeeds when getHumanPause returns nonzero.
    bool readFrom(std::vector<ZReal>& rotations, ZReal* root) const override {
        const int n = partCount(object_);
        if (n <= 0) return false;
        rotations.assign(size_t(n) * 4, 0);
        for (int i = 0; i < n; ++i) rotations[size_t(i) * 4] = 1;
        return api().getHumanPause(object_, name_.constData(), n, rotations.data(), root) != 0;
    }
    void writeTo(const std::vector<ZReal>& rotations, const ZReal* root) const override {
        api().SetHumanPause(object_, name_.constData(), int(rotations.size() / 4),
                            rotations.data(), root[0], root[1], root[2]);
    }
    // The name is the engine's bytes, appended as they are.
    QByteArray address() const override { return "pose " + name_; }

private:
    int object_;
    QByteArray name_;
};

// One key of a named motion, by index.
class KeySnapshot : public PartTableSnapshot {
public:
    KeySnapshot(int object, QByteArray motion, int key)
        : object_(object), motion_(std::move(motion)), key_(key) {}

protected:
    // Same identity preset as NamedPoseSnapshot, read through getPauseVectorHML for key key_.
    bool readFrom(std::vector<ZReal>& rotations, ZReal* root) const override {
        const int n = partCount(object_);
        if (n <= 0) return false;
        rotations.assign(size_t(n) * 4, 0);
        for (int i = 0; i < n; ++i) rotations[size_t(i) * 4] = 1;
        return api().getPauseVectorHML(object_, motion_.constData(), key_, n, rotations.data(),
                                       root) != 0;
    }
    void writeTo(const std::vector<ZReal>& rotations, const ZReal* root) const override {
        api().SetPauseVectorHML(object_, motion_.constData(), key_, int(rotations.size() / 4),
                                rotations.data(), root[0], root[1], root[2]);
    }
    // For key 3 of motion "walk" this gives "key 3 walk".
    QByteArray address() const override {
        return "key " + QByteArray::number(key_) + ' ' + motion_;
    }

private:
    int object_;
    QByteArray motion_;
    int key_;
};

// ---- Whole poses and motions, and both lists ----

struct PoseData {
    // A whole pose by name, as rebuildList puts it back.
    QByteArray name;
    std::vector<ZReal> rotations;
    ZReal root[3] = {0, 0, 0};

    // Bitwise equality of name and values; rebuildList uses it to find the leading items that
    // already match.
    bool operator==(const PoseData& o) const {
        return name == o.name && sameBits(rotations, o.rotations) && sameBits(root, o.root, 3);
    }
    std::size_t bytes() const {
        return sizeof(*this) + name.capacity() + rotations.capacity() * sizeof(ZReal);
    }
};

struct MotionData {
    QByteArray name;
    // The key count as GetHumanMoveListCycle reports it; 0 or less means the motion could not be
    // read.
    int keys = 0;
    ZReal period = 0;
    int repeats = 0;
    std::vector<ZReal> rotations;  // keys x parts x 4
    std::vector<ZReal> roots;      // keys x 3

    // Every field, the reals bit for bit, so a motion counts as unchanged only when its files
    // would be too.
    bool operator==(const MotionData& o) const {
        return name == o.name && keys == o.keys && sameBits(period, o.period) &&
               repeats == o.repeats && sameBits(rotations, o.rotations) && sameBits(roots, o.roots);
    }
    std::size_t bytes() const {
        return sizeof(*this) + name.capacity() +
               (rotations.capacity() + roots.capacity()) * sizeof(ZReal);
    }
};

// Presets identity rotations and returns whether getHumanPause succeeded; readPoses keeps the pose
// either way.
bool readPose(int object, const QByteArray& name, int parts, PoseData& pose) {
    pose.name = name;
    pose.rotations.assign(size_t(parts) * 4, 0);
    for (int i = 0; i < parts; ++i) pose.rotations[size_t(i) * 4] = 1;
    return api().getHumanPause(object, name.constData(), parts, pose.rotations.data(),
                               pose.root) != 0;
}

// Returns false, with only the name set, when the motion has no keys. Key k's rotations start at k
// * parts * 4: with 20 parts key 2 starts at 160; its root at k * 3.
bool readMotion(int object, const QByteArray& name, int parts, MotionData& motion) {
    const EngineApi& e = api();
    motion.name = name;
    motion.keys = e.GetHumanMoveListCycle(object, name.constData());
    if (motion.keys <= 0) return false;
    motion.period = e.GetHumanMoveListPeriod(object, name.constData());
    motion.repeats = e.GetHumanMoveListWaveFlg(object, name.constData());
    motion.rotations.assign(size_t(motion.keys) * parts * 4, 0);
    motion.roots.assign(size_t(motion.keys) * 3, 0);
    for (int k = 0; k < motion.keys; ++k) {
        ZReal* rotations = &motion.rotations[size_t(k) * parts * 4];
        for (int i = 0; i < parts; ++i) rotations[i * 4] = 1;
        e.getPauseVectorHML(object, name.constData(), k, parts, rotations, &motion.roots[k * 3]);
    }
    return true;
}

// Writes a motion's content (not its name) into the motion of that name, which has its keys.
void writeMotionContent(int object, const QByteArray& name, int parts, const MotionData& m) {
    // Writes keys 0 to m.keys - 1, then the period and the repeat flag. The key count is not
    // changed, so the motion must already have m.keys keys.
    const EngineApi& e = api();
    for (int k = 0; k < m.keys; ++k)
        e.SetPauseVectorHML(object, name.constData(), k, parts,
                            &m.rotations[size_t(k) * parts * 4], m.roots[k * 3],
                            m.roots[k * 3 + 1], m.roots[k * 3 + 2]);
    e.setHumanMoveListPeriod(object, name.constData(), m.period);
    // The repeat flag is narrowed to signed char for the engine.
    e.SetHumanMoveListWaveFlg(object, name.constData(), static_cast<signed char>(m.repeats));
}

// Every listed pose in list order; a pose whose read fails is kept with its identity preset.
std::vector<PoseData> readPoses(int object, int parts) {
    std::vector<PoseData> poses;
    for (const QByteArray& name :
         listNames(object, [](int o, int i, char* b) { return api().GetHumanPauseListName(o, i, b); })) {
        PoseData pose;
        readPose(object, name, parts, pose);
        poses.push_back(std::move(pose));
    }
    return poses;
}

// Every listed motion in list order; a motion without keys is kept with keys 0 and empty tables.
std::vector<MotionData> readMotions(int object, int parts) {
    std::vector<MotionData> motions;
    for (const QByteArray& name :
         listNames(object, [](int o, int i, char* b) { return api().GetHumanMoveListName(o, i, b); })) {
        MotionData motion;
        readMotion(object, name, parts, motion);
        motions.push_back(std::move(motion));
    }
    return motions;
}

// A name no item of either list has, for an item while the list is rebuilt.
QByteArray temporaryName(int n, const QList<QByteArray>& taken) {
    // Tries "velquist-undo-n", then adds "-1", "-2" and so on until the name is not taken: with n
    // 0 and "velquist-undo-0" taken it gives "velquist-undo-0-1". Distinct calls get distinct
    // names because n is the growing count of renames.
    for (int attempt = 0;; ++attempt) {
        QByteArray name = "velquist-undo-" + QByteArray::number(n) +
                          (attempt ? '-' + QByteArray::number(attempt) : QByteArray());
        if (!taken.contains(name)) return name;
    }
}

// Puts a list back to target: the items that already match from the front stay, the rest are
// deleted and appended again. New items arrive named "新規のポーズ", so each is renamed to a
// temporary name at once (as is any kept item of that name, which would stop the append), and
// every temporary name becomes its final name at the end.
template <typename Item, typename Ops>
void rebuildList(int object, int parts, const std::vector<Item>& target, const Ops& ops) {
    // The list as it is now, read with the same part count as the target.
    std::vector<Item> current = ops.read(object, parts);
    // Counts the leading items equal in both: current A B C against target A B D gives 2.
    size_t same = 0;
    while (same < current.size() && same < target.size() && current[same] == target[same]) ++same;
    // Both lists equal: nothing to do.
    if (same == current.size() && same == target.size()) return;
    // Items go by name and a name finds its first item: a kept item that shares its name with
    // one to delete is rebuilt too.
    for (bool moved = true; moved;) {
        // Repeats until no item after the prefix shares a name with one in it: current A B A with
        // same 2 finds the third A matching index 0, so same drops to 0 and all three are rebuilt.
        moved = false;
        for (size_t i = same; i < current.size(); ++i)
            for (size_t k = 0; k < same; ++k)
                if (current[k].name == current[i].name) {
                    same = k;
                    moved = true;
                    break;
                }
    }
    // Deletes from the back down to index same, so each name still finds the item meant, the
    // prefix now holding no names of deleted items.
    for (size_t i = current.size(); i-- > same;) ops.remove(object, current[i].name);

    // Names of both lists, so no temporary name clashes with any item before or after the rebuild.
    QList<QByteArray> taken;
    for (const Item& item : current) taken.append(item.name);
    for (const Item& item : target) taken.append(item.name);
    std::vector<std::pair<QByteArray, QByteArray>> renames;  // temporary, final
    // A kept item already named as a new item is moved aside, so each appended item is the only
    // one of that name; the final renames give it its name back.
    for (size_t i = 0; i < same; ++i) {
        if (current[i].name != newItemName()) continue;
        const QByteArray temporary = temporaryName(int(renames.size()), taken);
        if (ops.rename(object, newItemName(), temporary)) renames.push_back({temporary, newItemName()});
    }
    // Each target item past the prefix is appended, renamed at once to a temporary name and filled
    // under that name. If the rename fails the new item is deleted and that target item is left
    // out.
    for (size_t i = same; i < target.size(); ++i) {
        const QByteArray temporary = temporaryName(int(renames.size()), taken);
        if (!ops.append(object, target[i])) continue;
        if (!ops.rename(object, newItemName(), temporary)) {
            ops.remove(object, newItemName());
            continue;
        }
        ops.write(object, temporary, parts, target[i]);
        renames.push_back({temporary, target[i].name});
    }
    // Kept items get their names back first, then appended items theirs, in target order.
    for (const auto& [temporary, final] : renames) ops.rename(object, temporary, final);
}

// Pose-list operations for rebuildList.
struct PoseListOps {
    std::vector<PoseData> read(int object, int parts) const { return readPoses(object, parts); }
    void remove(int object, const QByteArray& name) const {
        api().DeleteHumanPauseListName(object, name.constData());
    }
    bool rename(int object, const QByteArray& from, const QByteArray& to) const {
        return api().ChangeHumanPauseListName(object, from.constData(), to.constData()) != 0;
    }
    // Creates a blank pose under the new-item name; its content is written after the rename.
    bool append(int object, const PoseData&) const {
        api().addNewHumanPauseList(object);
        return true;
    }
    void write(int object, const QByteArray& name, int parts, const PoseData& pose) const {
        (void)parts;
        api().SetHumanPause(object, name.constData(), int(pose.rotations.size() / 4),
                            pose.rotations.data(), pose.root[0], pose.root[1], pose.root[2]);
    }
};

// Motion-list operations for rebuildList.
struct MotionListOps {
    std::vector<MotionData> read(int object, int parts) const { return readMotions(object, parts); }
    void remove(int object, const QByteArray& name) const {
        api().DeleteHumanMoveListName(object, name.constData());
    }
    bool rename(int object, const QByteArray& from, const QByteArray& to) const {
        return api().ChangeHumanMoveListName(object, from.constData(), to.constData()) != 0;
    }
    // The key count can only be given here, at creation, so it comes from the target; a motion
    // without keys is not appended.
    bool append(int object, const MotionData& motion) const {
        if (motion.keys <= 0) return false;
        api().AddHumanMoveListNew(object, motion.keys, motion.period);
        return true;
    }
    void write(int object, const QByteArray& name, int parts, const MotionData& motion) const {
        writeMotionContent(object, name, parts, motion);
    }
};

// Both lists of an object, with the part count they were read with.
struct ListsData {
    int parts = 0;
    std::vector<PoseData> poses;
    std::vector<MotionData> motions;

    void read(int object) {
        parts = partCount(object);
        poses = readPoses(object, parts);
        motions = readMotions(object, parts);
    }
    // Restores nothing when the part count was 0 or has changed since reading, since every table
    // is laid out by it; poses go before motions.
    void restore(int object) const {
        if (parts <= 0 || partCount(object) != parts) return;
        rebuildList(object, parts, poses, PoseListOps{});
        rebuildList(object, parts, motions, MotionListOps{});
    }
    bool operator==(const ListsData& o) const {
        return parts == o.parts && poses == o.poses && motions == o.motions;
    }
    std::size_t bytes() const {
        std::size_t total = 0;
        for (const PoseData& p : poses) total += p.bytes();
        for (const MotionData& m : motions) total += m.bytes();
        return total;
    }
};

// Both lists, read when the snapshot is made.
class ListsSnapshot : public Snapshot {
public:
    explicit ListsSnapshot(int object) : object_(object) { lists_.read(object); }
    void restore() const override { lists_.restore(object_); }
    std::size_t bytes() const override { return sizeof(*this) + lists_.bytes(); }
    bool sameAs(const Snapshot& other) const override {
        auto* o = dynamic_cast<const ListsSnapshot*>(&other);
        return o && lists_ == o->lists_;
    }
    QByteArray piece() const override { return "lists"; }

private:
    int object_;
    ListsData lists_;
};

// One motion: its keys, period and repeat flag, by name. A different key count cannot be set
// on a motion in place: the motion list is then rebuilt from that motion on.
class MotionSnapshot : public Snapshot {
public:
    // present_ is false when the object has no parts or the motion has no keys; the name is stored
    // either way, so piece() names the motion.
    MotionSnapshot(int object, QByteArray name) : object_(object) {
        parts_ = partCount(object);
        present_ = parts_ > 0 && readMotion(object, name, parts_, motion_);
        motion_.name = std::move(name);
    }
    void restore() const override {
        if (!present_ || partCount(object_) != parts_) return;
        const QByteArray& name = motion_.name;
        // Same key count: the content is written in place.
        if (api().GetHumanMoveListCycle(object_, name.constData()) == motion_.keys) {
            writeMotionContent(object_, name, parts_, motion_);
            return;
        }
        // Otherwise the current list gets this motion in place of the first of that name and is
        // rebuilt, so that motion and every later one are recreated and those before it stay.
        std::vector<MotionData> motions = readMotions(object_, parts_);
        for (MotionData& m : motions)
            if (m.name == name) {
                m = motion_;
                break;
            }
        rebuildList(object_, parts_, motions, MotionListOps{});
    }
    std::size_t bytes() const override { return sizeof(*this) + motion_.bytes(); }
    bool sameAs(const Snapshot& other) const override {
        auto* o = dynamic_cast<const MotionSnapshot*>(&other);
        // Presence and every field of the motion, bit for bit.
        return o && present_ == o->present_ && motion_ == o->motion_;
    }
    QByteArray piece() const override { return "motion " + motion_.name; }

private:
    int object_;
    int parts_ = 0;
    bool present_ = false;
    MotionData motion_;
};

// ---- The model ----

struct PartData {
    // Group indices of the part, -1 where unset.
    int groups[4] = {-1, -1, -1, -1};
    int side = 0;
    ZReal joint[3] = {0, 0, 0};
    ZReal rotation[4] = {1, 0, 0, 0};

    // The standard joint and rotation, compared by bits; these need the scratch-part route in
    // ModelData::restore.
    bool sameShape(const PartData& o) const {
        return sameBits(joint, o.joint, 3) && sameBits(rotation, o.rotation, 4);
    }
    bool sameGroups(const PartData& o) const {
        return std::equal(groups, groups + 4, o.groups);
    }
};

// The model's structure: per-part parents, mirrors and data, the names text and the scale.
struct ModelData {
    int count = 0;
    std::vector<int> parents, mirrors;
    QByteArray names;
    std::vector<PartData> parts;
    double scale = 1;

    // count stays 0 and false is returned when the object has no parts or GetHML fails or reports
    // another count. The names buffer holds 32 bytes per part plus 1000.
    bool read(int object) {
        const EngineApi& e = api();
        count = partCount(object);
        if (count <= 0) return false;
        parents.assign(count, -1);
        mirrors.assign(count, -1);
        QByteArray buffer(count * 32 + 1000, '\0');
        int n = 0;
        if (!e.GetHML(object, &n, parents.data(), mirrors.data(), buffer.data(),
                      int(buffer.size())) ||
            n != count) {
            count = 0;
            return false;
        }
        // The names text up to its first zero byte.
        names = QByteArray(buffer.constData());
        // The scale comes from the ninth out-parameter.
        e.GetHMLStatus(object, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       &scale);
        parts.assign(count, PartData());
        for (int i = 0; i < count; ++i) {
            int parent = -1;
            // The parent from GetPart is read into a local and dropped; parents come from GetHML.
            e.GetPart(object, i, parts[i].groups, &parts[i].side, parts[i].joint,
                      parts[i].rotation, &parent);
        }
        return true;
    }

    // The scale too is compared by bits.
    bool operator==(const ModelData& o) const {
        if (count != o.count || parents != o.parents || mirrors != o.mirrors || names != o.names ||
            std::memcmp(&scale, &o.scale, sizeof scale) != 0)
            return false;
        for (int i = 0; i < count; ++i)
            if (!parts[i].sameShape(o.parts[i]) || !parts[i].sameGroups(o.parts[i]) ||
                parts[i].side != o.parts[i].side)
                return false;
        return true;
    }

    std::size_t bytes() const {
        return sizeof(*this) + (parents.capacity() + mirrors.capacity()) * sizeof(int) +
               names.capacity() + parts.capacity() * sizeof(PartData);
    }

    // Writes the structure back. Standard rotations and joints can only be turned and moved
    // through the engine, which would not give the stored values back bit for bit; so each
    // part to mend gets its values copied from a fresh scratch part (identity, joint at 0) that
    // is first turned and moved to them, by the engine's left/right copy (_setSameLR), once
    // (through the mirror of the values) or twice. A fresh part's zeros are positive, so the
    // route is the one whose scratch values hold no negative zero.
    void restore(int object) const {
        // A model that was not read restores nothing.
        if (count <= 0) return;
        const EngineApi& e = api();
        // The model as it is now, read before ModHML changes it, to find the parts that differ.
        ModelData now;
        now.read(object);
        // Puts back the structure: part count, parents, mirrors and names.
        e.ModHML(object, count, parents.data(), mirrors.data(), names.constData());

        // Parts missing now or whose joint or rotation differ.
        std::vector<int> mend;
        for (int i = 0; i < count; ++i)
            if (i >= now.count || !parts[i].sameShape(now.parts[i])) mend.push_back(i);
        // Two scratch parts per mended part must fit below kMaxParts: with 40 parts room is 30, so
        // 30 parts are mended per batch; with 99 parts room is 0 and none is mended.
        const int room = (kMaxParts - count) / 2;
        for (size_t first = 0; room > 0 && first < mend.size(); first += size_t(room)) {
            const int batch = int(std::min(mend.size() - first, size_t(room)));
            // A temporary structure of count + 2 * batch parts; the scratch parts have no parent.
            std::vector<int> p(parents), m(mirrors);
            p.resize(count + 2 * batch, -1);
            m.resize(count + 2 * batch, -1);
            std::vector<bool> once(batch);
            for (int j = 0; j < batch; ++j) {
                const PartData& part = parts[mend[first + j]];
                const int a = count + 2 * j, b = a + 1;
                // One copy, through the mirror, only when the direct values hold a negative zero
                // and the mirrored ones do not; then scratch part a mirrors the target. Otherwise
                // a mirrors b and b mirrors the target, and two copies pass the values on.
                once[j] = !settable(part, false) && settable(part, true);
                if (once[j]) {
                    m[a] = mend[first + j];
                } else {
                    m[a] = b;
                    m[b] = mend[first + j];
                }
            }
            e.ModHML(object, int(p.size()), p.data(), m.data(), names.constData());
            for (int j = 0; j < batch; ++j) {
                const PartData& part = parts[mend[first + j]];
                const int a = count + 2 * j;
                // On the one-copy route the second and fourth rotation values and the joint's
                // second value are negated, the same mirroring settable checks.
                const ZReal sign = once[j] ? -1 : 1;
                e.rotPartABS(object, a, part.rotation[0], sign * part.rotation[1],
                             part.rotation[2], sign * part.rotation[3]);
                e.tranMarkABS(object, a, part.joint[0], sign * part.joint[1], part.joint[2]);
                e.setSameLR(object, a);
                if (!once[j]) e.setSameLR(object, a + 1);
            }
            // Drops the scratch parts by restoring the real structure after each batch.
            e.ModHML(object, count, parents.data(), mirrors.data(), names.constData());
        }
        // Groups are written only for parts where they differ.
        for (int i = 0; i < count; ++i)
            if (i >= now.count || !parts[i].sameGroups(now.parts[i]))
                e.ModifyPartsGroup(object, i, parts[i].groups);
        // Set only when the scale's bits differ.
        if (std::memcmp(&scale, &now.scale, sizeof scale) != 0) e.SetMHLScale(object, scale);
    }

    // Whether a scratch part can be given the part's values (mirrored when asked) exactly.
    static bool settable(const PartData& part, bool mirrored) {
        // Negates the same three components the one-copy route in restore negates.
        const ZReal sign = mirrored ? -1 : 1;
        const ZReal values[] = {part.rotation[0], sign * part.rotation[1], part.rotation[2],
                                sign * part.rotation[3], part.joint[0], sign * part.joint[1],
                                part.joint[2]};
        return std::none_of(std::begin(values), std::end(values), isNegativeZero);
    }
};

// The model with both lists, since changing the structure can change them.
class ModelSnapshot : public Snapshot {
public:
    explicit ModelSnapshot(int object) : object_(object) {
        // The lists are read only when the model was; restore puts the structure back before the
        // lists so their part-count check matches.
        present_ = model_.read(object);
        if (present_) lists_.read(object);
    }
    void restore() const override {
        if (!present_) return;
        model_.restore(object_);
        lists_.restore(object_);
    }
    std::size_t bytes() const override { return sizeof(*this) + model_.bytes() + lists_.bytes(); }
    bool sameAs(const Snapshot& other) const override {
        auto* o = dynamic_cast<const ModelSnapshot*>(&other);
        return o && present_ == o->present_ && model_ == o->model_ && lists_ == o->lists_;
    }
    QByteArray piece() const override { return "model"; }

private:
    int object_;
    bool present_ = false;
    ModelData model_;
    ListsData lists_;
};

// ---- The history ----

struct HistoryHooks {
    // Run after every restore, e.g. to refresh the windows.
    std::function<void()> afterRestore;
    // True while a snapshot is written back; RecordedEdits made then take no snapshot.
    bool restoring = false;
};

// One set of hooks for the program, made on first use.
HistoryHooks& hooks() {
    static HistoryHooks h;
    return h;
}

// The flag is raised only for the restore itself; afterRestore runs after the EngineCall scope has
// ended and the flag is down again.
void writeBack(const Snapshot& snapshot) {
    HistoryHooks& h = hooks();
    h.restoring = true;
    {
        EngineCall call;
        snapshot.restore();
    }
    h.restoring = false;
    if (h.afterRestore) h.afterRestore();
}

// One undo step holding the piece before and after an edit.
class EditCommand : public QUndoCommand {
public:
    EditCommand(const QString& text, std::unique_ptr<Snapshot> before,
                 std::unique_ptr<Snapshot> after, QString mergeKey)
        : QUndoCommand(text), before_(std::move(before)), after_(std::move(after)),
          mergeKey_(std::move(mergeKey)) {}

    void undo() override { writeBack(*before_); }
    void redo() override {
        // Pushed after the change was made: the first redo has nothing to do.
        if (pushed_) {
            pushed_ = false;
            return;
        }
        writeBack(*after_);
    }
    // Every command with a merge key shares id 1, so QUndoStack offers it a merge with the next
    // such command; an empty key gives -1, which QUndoStack never merges.
    int id() const override { return mergeKey_.isEmpty() ? -1 : 1; }
    bool mergeWith(const QUndoCommand* other) override {
        // The cast relies on every command of id 1 being an EditCommand.
        auto* next = const_cast<EditCommand*>(static_cast<const EditCommand*>(other));
        // Merges only with the same key and when the next edit starts on the piece this one ends
        // with; after trimming that means the same address and the same parts.
        if (next->mergeKey_ != mergeKey_ || next->before_->piece() != after_->piece())
            return false;
        // This command keeps its own before and takes the next command's after.
        after_ = std::move(next->after_);
        // When the merged edits undo each other the command is marked obsolete, and QUndoStack
        // removes it.
        setObsolete(before_->sameAs(*after_));
        return true;
    }
    // Estimated memory of the command, both snapshots and both texts.
    std::size_t bytes() const {
        return sizeof(*this) + before_->bytes() + after_->bytes() +
               size_t(text().capacity() + mergeKey_.capacity()) * sizeof(QChar);
    }

private:
    std::unique_ptr<Snapshot> before_;
    std::unique_ptr<Snapshot> after_;
    QString mergeKey_;
    // True until the redo that QUndoStack::push makes at once, since the change is already in
    // place then.
    bool pushed_ = true;
};

// A snapshot whose read fails keeps present_ false, so its restore does nothing.
template <typename T>
std::unique_ptr<Snapshot> readTable(std::unique_ptr<T> snapshot) {
    snapshot->readWhole();
    return snapshot;
}

}  // namespace

// The shown pose belongs to the editor, so the object is not used.
std::unique_ptr<Snapshot> snapshotShownPose(int object) {
    (void)object;
    return readTable(std::make_unique<ShownPoseSnapshot>());
}

std::unique_ptr<Snapshot> snapshotPose(int object, const QByteArray& pose) {
    return readTable(std::make_unique<NamedPoseSnapshot>(object, pose));
}

std::unique_ptr<Snapshot> snapshotKey(int object, const QByteArray& motion, int key) {
    return readTable(std::make_unique<KeySnapshot>(object, motion, key));
}

// A motion snapshot is read in its constructor, as are the lists and model snapshots.
std::unique_ptr<Snapshot> snapshotMotion(int object, const QByteArray& motion) {
    return std::make_unique<MotionSnapshot>(object, motion);
}

std::unique_ptr<Snapshot> snapshotLists(int object) {
    return std::make_unique<ListsSnapshot>(object);
}

std::unique_ptr<Snapshot> snapshotModel(int object) {
    return std::make_unique<ModelSnapshot>(object);
}

// While restoring or when the editor is not bound no before-snapshot is taken, and commit then
// does nothing.
RecordedEdit::RecordedEdit(QString text, Capture capture, QString mergeKey)
    : text_(std::move(text)), capture_(std::move(capture)), mergeKey_(std::move(mergeKey)) {
    if (hooks().restoring || !editorState().bound) return;
    EngineCall call;
    before_ = capture_();
}

RecordedEdit::~RecordedEdit() = default;

// Without a before-snapshot there is nothing to record.
void RecordedEdit::commit() {
    if (!before_) return;
    std::unique_ptr<Snapshot> after;
    {
        EngineCall call;
        after = capture_();
    }
    // The before-snapshot is taken out here, so a second commit does nothing.
    std::unique_ptr<Snapshot> before = std::move(before_);
    // A failed capture or an unchanged piece records nothing.
    if (!after || before->sameAs(*after)) return;
    // Both snapshots are trimmed to the parts that changed before they are stored.
    before->keepOnlyDifferences(*after);
    // QUndoStack takes the command, calls its redo (skipped the first time) and may merge it into
    // the previous one.
    editHistory().push(new EditCommand(text_, std::move(before), std::move(after), mergeKey_));
}

QUndoStack& editHistory() {
    // Made on first use and never deleted, so it outlives every window.
    static QUndoStack* stack = new QUndoStack();
    return *stack;
}

void clearEditHistory() { editHistory().clear(); }

// Replaces any earlier hook; an empty function leaves restores without a refresh.
void setAfterRestore(std::function<void()> refresh) { hooks().afterRestore = std::move(refresh); }

// The captions and enabled states are read when the menu is built, e.g. "Undo: Turn" when the top
// command's text is "Turn".
void addHistoryActions(QMenu& menu) {
    QUndoStack& stack = editHistory();
    QAction* undo = menu.addAction(stack.canUndo() ? QStringLiteral("Undo: %1").arg(stack.undoText())
                                                   : QStringLiteral("Undo"));
    undo->setObjectName(QStringLiteral("UndoAction"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->setEnabled(stack.canUndo());
    // Acts on the history when triggered, whatever its state was when the menu was built.
    QObject::connect(undo, &QAction::triggered, [] { editHistory().undo(); });
    QAction* redo = menu.addAction(stack.canRedo() ? QStringLiteral("Redo: %1").arg(stack.redoText())
                                                   : QStringLiteral("Redo"));
    redo->setObjectName(QStringLiteral("RedoAction"));
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    redo->setEnabled(stack.canRedo());
    QObject::connect(redo, &QAction::triggered, [] { editHistory().redo(); });
}

void installHistoryShortcuts(QWidget& window) {
    // Installing twice would make each key ambiguous, and then neither shortcut would fire.
    if (window.findChild<QShortcut*>(QStringLiteral("HistoryShortcut"), Qt::FindDirectChildrenOnly))
        return;
    // Each shortcut is a child of the window, named so the check above finds it, and works while
    // that window is active.
    auto add = [&window](const QKeySequence& keys, void (QUndoStack::*step)()) {
        auto* shortcut = new QShortcut(keys, &window);
        shortcut->setObjectName(QStringLiteral("HistoryShortcut"));
        shortcut->setContext(Qt::WindowShortcut);
        // The key does nothing while the editor is busy.
        QObject::connect(shortcut, &QShortcut::activated, [step] {
            // A modal dialog or an engine call in progress owns the figure for now.
            if (editorState().busy()) return;
            (editHistory().*step)();
        });
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_Z), &QUndoStack::undo);
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &QUndoStack::redo);
    // Redo answers both Ctrl+Shift+Z and Ctrl+Y.
    add(QKeySequence(Qt::CTRL | Qt::Key_Y), &QUndoStack::redo);
}

// Sums the estimated sizes of the commands on the stack; only EditCommands are counted.
std::size_t editHistoryBytes() {
    const QUndoStack& stack = editHistory();
    std::size_t total = sizeof(QUndoStack);
    for (int i = 0; i < stack.count(); ++i)
        if (auto* command = dynamic_cast<const EditCommand*>(stack.command(i)))
            total += command->bytes();
    return total;
}

}  // namespace velquist

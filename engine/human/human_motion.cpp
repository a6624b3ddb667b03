/*
 * Builds motions and resizes them, and applies the motion list's part count when motions are
 * resized or appended. Every change to a motion's keys, flag, period or size calls touch, which
 * gives the motion the next value of a process-wide counter as its revision. The list keeps its
 * part count for the motions it appends later.
 */
#include "engine/human/human_motion.h"

#include <algorithm>
#include <cstring>

namespace zovrik {

namespace {
// Revisions are handed out from one counter, so no two motions ever share one, even when a
// new motion takes the memory of a deleted one.
uint64_t gLastRevision = 0;
}  // namespace

// ---- THumanMoveElement -------------------------------------------------------------------------

THumanMoveElement::THumanMoveElement(std::string_view text, int partCount, int keyCount)
    : partCount_(std::max(partCount, 0)) {
    copyName(name, text);
    // resetKeys sizes each key from partCount_, so the initializer must set partCount_ first.
    resetKeys(keyCount);
}

void THumanMoveElement::touch() { revision_ = ++gLastRevision; }

void THumanMoveElement::resizeParts(int count) {
    partCount_ = std::max(count, 0);
    for (THumanPause& key : keys_) key.resizeKeeping(partCount_);
    touch();
}

void THumanMoveElement::resetKeys(int keyCount) {
    const size_t n = static_cast<size_t>(std::max(keyCount, 0));
    // A default THumanPause holds no rotations; resetTo then fills each one, so keyCount 3 with
    // partCount 16 gives three keys of 16 identity rotations and three roots at 0, 0, 0.
    keys_.assign(n, THumanPause());
    for (THumanPause& key : keys_) key.resetTo(partCount_);
    roots_.assign(n, Vector{});
    touch();
}

// ---- THumanMoveList ----------------------------------------------------------------------------

void THumanMoveList::resizeAll(int partCount) {
    partCount_ = partCount;
    for (THumanMoveElement* e = head_.get(); e; e = e->next.get()) e->resizeParts(partCount);
}

void THumanMoveList::growAll(int partCount) {
    partCount_ = partCount;
    for (THumanMoveElement* e = head_.get(); e; e = e->next.get())
        if (e->partCount() < partCount) e->resizeParts(partCount);
}

THumanMoveElement& THumanMoveList::append(std::string_view name, int keyCount) {
    return link(std::make_unique<THumanMoveElement>(name, partCount_, keyCount));
}

void THumanMoveList::addNew(int keyCount, double period) {
    // Only the last motion is compared, so a same-named motion earlier in the list does not stop
    // the append.
    if (last_ && std::strcmp(last_->name, kNewPoseName) == 0) return;
    if (keyCount < 1 || keyCount > kMaxMotionKeys) return;
    THumanMoveElement& motion = append(kNewPoseName, keyCount);
    motion.setRepeat(1);
    motion.setPeriod(period);
}

}  // namespace zovrik

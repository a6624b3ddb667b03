#include "engine/human/human_motion.h"

#include <algorithm>
#include <cstring>

namespace zovrik {

namespace {
// Revisions are handed out from one counter, so no two motions ever share one, even when a
// new motion takes the memory of a deleted one.
uint64_t gLastRevision = 0;

std::string_view motionName(std::string_view name) { return fittedName(name, kPoseNameCapacity); }
}  // namespace

// ---- THumanMoveElement -------------------------------------------------------------------------

THumanMoveElement::THumanMoveElement(std::string_view text, int partCount, int keyCount)
    : partCount_(std::max(partCount, 0)) {
    copyName(name, text);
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
    keys_.assign(n, THumanPause());
    for (THumanPause& key : keys_) key.resetTo(partCount_);
    roots_.assign(n, Vector{});
    touch();
}

// ---- THumanMoveList ----------------------------------------------------------------------------

void THumanMoveList::clear() {
    // One at a time, so that a long list never recurses through its links.
    while (head_) head_ = std::move(head_->next);
    last_ = nullptr;
}

void THumanMoveList::resizeAll(int partCount) {
    partCount_ = partCount;
    for (THumanMoveElement* e = head_.get(); e; e = e->next.get()) e->resizeParts(partCount);
}

int THumanMoveList::size() const {
    int n = 0;
    for (const THumanMoveElement* e = head_.get(); e; e = e->next.get()) ++n;
    return n;
}

THumanMoveElement* THumanMoveList::at(int n) const {
    if (n < 0) return nullptr;
    THumanMoveElement* e = head_.get();
    for (int i = 0; i < n && e; ++i) e = e->next.get();
    return e;
}

THumanMoveElement* THumanMoveList::find(std::string_view name) const {
    const std::string_view key = motionName(name);
    for (THumanMoveElement* e = head_.get(); e; e = e->next.get())
        if (key == e->name) return e;
    return nullptr;
}

THumanMoveElement& THumanMoveList::append(std::string_view name, int keyCount) {
    auto element = std::make_unique<THumanMoveElement>(name, partCount_, keyCount);
    THumanMoveElement* added = element.get();
    (last_ ? last_->next : head_) = std::move(element);
    last_ = added;
    return *added;
}

void THumanMoveList::addNew(int keyCount, double period) {
    if (last_ && std::strcmp(last_->name, kNewPoseName) == 0) return;
    if (keyCount < 1 || keyCount > kMaxMotionKeys) return;
    THumanMoveElement& motion = append(kNewPoseName, keyCount);
    motion.setRepeat(1);
    motion.setPeriod(period);
}

int THumanMoveList::nameAt(int n, char* buffer) const {
    const THumanMoveElement* e = at(n);
    if (!e || !buffer) return 0;
    std::memcpy(buffer, e->name, std::strlen(e->name) + 1);
    return 1;
}

int THumanMoveList::rename(std::string_view oldName, std::string_view newName) {
    if (find(newName)) return 0;
    THumanMoveElement* e = find(oldName);
    if (!e) return 0;
    copyName(e->name, newName);
    return 1;
}

int THumanMoveList::remove(std::string_view name) {
    const std::string_view key = motionName(name);
    THumanMoveElement* previous = nullptr;
    for (std::unique_ptr<THumanMoveElement>* link = &head_; *link; link = &(*link)->next) {
        if (key != (*link)->name) {
            previous = link->get();
            continue;
        }
        std::unique_ptr<THumanMoveElement> gone = std::move(*link);
        *link = std::move(gone->next);
        if (last_ == gone.get()) last_ = previous;
        return 1;
    }
    return 0;
}

}  // namespace zovrik

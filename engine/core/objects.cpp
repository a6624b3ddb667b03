#include "engine/core/objects.h"

namespace zovrik {

TObjectElement::~TObjectElement() {
    if (frame && visual) frame->deleteVisual(visual.get());
    visual.reset();
    // The frame leaves the scene with its object, so a deleted object is no longer drawn.
    if (frame) frame->detach();
    frame.reset();
}

TObjectElement* TObjects::find(int index) const {
    if (index < 0 || index >= count_) return nullptr;
    TObjectElement* e = head_.get();
    for (int i = 0; i < index && e; ++i) e = e->next.get();
    return e;
}

TObjectElement* TObjects::find(int index, int kind) const {
    TObjectElement* e = find(index);
    return e && e->kind == kind ? e : nullptr;
}

int TObjects::append(std::unique_ptr<TObjectElement> element) {
    element->next.reset();
    std::unique_ptr<TObjectElement>* link = &head_;
    while (*link) link = &(*link)->next;
    *link = std::move(element);
    return ++count_ - 1;
}

void TObjects::remove(int index) {
    if (count_ <= 0 || index < 0 || index >= count_) return;
    std::unique_ptr<TObjectElement>* link = &head_;
    for (int i = 0; i < index && *link; ++i) link = &(*link)->next;
    if (!*link) return;
    std::unique_ptr<TObjectElement> gone = std::move(*link);
    *link = std::move(gone->next);
    --count_;
    // `gone` is destroyed here, after the chain is whole again.
}

void TObjects::clear() {
    // Head first, and iteratively, so a long chain never recurses.
    while (head_) {
        std::unique_ptr<TObjectElement> gone = std::move(head_);
        head_ = std::move(gone->next);
    }
    count_ = 0;
}

}  // namespace zovrik

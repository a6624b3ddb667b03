#pragma once
// The singly linked list of named elements behind the pose list and the motion list: kept in
// insertion order, addressed by name (the first element of a name wins), with the tail kept so
// that file reads append in constant time. Element is a record with a 64-byte name field
// `name` and an owning link `next`.
#include <cstring>
#include <memory>
#include <string_view>

#include "engine/human/name_check.h"

namespace zovrik {

template <typename Element>
class TNamedList {
public:
    TNamedList() = default;
    ~TNamedList() { clear(); }
    TNamedList(const TNamedList&) = delete;
    TNamedList& operator=(const TNamedList&) = delete;

    Element* head() const { return head_.get(); }
    Element* last() const { return last_; }
    int size() const {
        int n = 0;
        for (const Element* e = head_.get(); e; e = e->next.get()) ++n;
        return n;
    }
    // The n-th element (from 0), or null.
    Element* at(int n) const {
        if (n < 0) return nullptr;
        Element* e = head_.get();
        for (int i = 0; i < n && e; ++i) e = e->next.get();
        return e;
    }
    // The first element whose name equals name byte for byte, or null. A name no field can
    // hold (64 bytes or more) therefore finds nothing.
    Element* find(std::string_view name) const {
        for (Element* e = head_.get(); e; e = e->next.get())
            if (name == e->name) return e;
        return nullptr;
    }
    // Links element after the last one; returns it.
    Element& link(std::unique_ptr<Element> element) {
        Element* added = element.get();
        (last_ ? last_->next : head_) = std::move(element);
        last_ = added;
        return *added;
    }
    // Destroys every element, one at a time so that a long list never recurses through its
    // links.
    void clear() {
        while (head_) head_ = std::move(head_->next);
        last_ = nullptr;
    }

    // The n-th name (from 0) into buffer (64 bytes); 0 for n out of range.
    int nameAt(int n, char* buffer) const {
        const Element* e = at(n);
        if (!e || !buffer) return 0;
        std::memcpy(buffer, e->name, std::strlen(e->name) + 1);
        return 1;
    }
    // 0, changing nothing, when the new name is one the files cannot carry (name_check.h),
    // when an element already has it or when none has the old one.
    int rename(std::string_view oldName, std::string_view newName) {
        if (!isStorableListName(newName) || find(newName)) return 0;
        Element* e = find(oldName);
        if (!e) return 0;
        copyName(e->name, newName);
        return 1;
    }
    // Removes the first element with the name; 0 when none has it.
    int remove(std::string_view name) {
        Element* previous = nullptr;
        for (std::unique_ptr<Element>* link = &head_; *link; link = &(*link)->next) {
            if (name != (*link)->name) {
                previous = link->get();
                continue;
            }
            std::unique_ptr<Element> gone = std::move(*link);
            *link = std::move(gone->next);
            if (last_ == gone.get()) last_ = previous;
            return 1;
        }
        return 0;
    }

protected:
    std::unique_ptr<Element> head_;
    Element* last_ = nullptr;  // the tail
};

}  // namespace zovrik

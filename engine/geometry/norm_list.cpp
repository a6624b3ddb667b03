#include "engine/geometry/norm_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "engine/platform/message_box.h"

namespace zovrik {
namespace {

// The next float above f, for f below infinity; NaN stays NaN. The library's nextafter does
// the same through a call, and this runs for every normal added.
float nextUp(float f) {
    if (f != f) return f;
    if (f == 0) return std::numeric_limits<float>::denorm_min();
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    bits = f > 0 ? bits + 1 : bits - 1;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The bits of a component as the comparisons see it: negative zero as zero.
uint32_t componentBits(float v) {
    v += 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

}  // namespace

uint64_t TNormList::runKey(float a) { return componentBits(a); }

uint64_t TNormList::runKey(float a, float b) {
    return static_cast<uint64_t>(componentBits(a)) << 32 | componentBits(b);
}

// A full-precision normal prepared for comparison against single-precision keys. For each
// component v, the value is less than a key k exactly when k > below, and greater exactly when
// k < above: below is the largest float not above v, above is the same float when v is one,
// else the next float up. NaN values and keys compare equal, as they do in full precision.
struct TNormList::ProbeKey {
    float below[3];
    float above[3];

    explicit ProbeKey(const Vector& n) {
        const Real values[3] = {n.x, n.y, n.z};
        for (int i = 0; i < 3; ++i) {
            float f = static_cast<float>(values[i]);
            if (static_cast<Real>(f) > values[i]) f = -nextUp(-f);
            below[i] = f;
            above[i] = static_cast<Real>(f) == values[i] ? f : nextUp(f);
        }
    }

    bool exact(int i) const { return below[i] == above[i]; }

    // For component i: -1 when the normal's is less than value, 1 greater, 0 equal.
    int compare(int i, float value) const {
        if (value > below[i]) return -1;
        if (value < above[i]) return 1;
        return 0;
    }
};

int TNormList::compareWith(const ProbeKey& key, const NormalOrder::Item& item) const {
    if (const int order = key.compare(0, item.a)) return order;
    if (const int order = key.compare(1, item.b)) return order;
    return key.compare(2, normals_[item.entry].y);  // stored as (a, c, b)
}

bool TNormList::Init(int capacity, int mode) {
    Clear();
    capacity = std::max(capacity, 0);
    try {
        // Reserved, not filled: memory is only touched as entries arrive, and never moves.
        normals_.reserve(static_cast<size_t>(capacity));
        if (mode != 0) order_.reserve(capacity);
    } catch (const std::bad_alloc&) {
        Clear();
        showError("Can not get memory");
        return false;
    }
    capacity_ = capacity;
    mode_ = mode;
    return true;
}

void TNormList::Clear() {
    // Swapping with an empty container gives the memory back; clear() would keep it.
    LargeTable<platform::Vec3f>().swap(normals_);
    order_.clear();
    std::unordered_set<uint64_t>().swap(unsortedSecond_);
    std::unordered_set<uint64_t>().swap(unsortedThird_);
    firstDescends_ = true;
    runsTracked_ = true;
    count_ = capacity_ = mode_ = 0;
}

int TNormList::AddNormal(const Vector& normal) {
    const platform::Vec3f stored{static_cast<float>(normal.x), static_cast<float>(normal.z),
                                 static_cast<float>(normal.y)};
    if (mode_ == 0) {
        if (count_ >= capacity_) {
            showError("Norm List Set Error");
            return -1;
        }
        normals_.push_back(stored);
        return count_++;
    }

    const ProbeKey key(normal);
    const bool hasNaN = std::isnan(normal.x) || std::isnan(normal.y) || std::isnan(normal.z);
    NormalOrder::Position insertion{0, 0};
    if (count_ > 0) {
        const int found = hasNaN || !firstDescends_ ? search(key, 0, count_, insertion)
                                                    : narrowedSearch(key, insertion);
        if (found >= 0) return found;
    }
    if (count_ >= capacity_) {
        showError("Norm List Insert Error");
        return -1;
    }
    if (hasNaN) firstDescends_ = false;
    normals_.push_back(stored);
    const NormalOrder::Position placed =
        order_.insert(insertion, NormalOrder::Item{stored.x, stored.z, count_});
    if (!hasNaN) noteNeighbours(placed);
    return count_++;
}

int TNormList::narrowedSearch(const ProbeKey& key, NormalOrder::Position& insertion) {
    using Item = NormalOrder::Item;
    // Level by level, from and to close in on the items equal to the normal so far: items
    // before from compare greater, items from to on smaller. A component that is not exact
    // in single precision equals no item, so the search ends between the two.
    NormalOrder::Position from = order_.leadingEnd([&](float a) { return a > key.below[0]; });
    if (!key.exact(0)) {
        insertion = from;
        return -1;
    }
    NormalOrder::Position to = order_.leadingEnd([&](float a) { return !(a < key.above[0]); });
    if (from != to && runsTracked_ && !unsortedSecond_.contains(runKey(key.below[0]))) {
        from = order_.partitionBetween(from, to, [&](const Item& i) { return i.b > key.below[1]; });
        if (!key.exact(1)) {
            insertion = from;
            return -1;
        }
        to = order_.partitionBetween(from, to, [&](const Item& i) { return !(i.b < key.above[1]); });
        if (from != to && !unsortedThird_.contains(runKey(key.below[0], key.below[1]))) {
            // Stored as (a, c, b).
            auto c = [&](const Item& i) { return normals_[i.entry].y; };
            from = order_.partitionBetween(from, to, [&](const Item& i) { return c(i) > key.below[2]; });
            if (!key.exact(2)) {
                insertion = from;
                return -1;
            }
            to = order_.partitionBetween(from, to, [&](const Item& i) { return !(c(i) < key.above[2]); });
            // A single equal item is the one the search meets.
            const NormalOrder::Position first = order_.itemPosition(from);
            if (from != to && order_.next(first) == to) return order_.at(first).entry;
        }
    }
    if (from == to) {
        insertion = from;
        return -1;
    }
    // Several candidates, or a stretch whose later components are out of order: which one
    // the search meets depends on where the probes fall, so they are made one by one.
    return search(key, order_.rankOf(from), order_.rankOf(to), insertion);
}

void TNormList::noteNeighbours(NormalOrder::Position placed) {
    using Item = NormalOrder::Item;
    const Item& item = order_.at(placed);
    // Whether x should not come before y in a descending order.
    auto outOfOrder = [](float x, float y) { return x < y; };
    auto check = [&](const Item* above, const Item* below) {
        if (above == nullptr || below == nullptr || above->a != below->a) return;
        try {
            if (outOfOrder(above->b, below->b))
                unsortedSecond_.insert(runKey(item.a));
            else if (above->b == below->b &&
                     outOfOrder(normals_[above->entry].y, normals_[below->entry].y))
                unsortedThird_.insert(runKey(item.a, item.b));
        } catch (const std::bad_alloc&) {
            runsTracked_ = false;
        }
    };
    check(order_.before(placed), &item);
    check(&item, order_.after(placed));
}

// The order runs from the largest normal (rank 0) to the smallest: the largest is compared
// first, then the smallest, then the middle of what is left until two neighbours remain;
// the new normal goes below the last one found greater.
int TNormList::search(const ProbeKey& key, int from, int to, NormalOrder::Position& insertion) {
    int entry = -1;
    auto probe = [&](int rank) {
        if (rank < from) return -1;
        if (rank >= to) return 1;
        const NormalOrder::Item& item = order_.at(order_.locate(rank));
        entry = item.entry;
        return compareWith(key, item);
    };
    const int topOrder = probe(0);
    if (topOrder == 0) return entry;
    if (topOrder > 0) {
        insertion = order_.locate(0);
        return -1;
    }
    const int bottomOrder = probe(count_ - 1);
    if (bottomOrder == 0) return entry;
    if (bottomOrder < 0) {
        insertion = order_.locate(count_);
        return -1;
    }
    int lo = 0;
    int hi = count_ - 1;
    while (lo != hi - 1) {
        const int mid = lo + (hi - lo) / 2;
        const int order = probe(mid);
        if (order == 0) return entry;
        if (order < 0)
            lo = mid;
        else
            hi = mid;
    }
    insertion = order_.locate(hi);
    return -1;
}

}  // namespace zovrik

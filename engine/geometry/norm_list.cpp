#include "engine/geometry/norm_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "engine/platform/message_box.h"

namespace zovrik {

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
            if (static_cast<Real>(f) > values[i])
                f = std::nextafter(f, -std::numeric_limits<float>::infinity());
            below[i] = f;
            above[i] = static_cast<Real>(f) == values[i]
                           ? f
                           : std::nextafter(f, std::numeric_limits<float>::infinity());
        }
    }

    // -1 when the normal is less than (a, b, c), 1 greater, 0 equal.
    int compare(float a, float b, float c) const {
        if (a > below[0]) return -1;
        if (a < above[0]) return 1;
        if (b > below[1]) return -1;
        if (b < above[1]) return 1;
        if (c > below[2]) return -1;
        if (c < above[2]) return 1;
        return 0;
    }
};

bool TNormList::Init(int capacity, int mode) {
    Clear();
    capacity = std::max(capacity, 0);
    try {
        // Reserved, not filled: memory is only touched as entries arrive, and never moves.
        normals_.reserve(static_cast<size_t>(capacity));
        if (mode != 0) {
            // After a split every block holds at least half a block.
            const size_t blocks = static_cast<size_t>(capacity) / (kBlockCapacity / 2) + 2;
            blockStorage_.reserve(blocks * kBlockCapacity);
            blockOrder_.reserve(blocks);
            blockStart_.reserve(blocks + 1);
            blockFirst_.reserve(blocks);
        }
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
    // Swapping with empty vectors gives the memory back; clear() would keep it.
    std::vector<platform::Vec3f>().swap(normals_);
    std::vector<OrderItem>().swap(blockStorage_);
    std::vector<int32_t>().swap(blockOrder_);
    std::vector<int32_t>().swap(blockStart_);
    std::vector<float>().swap(blockFirst_);
    firstDescends_ = true;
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
    int insertion = 0;
    const bool hasNaN = std::isnan(normal.x) || std::isnan(normal.y) || std::isnan(normal.z);
    if (count_ > 0) {
        int found = -1;
        if (firstDescends_ && !hasNaN) {
            // Items before from are greater than the normal on a, items from to on smaller.
            const int from = leadingCount([&](float a) { return a > key.below[0]; });
            const int to = key.below[0] == key.above[0]
                               ? leadingCount([&](float a) { return !(a < key.above[0]); })
                               : from;
            found = rankedSearch(key, from, to, insertion);
        } else {
            found = probeSearch(key, insertion);
        }
        if (found >= 0) return found;
    }
    if (count_ >= capacity_) {
        showError("Norm List Insert Error");
        return -1;
    }
    if (hasNaN) firstDescends_ = false;
    normals_.push_back(stored);
    insertAt(insertion, OrderItem{stored.x, stored.z, stored.y, count_});
    return count_++;
}

template <class Test>
int TNormList::leadingCount(Test holds) {
    // The blocks whose first item passes, then the items of the last of them that pass.
    const auto firstFailing = std::partition_point(blockFirst_.begin(), blockFirst_.end(), holds);
    const int passing = static_cast<int>(firstFailing - blockFirst_.begin());
    if (passing == 0) return 0;
    const int block = passing - 1;
    const OrderItem* data = blockData(block);
    const OrderItem* end = data + (blockStart_[block + 1] - blockStart_[block]);
    const OrderItem* failing =
        std::partition_point(data, end, [&](const OrderItem& item) { return holds(item.a); });
    return blockStart_[block] + static_cast<int>(failing - data);
}

// The order runs from the largest normal (position 0) to the smallest: the largest is
// compared first, then the smallest, then the middle of what is left until two neighbours
// remain; the new normal goes below the last one found greater.
int TNormList::probeSearch(const ProbeKey& key, int& insertion) {
    // The search keeps the blocks of lo and hi at hand, so that a probe's block is looked
    // for only among the blocks between them: a few steps over a small table, which stays
    // in cache.
    int lowBlock = 0;
    int highBlock = static_cast<int>(blockOrder_.size()) - 1;
    const OrderItem* top = blockData(0);
    const int topOrder = key.compare(top->a, top->b, top->c);
    if (topOrder == 0) return top->entry;
    if (topOrder > 0) {
        insertion = 0;
        return -1;
    }
    const OrderItem* bottom = itemAt(count_ - 1, highBlock);
    const int bottomOrder = key.compare(bottom->a, bottom->b, bottom->c);
    if (bottomOrder == 0) return bottom->entry;
    if (bottomOrder < 0) {
        insertion = count_;
        return -1;
    }
    int lo = 0;
    int hi = count_ - 1;
    while (lo != hi - 1) {
        const int mid = lo + (hi - lo) / 2;
        const int block = blockOf(mid, lowBlock, highBlock);
        const OrderItem* item = itemAt(mid, block);
        const int order = key.compare(item->a, item->b, item->c);
        if (order == 0) return item->entry;
        if (order < 0) {
            lo = mid;
            lowBlock = block;
        } else {
            hi = mid;
            highBlock = block;
        }
    }
    insertion = hi;
    return -1;
}

int TNormList::rankedSearch(const ProbeKey& key, int from, int to, int& insertion) {
    // With no item sharing the normal's a, every probe would point at from.
    if (from == to) {
        insertion = from;
        return -1;
    }
    const int lastBlock = static_cast<int>(blockOrder_.size()) - 1;
    int entry = -1;
    auto probe = [&](int rank) {
        if (rank < from) return -1;
        if (rank >= to) return 1;
        const OrderItem* item = itemAt(rank, blockOf(rank, 0, lastBlock));
        entry = item->entry;
        return key.compare(item->a, item->b, item->c);
    };
    const int topOrder = probe(0);
    if (topOrder == 0) return entry;
    if (topOrder > 0) {
        insertion = 0;
        return -1;
    }
    const int bottomOrder = probe(count_ - 1);
    if (bottomOrder == 0) return entry;
    if (bottomOrder < 0) {
        insertion = count_;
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
    insertion = hi;
    return -1;
}

int TNormList::blockOf(int rank, int lowBlock, int highBlock) const {
    // The last block from lowBlock to highBlock that starts at or before rank; a branch-free
    // halving, since which way each step goes is a coin toss for the processor.
    int base = lowBlock;
    int span = highBlock - lowBlock + 1;
    while (span > 1) {
        const int half = span / 2;
        base = blockStart_[base + half] <= rank ? base + half : base;
        span -= half;
    }
    return base;
}

void TNormList::insertAt(int rank, const OrderItem& item) {
    if (blockOrder_.empty()) {
        blockStorage_.resize(kBlockCapacity);
        blockOrder_.push_back(0);
        blockStart_.assign({0, 0});
        blockFirst_.assign({item.a});
    }
    const int blocks = static_cast<int>(blockOrder_.size());
    int block = rank >= count_ ? blocks - 1 : blockOf(rank, 0, blocks - 1);
    int offset = rank - blockStart_[block];
    if (blockStart_[block + 1] - blockStart_[block] == kBlockCapacity) {
        splitBlock(block);
        if (offset > kBlockCapacity / 2) {
            ++block;
            offset -= kBlockCapacity / 2;
        }
    }
    OrderItem* data = blockData(block);
    const int size = blockStart_[block + 1] - blockStart_[block];
    std::memmove(data + offset + 1, data + offset, sizeof(OrderItem) * (size - offset));
    data[offset] = item;
    if (offset == 0) blockFirst_[block] = item.a;
    // Every later block starts one position further on: eight starts per step, since this
    // runs over about half the table at every insertion.
    int32_t* starts = blockStart_.data();
    const int end = static_cast<int>(blockStart_.size());
    int i = block + 1;
    using Lanes = int32_t __attribute__((vector_size(32)));
    for (; i + 8 <= end; i += 8) {
        Lanes lanes;
        std::memcpy(&lanes, starts + i, sizeof lanes);
        lanes += 1;
        std::memcpy(starts + i, &lanes, sizeof lanes);
    }
    for (; i < end; ++i) ++starts[i];
}

void TNormList::splitBlock(int logicalBlock) {
    const int32_t physical = blockOrder_[logicalBlock];
    const int32_t fresh = static_cast<int32_t>(blockOrder_.size());
    blockStorage_.resize(blockStorage_.size() + kBlockCapacity);
    constexpr int kHalf = kBlockCapacity / 2;
    std::memcpy(&blockStorage_[static_cast<size_t>(fresh) * kBlockCapacity],
                &blockStorage_[static_cast<size_t>(physical) * kBlockCapacity + kHalf],
                sizeof(OrderItem) * kHalf);
    blockOrder_.insert(blockOrder_.begin() + logicalBlock + 1, fresh);
    blockStart_.insert(blockStart_.begin() + logicalBlock + 1, blockStart_[logicalBlock] + kHalf);
    blockFirst_.insert(blockFirst_.begin() + logicalBlock + 1,
                       blockStorage_[static_cast<size_t>(fresh) * kBlockCapacity].a);
}

}  // namespace zovrik

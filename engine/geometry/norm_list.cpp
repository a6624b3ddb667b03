#include "engine/geometry/norm_list.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "engine/platform/message_box.h"

namespace zovrik {
namespace {

// Orders a full-precision normal (a, b, c) against single-precision keys: first component,
// then second, then third. -1 less, 1 greater, 0 equal.
int compareNormal(const Vector& n, float a, float b, float c) {
    const Real keys[3] = {a, b, c};
    const Real values[3] = {n.x, n.y, n.z};
    for (int i = 0; i < 3; ++i) {
        if (values[i] < keys[i]) return -1;
        if (values[i] > keys[i]) return 1;
    }
    return 0;
}

}  // namespace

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
            blockSize_.resize(blocks);
            blockOrder_.reserve(blocks);
            prefix_.resize(blocks + 1);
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
    std::vector<int32_t>().swap(blockSize_);
    std::vector<int32_t>().swap(blockOrder_);
    std::vector<int32_t>().swap(prefix_);
    count_ = capacity_ = mode_ = 0;
    cachedBlock_ = -1;
    cachedStart_ = 0;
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

    // The order runs from the largest normal (position 0) to the smallest.
    auto compareAt = [&](int rank, int32_t& entry) {
        const OrderItem& item = itemAt(rank);
        entry = item.entry;
        return compareNormal(normal, item.a, item.b, item.c);
    };
    int insertion = 0;
    if (count_ > 0) {
        int32_t entry = 0;
        const int topOrder = compareAt(0, entry);
        if (topOrder == 0) return entry;
        if (topOrder > 0) {
            insertion = 0;
        } else {
            const int bottomOrder = compareAt(count_ - 1, entry);
            if (bottomOrder == 0) return entry;
            if (bottomOrder < 0) {
                insertion = count_;
            } else {
                int lo = 0;
                int hi = count_ - 1;
                while (lo != hi - 1) {
                    const int mid = lo + (hi - lo) / 2;
                    const int order = compareAt(mid, entry);
                    if (order == 0) return entry;
                    if (order < 0)
                        lo = mid;
                    else
                        hi = mid;
                }
                insertion = hi;
            }
        }
    }
    if (count_ >= capacity_) {
        showError("Norm List Insert Error");
        return -1;
    }
    normals_.push_back(stored);
    insertAt(insertion, OrderItem{stored.x, stored.z, stored.y, count_});
    return count_++;
}

const TNormList::OrderItem& TNormList::itemAt(int rank) {
    locate(rank);
    return blockStorage_[static_cast<size_t>(blockOrder_[cachedBlock_]) * kBlockCapacity +
                         (rank - cachedStart_)];
}

void TNormList::locate(int rank) {
    if (cachedBlock_ >= 0 && rank >= cachedStart_ &&
        rank < cachedStart_ + blockSize_[blockOrder_[cachedBlock_]])
        return;
    // Fenwick descent: the number of whole blocks that end at or before rank.
    const int blocks = static_cast<int>(blockOrder_.size());
    int position = 0;
    int remaining = rank;
    for (int step = static_cast<int>(std::bit_floor(static_cast<unsigned>(blocks))); step > 0;
         step >>= 1) {
        if (position + step <= blocks && prefix_[position + step] <= remaining) {
            position += step;
            remaining -= prefix_[position];
        }
    }
    cachedBlock_ = position;
    cachedStart_ = rank - remaining;
}

void TNormList::insertAt(int rank, const OrderItem& item) {
    if (blockOrder_.empty()) {
        blockStorage_.resize(kBlockCapacity);
        blockOrder_.push_back(0);
        blockSize_[0] = 0;
        rebuildPrefix();
    }
    int block;
    int offset;
    if (rank >= count_) {
        block = static_cast<int>(blockOrder_.size()) - 1;
        offset = blockSize_[blockOrder_[block]];
    } else {
        locate(rank);
        block = cachedBlock_;
        offset = rank - cachedStart_;
    }
    if (blockSize_[blockOrder_[block]] == kBlockCapacity) {
        splitBlock(block);
        if (offset > kBlockCapacity / 2) {
            ++block;
            offset -= kBlockCapacity / 2;
        }
    }
    const int32_t physical = blockOrder_[block];
    OrderItem* data = &blockStorage_[static_cast<size_t>(physical) * kBlockCapacity];
    const int size = blockSize_[physical];
    std::memmove(data + offset + 1, data + offset, sizeof(OrderItem) * (size - offset));
    data[offset] = item;
    blockSize_[physical] = size + 1;
    addToPrefix(block, 1);
    cachedBlock_ = -1;
}

void TNormList::splitBlock(int logicalBlock) {
    const int32_t physical = blockOrder_[logicalBlock];
    const int32_t fresh = static_cast<int32_t>(blockOrder_.size());
    blockStorage_.resize(blockStorage_.size() + kBlockCapacity);
    constexpr int kHalf = kBlockCapacity / 2;
    std::memcpy(&blockStorage_[static_cast<size_t>(fresh) * kBlockCapacity],
                &blockStorage_[static_cast<size_t>(physical) * kBlockCapacity + kHalf],
                sizeof(OrderItem) * kHalf);
    blockSize_[physical] = kHalf;
    blockSize_[fresh] = kBlockCapacity - kHalf;
    blockOrder_.insert(blockOrder_.begin() + logicalBlock + 1, fresh);
    rebuildPrefix();
    cachedBlock_ = -1;
}

void TNormList::rebuildPrefix() {
    const int blocks = static_cast<int>(blockOrder_.size());
    std::fill(prefix_.begin(), prefix_.begin() + blocks + 1, 0);
    for (int i = 1; i <= blocks; ++i) {
        prefix_[i] += blockSize_[blockOrder_[i - 1]];
        const int parent = i + (i & -i);
        if (parent <= blocks) prefix_[parent] += prefix_[i];
    }
}

void TNormList::addToPrefix(int logicalBlock, int32_t delta) {
    const int blocks = static_cast<int>(blockOrder_.size());
    for (int i = logicalBlock + 1; i <= blocks; i += i & -i) prefix_[i] += delta;
}

}  // namespace zovrik

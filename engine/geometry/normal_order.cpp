/*
 * Keeps an ordered sequence of items in fixed-size blocks. The blocks sit in one flat table, and a
 * per-block map gives each block's physical slot, so a split appends a new physical block and
 * never moves the others. Per-block counts, first keys and start ranks let searches skip whole
 * blocks. Start ranks are refreshed lazily from the first stale block. insert and split lower
 * validStarts_, and locate and rankOf bring the starts up to date before reading them.
 */
#include "engine/geometry/normal_order.h"

#include <cstring>

namespace zovrik {

void NormalOrder::reserve(int capacity) {
    clear();
    // A block is split only when full, into two halves, so once there are two blocks none
    // holds fewer than half a block.
    const size_t blocks = static_cast<size_t>(std::max(capacity, 0)) / kHalf + 2;
    storage_.reserve(blocks * kBlockCapacity);
    physical_.reserve(blocks);
    sizes_.reserve(blocks);
    firsts_.reserve(blocks);
    starts_.reserve(blocks);
}

void NormalOrder::clear() {
    // Swapping with empty vectors gives the memory back; clear() would keep it.
    LargeTable<Item>().swap(storage_);
    std::vector<int32_t>().swap(physical_);
    std::vector<int32_t>().swap(sizes_);
    std::vector<float>().swap(firsts_);
    std::vector<int32_t>().swap(starts_);
    validStarts_ = 0;
}

void NormalOrder::refreshStarts() {
    const int blocks = static_cast<int>(sizes_.size());
    // Block 0 always starts at rank 0, so the loop begins at 1 even when no start is valid. Each
    // later start is the previous start plus the previous block's size.
    for (int b = std::max(validStarts_, 1); b < blocks; ++b)
        starts_[b] = starts_[b - 1] + sizes_[b - 1];
    validStarts_ = blocks;
}

NormalOrder::Position NormalOrder::locate(int rank) {
    if (sizes_.empty()) return {0, 0};
    refreshStarts();
    // The last block that starts at or before rank; a branch-free halving, since which way
    // each step goes is a coin toss for the processor.
    int base = 0;
    int span = static_cast<int>(starts_.size());
    // Example: starts {0, 64, 128} and rank 100. Span 3 checks starts[1] = 64 <= 100, so base
    // becomes 1 and span becomes 2. Span 2 checks starts[2] = 128 > 100, so base stays 1. The
    // result is {1, 36}.
    while (span > 1) {
        const int half = span / 2;
        base = starts_[base + half] <= rank ? base + half : base;
        span -= half;
    }
    return {base, rank - starts_[base]};
}

int NormalOrder::rankOf(Position position) {
    if (sizes_.empty()) return 0;
    refreshStarts();
    return starts_[position.block] + position.offset;
}

const NormalOrder::Item* NormalOrder::before(Position position) const {
    // At offset 0 the item before lies at the end of the previous block, so the walk crosses into
    // it.
    if (position.offset > 0) return blockData(position.block) + position.offset - 1;
    if (position.block == 0) return nullptr;
    return blockData(position.block - 1) + sizes_[position.block - 1] - 1;
}

const NormalOrder::Item* NormalOrder::after(Position position) const {
    if (position.offset + 1 < sizes_[position.block])
        return blockData(position.block) + position.offset + 1;
    if (position.block + 1 >= static_cast<int>(sizes_.size())) return nullptr;
    return blockData(position.block + 1);
}

NormalOrder::Position NormalOrder::insert(Position position, const Item& item) {
    // The first insertion creates block 0 with no items. Any position passed in is replaced by {0,
    // 0}, since no other place exists yet.
    if (sizes_.empty()) {
        storage_.resize(kBlockCapacity);
        physical_.assign({0});
        sizes_.assign({0});
        firsts_.assign({item.a});
        starts_.assign({0});
        validStarts_ = 1;
        position = {0, 0};
    }
    int block = position.block;
    int offset = position.offset;
    if (sizes_[block] == kBlockCapacity) {
        split(block);
        // After a split the first half keeps offsets 0..64. Offset 64 appends to the first half.
        // Example: offset 100 goes to the new block at 100 - 64 = 36.
        if (offset > kHalf) {
            ++block;
            offset -= kHalf;
        }
    }
    Item* data = blockData(block);
    // Shifts the tail of the block up by one. When offset equals the size, nothing is moved.
    std::memmove(data + offset + 1, data + offset, sizeof(Item) * (sizes_[block] - offset));
    data[offset] = item;
    if (offset == 0) firsts_[block] = item.a;
    ++sizes_[block];
    // This block's own start is unchanged, but every later start is now one short.
    validStarts_ = std::min(validStarts_, block + 1);
    return {block, offset};
}

void NormalOrder::split(int block) {
    // The new block takes the next physical slot at the end of storage. Only the order map places
    // it right after block.
    const int32_t fresh = static_cast<int32_t>(physical_.size());
    storage_.resize(storage_.size() + kBlockCapacity);
    std::memcpy(&storage_[static_cast<size_t>(fresh) * kBlockCapacity], blockData(block) + kHalf,
                sizeof(Item) * kHalf);
    physical_.insert(physical_.begin() + block + 1, fresh);
    sizes_[block] = kHalf;
    sizes_.insert(sizes_.begin() + block + 1, kHalf);
    firsts_.insert(firsts_.begin() + block + 1, blockData(block + 1)->a);
    // The 0 is a placeholder; lowering validStarts_ makes refreshStarts compute it.
    starts_.insert(starts_.begin() + block + 1, 0);
    validStarts_ = std::min(validStarts_, block + 1);
}

}  // namespace zovrik

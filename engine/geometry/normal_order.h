#pragma once
// The order the normal list keeps in sharing mode: its entry numbers from the largest normal
// to the smallest, each with its normal's first two components. The order lives in blocks
// of at most kBlockCapacity items, so that an insertion moves a few dozen items instead of
// the whole order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/geometry/large_table.h"

namespace zovrik {

// The first of the n items from first on for which holds fails, holds being true for a leading
// stretch of them. A halving without branches: which way each step goes is a coin toss for
// the processor, and a mispredicted branch costs more than the step.
template <class T, class Test>
const T* partitionPoint(const T* first, std::size_t n, Test holds) {
    if (n == 0) return first;
    while (n > 1) {
        const std::size_t half = n / 2;
        first = holds(first[half]) ? first + half : first;
        n -= half;
    }
    return first + (holds(*first) ? 1 : 0);
}

class NormalOrder {
public:
    struct Item {
        float a, b;  // first components of the entry's normal, which decide most comparisons
        int32_t entry;
    };
    // A place in the order: an item of a block, or the end of a block.
    struct Position {
        int block;
        int offset;
        bool operator==(const Position&) const = default;
    };

    // Empties the order and makes room for capacity items, so that insertions never move
    // memory. Throws std::bad_alloc.
    void reserve(int capacity);
    // Empties the order and gives its memory back.
    void clear();

    // Where the item of rank lies; the item count gives the end of the last block.
    Position locate(int rank);
    int rankOf(Position position);
    const Item& at(Position position) const { return blockData(position.block)[position.offset]; }

    // The first position whose item's a fails holds, which must hold for a leading stretch
    // of the order: a halving over the blocks' first items, then over one block.
    template <class Test>
    Position leadingEnd(Test holds) const {
        const float* failing = partitionPoint(firsts_.data(), firsts_.size(), holds);
        const int passing = static_cast<int>(failing - firsts_.data());
        if (passing == 0) return {0, 0};
        const int block = passing - 1;
        const Item* data = blockData(block);
        // The halving's steps each wait for the item they read; asking for the whole block at
        // once lets its lines arrive together, and the insertion that mostly follows moves
        // the same lines.
        const char* bytes = reinterpret_cast<const char*>(data);
        for (std::size_t at = 0; at < sizeof(Item) * static_cast<std::size_t>(sizes_[block]); at += 64)
            __builtin_prefetch(bytes + at);
        const Item* end = partitionPoint(data, static_cast<std::size_t>(sizes_[block]),
                                         [&](const Item& item) { return holds(item.a); });
        return {block, static_cast<int>(end - data)};
    }

    // The first position from from on whose item fails holds, which must hold for a leading
    // stretch of from .. to: a halving over the first items of the blocks in between, then
    // over one block. The result is the last block whose first item in range passes, with
    // the offset in it, so two searches that end at the same rank give the same position.
    template <class Test>
    Position partitionBetween(Position from, Position to, Test holds) const {
        int lo = from.block + 1;
        int hi = to.block + 1;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            const bool inRange = mid < to.block || to.offset > 0;
            if (inRange && holds(blockData(mid)[0]))
                lo = mid + 1;
            else
                hi = mid;
        }
        const int block = lo - 1;
        const Item* data = blockData(block);
        const int begin = block == from.block ? from.offset : 0;
        const int end = block == to.block ? to.offset : sizes_[block];
        return {block, static_cast<int>(std::partition_point(data + begin, data + end, holds) - data)};
    }

    // The items just before and just after the item at position, or null at either end of
    // the order.
    const Item* before(Position position) const;
    const Item* after(Position position) const;
    // The same place, with the end of a block given as the start of the next one.
    Position itemPosition(Position position) const {
        const bool atEnd = position.offset == sizes_[position.block] &&
                           position.block + 1 < static_cast<int>(sizes_.size());
        return atEnd ? Position{position.block + 1, 0} : position;
    }
    // The position just after the item at position.
    Position next(Position position) const { return {position.block, position.offset + 1}; }

    // Puts item at position, moving the later items down the order by one. Returns where
    // the item went, which is another block when a full block had to be split.
    Position insert(Position position, const Item& item);

private:
    // Moving items within a block is most of an insertion's cost (in cache misses more than
    // in instructions); with smaller blocks the per-block tables grow and splits come oftener.
    // 128 cost least over random, axis-plane and torus normals.
    static constexpr int kBlockCapacity = 128;
    static constexpr int kHalf = kBlockCapacity / 2;

    const Item* blockData(int block) const {
        return &storage_[static_cast<size_t>(physical_[block]) * kBlockCapacity];
    }
    Item* blockData(int block) {
        return &storage_[static_cast<size_t>(physical_[block]) * kBlockCapacity];
    }
    void split(int block);
    void refreshStarts();

    LargeTable<Item> storage_;       // physical block p holds items p * kBlockCapacity ..
    std::vector<int32_t> physical_;   // per block in order, its physical block
    std::vector<int32_t> sizes_;      // per block, its item count
    std::vector<float> firsts_;       // per block, its first item's a
    // Per block, the rank of its first item. An insertion changes the starts of every later
    // block, so they are brought up to date only when a rank is asked for: most insertions
    // go where a search over the first components put them, which needs no ranks.
    std::vector<int32_t> starts_;
    int validStarts_ = 0;  // blocks before this one have their start right
};

}  // namespace zovrik

#pragma once
// TNormList: the normals of the ROK mesh being built, in the single-precision output order
// the mesh builder takes. In sharing mode an added normal equal to one already stored gives
// back that entry, so faces parallel to the axes end up sharing their normals.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/vector.h"
#include "engine/platform/vec3f.h"

namespace zovrik {

class TNormList {
public:
    // Empties the list and allocates room for capacity normals (negative counts as 0). mode 0
    // stores every added normal as a new entry; any other mode shares equal normals. Shows
    // "Can not get memory" and returns false, leaving the list cleared, when the tables
    // cannot be allocated.
    bool Init(int capacity, int mode);

    // Adds a normal held in stored (a, b, c) coordinates and returns its entry number; the
    // entry holds the single-precision triple (a, c, b). In sharing mode the result is the
    // entry that a binary search over all entries sorted in descending order finds equal to
    // the normal (each component exactly equal to the stored float), else a new entry.
    // -1 when the list is full: "Norm List Set Error" without sharing, "Norm List Insert
    // Error" with it.
    int AddNormal(const Vector& normal);

    // Releases both tables; count, capacity and mode become 0.
    void Clear();

    int count() const { return count_; }
    int capacity() const { return capacity_; }
    int mode() const { return mode_; }
    // The stored normals, entry 0 first. Mutable so that a build can orient them in place.
    std::span<platform::Vec3f> normals() { return {normals_.data(), static_cast<size_t>(count_)}; }
    std::span<const platform::Vec3f> normals() const {
        return {normals_.data(), static_cast<size_t>(count_)};
    }

private:
    // A normal made ready for comparison with the stored single-precision components.
    struct ProbeKey;

    // One position of the order: an entry number with its normal's components in comparison
    // order (a, b, c), so that a probe reads one place in memory instead of two.
    struct OrderItem {
        float a, b, c;
        int32_t entry;
    };

    OrderItem* blockData(int logicalBlock) {
        return &blockStorage_[static_cast<size_t>(blockOrder_[logicalBlock]) * kBlockCapacity];
    }
    // The item at position rank, which lies in logicalBlock.
    const OrderItem* itemAt(int rank, int logicalBlock) {
        return blockData(logicalBlock) + (rank - blockStart_[logicalBlock]);
    }
    // The block of position rank, known to lie in lowBlock .. highBlock.
    int blockOf(int rank, int lowBlock, int highBlock) const;
    // How many positions from the top hold an item whose first component satisfies
    // holds, which must hold for a leading stretch of the order.
    template <class Test>
    int leadingCount(Test holds);
    // The ordered search, probe by probe. Returns the entry found equal, or -1 and the
    // position to insert at.
    int probeSearch(const ProbeKey& key, int& insertion);
    // The same search when the order's first components are known to descend: positions
    // before from hold items greater than the normal and positions from to on smaller ones,
    // so only the probes between them need to be read.
    int rankedSearch(const ProbeKey& key, int from, int to, int& insertion);
    // Puts item at position rank of the descending order, moving later positions up by one.
    void insertAt(int rank, const OrderItem& item);
    void splitBlock(int logicalBlock);

    int mode_ = 0;
    int count_ = 0;
    int capacity_ = 0;
    std::vector<platform::Vec3f> normals_;

    // The descending order of the entries is kept in blocks of at most kBlockCapacity items,
    // so that an insertion moves a few hundred items instead of the whole order, and the
    // first position of every block is kept in a table that a search halves through. The
    // search itself probes exactly the positions a plain sorted array would, so entry numbers
    // are the same.
    static constexpr int kBlockCapacity = 1024;
    std::vector<OrderItem> blockStorage_;  // physical block p holds items p * kBlockCapacity ..
    std::vector<int32_t> blockOrder_;    // physical blocks in logical order
    std::vector<int32_t> blockStart_;    // per logical block, then the count
    std::vector<float> blockFirst_;      // per logical block, its first item's component a

    // Every insertion goes where the search puts it, which keeps the first components in
    // descending order: the item above a new one compared greater than its full-precision
    // value, so its a is at least the new a rounded, and the item below at most. So the
    // probes that decide on a alone can be answered from where the items with the normal's
    // a begin and end, found by a search over the first components. A NaN a compares equal
    // to everything and would break that order, so once one is stored every search probes.
    bool firstDescends_ = true;
};

}  // namespace zovrik

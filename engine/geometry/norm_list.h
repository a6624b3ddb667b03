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
    // One position of the order: an entry number with its normal's components in comparison
    // order (a, b, c), so that a probe reads one place in memory instead of two.
    struct OrderItem {
        float a, b, c;
        int32_t entry;
    };

    // The item at position rank of the descending order.
    const OrderItem& itemAt(int rank);
    // Puts item at position rank of the descending order, moving later positions up by one.
    void insertAt(int rank, const OrderItem& item);
    // Locates position rank: sets cachedBlock_ and cachedStart_ to its block.
    void locate(int rank);
    void splitBlock(int logicalBlock);
    void rebuildPrefix();
    void addToPrefix(int logicalBlock, int32_t delta);

    int mode_ = 0;
    int count_ = 0;
    int capacity_ = 0;
    std::vector<platform::Vec3f> normals_;

    // The descending order of the entries is kept in blocks of at most kBlockCapacity items,
    // so that an insertion moves a few hundred items instead of the whole order; positions
    // are found through a Fenwick tree of block sizes. The search itself probes exactly the
    // positions a plain sorted array would, so entry numbers are the same.
    static constexpr int kBlockCapacity = 256;
    std::vector<OrderItem> blockStorage_;  // physical block b holds items b * kBlockCapacity ..
    std::vector<int32_t> blockSize_;     // per physical block
    std::vector<int32_t> blockOrder_;    // physical blocks in logical order
    std::vector<int32_t> prefix_;        // Fenwick tree over logical block sizes, 1-based
    int cachedBlock_ = -1;               // logical block of the last located position
    int cachedStart_ = 0;                // its first position
};

}  // namespace zovrik

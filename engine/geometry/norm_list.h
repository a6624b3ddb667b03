#pragma once
// TNormList: the normals of the ROK mesh being built, in the single-precision output order
// the mesh builder takes. In sharing mode an added normal equal to one already stored gives
// back that entry, so faces parallel to the axes end up sharing their normals.
#include <cstdint>
#include <span>
#include <unordered_set>
#include <vector>

#include "engine/base/vector.h"
#include "engine/geometry/large_table.h"
#include "engine/geometry/normal_order.h"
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

    // -1 when the normal of key is less than the item's, 1 greater, 0 equal.
    int compareWith(const ProbeKey& key, const NormalOrder::Item& item) const;
    // The answer of the ordered search (see search), found by narrowing the order down one
    // component at a time while the items that share the earlier components are known to
    // descend in the next one.
    int narrowedSearch(const ProbeKey& key, NormalOrder::Position& insertion);
    // Records a stretch of items sharing a (or a and b) that the item just placed has put
    // out of descending order in the next component.
    void noteNeighbours(NormalOrder::Position placed);
    static uint64_t runKey(float a);
    static uint64_t runKey(float a, float b);

    // The ordered search. Returns the entry found equal, or -1 and the position to insert
    // at. Ranks before from are known to hold items greater than the normal and ranks from
    // to on smaller ones, so only the probes between them are read; with 0 and the count,
    // every probe is.
    int search(const ProbeKey& key, int from, int to, NormalOrder::Position& insertion);

    int mode_ = 0;
    int count_ = 0;
    int capacity_ = 0;
    LargeTable<platform::Vec3f> normals_;
    NormalOrder order_;

    // Every insertion goes where the search puts it, which keeps the first components in
    // descending order: the item above a new one compared greater than its full-precision
    // value, so its a is at least the new a rounded, and the item below at most. So the
    // probes that decide on a alone can be answered from where the items with the normal's
    // a begin and end, found by a search over the first components. A NaN compares equal
    // to everything and would break that order, so once one is stored every search probes.
    bool firstDescends_ = true;
    // Among items with the same a, b descends for the same reason as long as every new
    // item's a was exact, and c among items with the same a and b; but an item whose
    // rounded a (or b) meets a stretch of equal ones joins it at one end, whatever its
    // later components. Such stretches, found by looking at the new item's neighbours, are
    // searched probe by probe. Should the sets fail to grow, every stretch is.
    std::unordered_set<uint64_t> unsortedSecond_;  // a values whose items' b do not descend
    std::unordered_set<uint64_t> unsortedThird_;   // (a, b) pairs whose items' c do not
    bool runsTracked_ = true;
};

}  // namespace zovrik

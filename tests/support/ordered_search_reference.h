#pragma once
// The normal list's sharing mode as it is defined, over a plain array of entry numbers in
// descending order: the reference that the list's faster order is checked against, by the
// tests and by the normal-list fuzzer.
#include <vector>

#include "engine/base/vector.h"
#include "engine/platform/vec3f.h"

namespace zovrik::test {

class OrderedSearchReference {
public:
    int add(const Vector& n) {
        const platform::Vec3f stored{float(n.x), float(n.z), float(n.y)};
        const int count = static_cast<int>(normals_.size());
        auto insertAt = [&](int position) {
            normals_.push_back(stored);
            order_.insert(order_.begin() + position, count);
            return count;
        };
        if (count == 0) return insertAt(0);
        int c = compare(n, order_.front());
        if (c == 0) return order_.front();
        if (c > 0) return insertAt(0);
        c = compare(n, order_.back());
        if (c == 0) return order_.back();
        if (c < 0) return insertAt(count);
        int lo = 0, hi = count - 1;
        while (lo != hi - 1) {
            const int mid = lo + (hi - lo) / 2;
            c = compare(n, order_[mid]);
            if (c == 0) return order_[mid];
            if (c < 0)
                lo = mid;
            else
                hi = mid;
        }
        return insertAt(hi);
    }
    const std::vector<platform::Vec3f>& normals() const { return normals_; }

private:
    // Components in the stored (a, b, c) order, which the entry holds as (a, c, b).
    int compare(const Vector& n, int entry) const {
        const platform::Vec3f& s = normals_[entry];
        const long double mine[3] = {n.x, n.y, n.z};
        const long double theirs[3] = {s.x, s.z, s.y};
        // Components that are neither less nor greater (NaN among them) count as equal.
        for (int i = 0; i < 3; ++i) {
            if (mine[i] < theirs[i]) return -1;
            if (mine[i] > theirs[i]) return 1;
        }
        return 0;
    }

    std::vector<platform::Vec3f> normals_;
    std::vector<int> order_;
};

}  // namespace zovrik::test

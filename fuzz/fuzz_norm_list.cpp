// libFuzzer target: any bytes as a stream of normals for the normal list in sharing mode,
// checked entry by entry against the plain ordered search it must reproduce. The stream is
// made of the values that unsettle the order: exact floats, values a hair off a float on
// either side, components that round to zero or overflow, infinities, NaNs, negative zeros
// and repeats.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/base/vector.h"
#include "engine/geometry/norm_list.h"
#include "engine/platform/message_box.h"
#include "tests/support/ordered_search_reference.h"

namespace {

using zovrik::Real;
using zovrik::Vector;

void ignoreMessage(const char*, const char*, void*) {}

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return size_ == 0; }
    uint8_t byte() {
        if (size_ == 0) return 0;
        --size_;
        return *data_++;
    }
    float anyFloat() {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits = bits << 8 | byte();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

private:
    const uint8_t* data_;
    size_t size_;
};

Real component(Bytes& in, const std::vector<Vector>& earlier) {
    static const Real kTable[] = {0.0L, -0.0L, 1.0L, -1.0L, 0.5L, -0.5L, 1e39L, 1e-46L};
    const uint8_t op = in.byte();
    switch (op % 8) {
        case 0: return kTable[(op / 8) % 8];
        case 1: return in.anyFloat();
        case 2: return static_cast<Real>(in.anyFloat()) * (1 + std::ldexp(1.0L, -(op / 8) - 25));
        case 3: return static_cast<Real>(in.anyFloat()) * (1 - std::ldexp(1.0L, -(op / 8) - 25));
        case 4: return kTable[(op / 8) % 8] + std::ldexp(1.0L, -60 - op / 8);
        case 5: return std::numeric_limits<Real>::quiet_NaN();
        case 6: return (op & 8 ? 1 : -1) * std::numeric_limits<Real>::infinity();
        default: {
            if (earlier.empty()) return 0;
            const Vector& v = earlier[in.byte() % earlier.size()];
            return op & 8 ? v.x : op & 16 ? v.y : v.z;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (zovrik::setMessageHandler(ignoreMessage, nullptr), true);
    (void)quiet;
    Bytes in(data, size);
    std::vector<Vector> normals;
    while (!in.empty() && normals.size() < 8192) {
        if (in.byte() % 4 == 0 && !normals.empty()) {
            normals.push_back(normals[in.byte() % normals.size()]);
        } else {
            const Real x = component(in, normals);
            const Real y = component(in, normals);
            const Real z = component(in, normals);
            normals.push_back({x, y, z});
        }
    }
    // Then the same normals negated, with two components swapped, and once more as they
    // were: a stream long enough for the order to split its blocks, whose last quarter
    // mostly asks for normals already stored.
    const size_t first = normals.size();
    for (size_t i = 0; i < first; ++i) normals.push_back(-normals[i]);
    for (size_t i = 0; i < first; ++i) normals.push_back({normals[i].y, normals[i].x, normals[i].z});
    for (size_t i = 0; i < first; ++i) normals.push_back(normals[i]);

    zovrik::TNormList list;
    if (!list.Init(static_cast<int>(normals.size()), 1)) __builtin_trap();
    zovrik::test::OrderedSearchReference reference;
    for (const Vector& n : normals)
        if (list.AddNormal(n) != reference.add(n)) __builtin_trap();
    if (list.count() != static_cast<int>(reference.normals().size())) __builtin_trap();
    return 0;
}

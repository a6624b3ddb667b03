/*
 * Caches object 0's part structure from the engine for the editors and keeps a working pose sized
 * to it. reload() takes the part count first, reads parents, partners and names into buffers of
 * that size, bounds every index to the model, and keeps the pose unless the count changed.
 * partNames() and findPart() work from the stored line-feed-joined names, and clear() empties
 * everything.
 */
#include "editor/model_info.h"

#include <algorithm>

#include "editor/engine_binding.h"

namespace velquist {
namespace {
constexpr int kNameBytesPerPart = 32;  // 31 bytes and its line feed
}

bool ModelInfo::reload(const EngineApi& api) {
    int declared = 0;
    // Only the declared part count is asked for here; it sizes both index arrays and the name
    // buffer passed to GetHML.
    if (!api.GetHMLStatus(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &declared,
                          nullptr) ||
        declared <= 0) {
        clear();
        return false;
    }
    std::vector<int> parents(declared, -1), partners(declared, -1);
    // There are 32 bytes per part plus a terminator, and never fewer than 1000: 40 parts give
    // max(1000, 1281) = 1281 bytes, and 10 parts give 1000.
    QByteArray buffer(std::max(1000, declared * kNameBytesPerPart + 1), '\0');
    int n = 0;
    if (!api.GetHML(0, &n, parents.data(), partners.data(), buffer.data(), int(buffer.size())) ||
        n <= 0 || n > declared) {
        clear();
        return false;
    }
    parents.resize(n);
    partners.resize(n);
    for (int i = 0; i < n; ++i) {
        // A partner outside 0..n-1, or a part that is its own partner, becomes -1. A parent
        // outside -1..n-1 becomes -1, so later lookups by these indices stay inside the arrays.
        if (partners[i] < 0 || partners[i] >= n || partners[i] == i) partners[i] = -1;
        if (parents[i] < -1 || parents[i] >= n) parents[i] = -1;
    }
    // A changed count rests every part at the unit quaternion (1, 0, 0, 0). For n = 3 the pose has
    // 12 entries, with 1 at indices 0, 4 and 8.
    if (n != count || pose.size() != size_t(n) * 4) {
        pose.assign(size_t(n) * 4, 0);
        for (int i = 0; i < n; ++i) pose[size_t(i) * 4] = 1;
    }
    count = n;
    parent = std::move(parents);
    partner = std::move(partners);
    // Only the bytes up to the first NUL in the buffer are copied.
    names = QByteArray(buffer.constData());
    return true;
}

QList<QByteArray> ModelInfo::partNames() const {
    if (count <= 0) return {};
    // Short lists are padded with empty names and longer ones are cut, so the list always has
    // exactly count entries.
    QList<QByteArray> list = names.split('\n');
    while (list.size() < count) list.append(QByteArray());
    list.resize(count);
    return list;
}

int ModelInfo::findPart(const QByteArray& name) const {
    const QList<QByteArray> list = partNames();
    for (int i = 0; i < list.size(); ++i)
        if (list[i] == name) return i;
    return -1;
}

void ModelInfo::clear() {
    count = 0;
    parent.clear();
    partner.clear();
    names.clear();
    pose.clear();
    root[0] = root[1] = root[2] = 0;
}

}  // namespace velquist

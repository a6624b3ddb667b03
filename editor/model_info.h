#pragma once
// The editor's cache of the loaded figure's structure and its working pose, shared by the model,
// pose and motion editors. Filled from the engine; the engine's model stays the only truth.
#include <vector>

#include <QByteArray>
#include <QList>

#include "engine/core/zovrik3d.h"

namespace velquist {

struct EngineApi;

struct ModelInfo {
    int count = 0;             // parts of the figure; 0 when none is loaded
    std::vector<int> parent;   // parent part of each part, -1 for the root
    std::vector<int> partner;  // left/right partner of each part, -1 for none
    QByteArray names;          // Shift-JIS part names joined by single line feeds
    std::vector<ZReal> pose;   // working pose: (w, x, y, z) per part
    ZReal root[3] = {0, 0, 0}; // working root position

    // Whether a figure's structure has been read, so that a pose can be held.
    bool hasPose() const { return !pose.empty(); }

    // Reads object 0's structure: the part count first (from _GetHMLStatus), so the arrays and
    // the names buffer are sized for it, then _GetHML. The pose is replaced (at rest) only when
    // the part count changes. A partner outside the model or a part's own index counts as none.
    // False when the engine has no figure or refuses; the cache then holds no parts.
    bool reload(const EngineApi& api);

    // The part names in part order.
    QList<QByteArray> partNames() const;

    // The index of the part with exactly this name, or -1.
    int findPart(const QByteArray& name) const;

    // Forgets the figure.
    void clear();
};

}  // namespace velquist

/*
 * Builds and reads per-point corner slots for crease-angle normal smoothing. PrepareNormalSlots
 * must run first. It counts every face corner per point and gives each point a run in one slot
 * table. FillNormalSlots then stores a face's normal and records each corner with its neighbouring
 * points. The edge-count helpers flag, or drop, faces on edges that three or more taking-part
 * faces share. SmoothCorner walks round a point through slots whose neighbour points match, and
 * adds the signed average and its reverse to the normal list. FrontNormalIndex and BackNormalIndex
 * return the cached entries once a walk has set them.
 */
#include "engine/geometry/normal_smoothing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

#include "engine/geometry/rok_data.h"

namespace zovrik {
namespace {

bool validPoint(const TRokData& data, int point) {
    return point >= 0 && point < static_cast<int>(data.points.size());
}

// The point's filled slots; none once the slot table has been released.
template <class Data>
auto slotsOf(Data& data, int point) {
    using Slot = std::conditional_t<std::is_const_v<Data>, const TNormalSlot, TNormalSlot>;
    const TPoint3D& p = data.points[point];
    // Negative run starts or fill counts are clamped to zero. A run that reaches past the table
    // yields an empty span rather than reading outside it.
    const size_t begin = static_cast<size_t>(std::max(p.slots, 0));
    const size_t count = static_cast<size_t>(std::max(p.fillCount, 0));
    if (begin + count > data.normalSlots.size()) return std::span<Slot>();
    return std::span<Slot>(data.normalSlots.data() + begin, count);
}

// The position of face's slot in the point's run (the last one if the face has the point
// twice), or -1.
int findSlot(std::span<const TNormalSlot> slots, int face) {
    // Searching from the end makes the last slot of a repeated face win.
    for (int i = static_cast<int>(slots.size()) - 1; i >= 0; --i)
        if (slots[i].face == face) return i;
    return -1;
}

// Clamping keeps every corner loop within the four entries a face holds.
int faceEdgeCount(const TFace& f) { return std::clamp(f.edgeCount, 0, 4); }

// Counts, per edge, the taking-part faces that list it.
void countEdgeUses(const TRokData& data, std::span<const uint8_t> takingPart,
                   LargeTable<int32_t>& uses) {
    const int edgeCount = static_cast<int>(data.edges.size());
    // Edge indices outside the edge table are ignored, and faces beyond the shorter of the face
    // list and flag list are skipped.
    uses.assign(static_cast<size_t>(edgeCount), 0);
    const size_t faces = std::min(data.faces.size(), takingPart.size());
    for (size_t f = 0; f < faces; ++f) {
        if (!takingPart[f]) continue;
        const TFace& face = data.faces[f];
        for (int j = 0; j < faceEdgeCount(face); ++j)
            if (face.edges[j] >= 0 && face.edges[j] < edgeCount) ++uses[face.edges[j]];
    }
}

bool anyThreeFaceEdge(const LargeTable<int32_t>& uses) {
    return std::any_of(uses.begin(), uses.end(), [](int32_t n) { return n >= 3; });
}

}  // namespace

int PrepareNormalSlots(TRokData& data) {
    ReleaseSmoothingTables(data);
    // Every face's corners are counted here, whether or not the face takes part in smoothing.
    for (TPoint3D& p : data.points) p.useCount = 0;
    for (const TFace& f : data.faces)
        for (int j = 0; j < faceEdgeCount(f); ++j)
            if (validPoint(data, f.points[j])) ++data.points[f.points[j]].useCount;

    int64_t total = 0;
    for (TPoint3D& p : data.points) {
        p.fillCount = 0;
        // Runs are laid out as a prefix sum. Example: use counts 3, 0 and 2 give slot starts 0, 3
        // and 3, and a total of 5. An overflowing start is clamped only so the loop can finish;
        // the total check below then returns 0.
        p.slots = static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
        total += p.useCount;
        data.largestUse = std::max(data.largestUse, p.useCount);
    }
    if (total > std::numeric_limits<int32_t>::max()) return 0;
    try {
        data.normalSlots.resize(static_cast<size_t>(total));
        data.faceNormals.resize(data.faces.size());
        data.marks.resize(static_cast<size_t>(data.largestUse));
        data.chain.resize(static_cast<size_t>(data.largestUse));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

void FillNormalSlots(TRokData& data, int face, const Vector& normal) {
    if (face < 0 || face >= static_cast<int>(data.faceNormals.size())) return;
    data.faceNormals[face] = normal;
    const TFace& f = data.faces[face];
    const int n = faceEdgeCount(f);
    // Each corner's next is the following point in the face's order and previous is the preceding
    // one. Example: in quad p0 p1 p2 p3, corner 1 gets next p2 and previous p0.
    for (int j = n - 1; j >= 0; --j) {
        const int point = f.points[j];
        if (!validPoint(data, point)) continue;
        TPoint3D& p = data.points[point];
        // A full run ignores further corners, so calling this twice for a face cannot write past
        // the point's run.
        if (p.fillCount >= p.useCount) continue;
        TNormalSlot& s = data.normalSlots[static_cast<size_t>(p.slots) + p.fillCount];
        s.face = face;
        s.next = f.points[(j + 1) % n];
        s.previous = f.points[(j + n - 1) % n];
        // -1 means no walk has set the entry yet; FrontNormalIndex checks for it.
        s.front = -1;
        s.back = -1;
        ++p.fillCount;
    }
}

int HasThreeFaceEdges(const TRokData& data, std::span<const uint8_t> takingPart) {
    LargeTable<int32_t> uses;
    countEdgeUses(data, takingPart, uses);
    return anyThreeFaceEdge(uses) ? 1 : 0;
}

int RemoveEnclosedFaces(const TRokData& data, std::span<uint8_t> takingPart) {
    LargeTable<int32_t> uses;
    countEdgeUses(data, takingPart, uses);
    const int edgeCount = static_cast<int>(data.edges.size());
    const size_t faces = std::min(data.faces.size(), takingPart.size());
    for (size_t f = 0; f < faces; ++f) {
        if (!takingPart[f]) continue;
        const TFace& face = data.faces[f];
        const int n = faceEdgeCount(face);
        bool enclosed = true;
        // An edge outside the table counts as enclosing. A face with no edges stays enclosed and
        // is dropped.
        for (int j = 0; j < n && enclosed; ++j) {
            const int32_t e = face.edges[j];
            enclosed = e < 0 || e >= edgeCount || uses[e] >= 3;
        }
        if (!enclosed) continue;
        takingPart[f] = 0;
        // Lowering the counts at once means later faces see only the faces still taking part.
        for (int j = 0; j < n; ++j)
            if (face.edges[j] >= 0 && face.edges[j] < edgeCount) --uses[face.edges[j]];
    }
    // The counts are rebuilt from scratch, so the answer reflects only the final flags.
    countEdgeUses(data, takingPart, uses);
    return anyThreeFaceEdge(uses) ? 1 : 0;
}

int FrontNormalIndex(TRokData& data, int point, int face, double creaseCosine) {
    if (!validPoint(data, point)) return 0;
    const std::span<TNormalSlot> slots = slotsOf(data, point);
    const int s = findSlot(slots, face);
    // A cached entry is reused. Otherwise the corner is smoothed, and that also fills the entries
    // of every corner its walk accepts when the ring is whole.
    if (s >= 0 && slots[s].front >= 0) return slots[s].front;
    return SmoothCorner(data, point, face, creaseCosine);
}

int BackNormalIndex(const TRokData& data, int point, int face) {
    if (!validPoint(data, point)) return 0;
    const std::span<const TNormalSlot> slots = slotsOf(data, point);
    const int s = findSlot(slots, face);
    return s >= 0 && slots[s].back >= 0 ? slots[s].back : 0;
}

int SmoothCorner(TRokData& data, int point, int face, double creaseCosine) {
    if (!validPoint(data, point)) return 0;
    const std::span<TNormalSlot> slots = slotsOf(data, point);
    const int count = static_cast<int>(slots.size());
    // marks and chain are scratch tables sized for the busiest point; if they are smaller than
    // this run, the corner gets entry 0.
    if (data.marks.size() < slots.size() || data.chain.size() < slots.size()) return 0;
    int8_t* const marks = data.marks.data();
    int32_t* const chain = data.chain.data();
    const Real crease = creaseCosine;

    std::fill(marks, marks + count, int8_t{0});
    const int start = findSlot(slots, face);
    if (start < 0) return 0;
    // Slots are filled and released together with the face normals, so every filled slot's
    // face has one.
    const Vector* const faceNormals = data.faceNormals.data();
    auto normalOf = [&](int slot) -> const Vector& { return faceNormals[slots[slot].face]; };
    // marks holds 0 for unvisited slots, 1 for the start and the sign of each accepted slot. chain
    // lists accepted slots in visiting order, starting with the start slot.
    marks[start] = 1;
    chain[0] = start;
    int chainLength = 1;
    const Vector n0 = normalOf(start);
    bool wholeRing = true;

    // One walk across the edges from the start corner. Going "backward" the neighbour is the
    // start corner's previous point, and a face continuing the ring in the same orientation
    // has that point as its next one; going forward the roles swap. Candidates are judged
    // against the running normal (the least bending face wins, later slots on ties), the
    // crease against the start face.
    Real lastBest = -2.0;
    int lastCandidate = -1;
    auto walk = [&](int32_t neighbour, bool backward) {
        Vector running = n0;
        for (;;) {
            Real best = -2.0;
            int candidate = -1;
            int sign = 0;
            int32_t continuation = 0;
            for (int i = 0; i < count; ++i) {
                const TNormalSlot& s = slots[i];
                const int32_t sameSide = backward ? s.next : s.previous;
                const int32_t otherSide = backward ? s.previous : s.next;
                const Real d = dot(running, normalOf(i));
                // Matching on sameSide means the face runs the same way round the point; matching
                // on otherSide means it is reversed, so its negated dot competes.
                if (sameSide == neighbour && d >= best) {
                    candidate = i, sign = 1, best = d, continuation = otherSide;
                }
                if (otherSide == neighbour && -d >= best) {
                    candidate = i, sign = -1, best = -d, continuation = sameSide;
                }
            }
            lastBest = best;
            lastCandidate = candidate;
            if (best < -1.0) return;  // no candidate
            // The running normal takes the candidate's signed normal before the stop checks, so
            // the next step is judged against the face just crossed.
            running = sign > 0 ? normalOf(candidate) : -normalOf(candidate);
            // Meeting an accepted slot again ends the walk: the ring has closed, or it has joined
            // the part already walked.
            if (marks[candidate] != 0) return;
            if (dot(running, n0) < crease) {
                wholeRing = false;
                return;
            }
            chain[chainLength++] = candidate;
            marks[candidate] = static_cast<int8_t>(sign);
            neighbour = continuation;
        }
    };

    walk(slots[start].previous, true);
    // When the first walk ended on a visited slot other than the start, the ring did not close
    // cleanly, so only this corner gets the result. With no candidate, lastBest is -2, below any
    // crease cosine.
    if (lastBest >= crease && lastCandidate != start) wholeRing = false;
    // The second walk starts again from n0, going the other way from the start corner's next
    // point.
    walk(slots[start].next, false);

    Vector m = n0;
    // Reversed faces are subtracted. Example: n0 = (0, 0, 1) and a reversed face with normal (0,
    // 0, -1) give (0, 0, 2), which normalises to (0, 0, 1).
    for (int k = 1; k < chainLength; ++k) {
        if (marks[chain[k]] > 0)
            m += normalOf(chain[k]);
        else
            m -= normalOf(chain[k]);
    }
    // Faces whose signed normals cancel leave no direction: keep the corner's own face normal.
    const Real len = length(m);
    if (len > 0 && std::isfinite(static_cast<double>(len)))
        m = m / len;
    else
        m = n0;

    // Both orientations are added so that front and back can be handed out by each corner's sign.
    const int front = data.normList.AddNormal(m);
    const int back = data.normList.AddNormal(-m);
    if (wholeRing) {
        for (int k = 0; k < chainLength; ++k) {
            TNormalSlot& s = slots[chain[k]];
            const bool same = marks[chain[k]] > 0;
            // A reversed corner's front is this corner's back, and its back is this corner's
            // front.
            s.front = same ? front : back;
            s.back = same ? back : front;
        }
    } else {
        slots[start].front = front;
        slots[start].back = back;
    }
    return front;
}

}  // namespace zovrik

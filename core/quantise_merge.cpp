// Method '3': the pairwise merging quantiser. Pixels are counted in 6-5-5 histogram cells
// (blue weighted 2.5, so it gets the extra bit); then, as long as there are more cells than
// wanted colours, the pair whose merge moves the pixels least is merged. Every cell keeps
// its best partner among the cells after it, so a merge only repairs the links it touched;
// the cheapest link comes from a tournament tree, and the searches for a partner pass over
// runs of cells that a quick bound rules out, testing several at a time.
// The cost grows with the square of the number of cells; the run pumps window messages and
// stops as soon as the user presses Escape (RunMode leaves RUN_LONG_OPERATION).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#if defined(__x86_64__)
#include <immintrin.h>  // declares the vector builtins of every instruction set to GCC
#endif

#include "base/appstate.h"
#include "platform/host.h"
#include "core/quantise.h"
#include "core/quantise_internal.h"
#include "base/text.h"

namespace quant {

bool mergeSkipsFarPairs = true;
bool mergeSortsSmallPictures = true;
bool mergeUsesWideLanes = true;

namespace {

constexpr int kCellCount = 65536;
constexpr uint64_t kNoCost = UINT64_MAX;
constexpr uint32_t kNoCell = UINT32_MAX;

struct ColourCell {
    // Sums over the cell's pixels of trunc(blue x 2.5), green and red. 64 bits: one cell
    // of a large flat picture passes 2^32 after a few million pixels.
    uint64_t sumB;
    uint64_t sumG;
    uint64_t sumR;
    uint32_t count;
    // The cell's rounded mean of each sum, kept with the sums so that a cost needs no
    // division for it.
    int32_t meanB;
    int32_t meanG;
    int32_t meanR;
};

bool Aborted() { return RunMode != RUN_LONG_OPERATION; }

// (sum + n/2) / n for the sums of merged cells. The quotient is at most 637 and n below
// 2^32, so the floating-point quotient is never close enough to the next integer to round
// up to it: truncating it is exact, and much cheaper than a 64-bit division.
inline int RoundedMean(uint64_t sum, uint64_t n, double n64) {
    return static_cast<int>(static_cast<double>(sum + n / 2) / n64);
}

void SetMeans(ColourCell& c) {
    const uint64_t n = c.count;
    c.meanB = static_cast<int>((c.sumB + n / 2) / n);
    c.meanG = static_cast<int>((c.sumG + n / 2) / n);
    c.meanR = static_cast<int>((c.sumR + n / 2) / n);
}

// How far the pixels of a and b move when the two cells become one: the distance from each
// cell's mean to the merged mean, weighted by its pixel count, each part truncated.
inline uint64_t MergeCost(const ColourCell& a, const ColourCell& b) {
    const uint64_t n = uint64_t{a.count} + b.count;
    const double nd = static_cast<double>(n);
    const int mB = RoundedMean(a.sumB + b.sumB, n, nd);
    const int mG = RoundedMean(a.sumG + b.sumG, n, nd);
    const int mR = RoundedMean(a.sumR + b.sumR, n, nd);
    const int64_t da = int64_t{mB - a.meanB} * (mB - a.meanB) + int64_t{mG - a.meanG} * (mG - a.meanG) +
                       int64_t{mR - a.meanR} * (mR - a.meanR);
    const int64_t db = int64_t{b.meanB - mB} * (b.meanB - mB) + int64_t{b.meanG - mG} * (b.meanG - mG) +
                       int64_t{b.meanR - mR} * (b.meanR - mR);
    // A square root is an integer on paper only for a perfect square, where it is exact.
    const double partA = std::sqrt(static_cast<double>(da)) * a.count;
    const double partB = std::sqrt(static_cast<double>(db)) * b.count;
    return static_cast<uint64_t>(partA) + static_cast<uint64_t>(partB);
}

// --- The quick bound ---------------------------------------------------------------------
// Merging two cells cannot cost less than `bound` when the test below holds, decided without
// the cost itself. With A and B the rounded means of the cells (the integers the cost is
// worked out from), M the rounded merged mean and m the smaller count:
//   cost > na |M - A| + nb |B - M| - 2 >= m (|M - A| + |B - M|) - 2 >= m |B - A| - 2,
// the 2 for the two truncated parts. The pair cannot win once m |B - A| - 2 reaches the
// bound; squares spare the root. Most pairs are far apart: only the few that pass have their
// cost worked out, and the result is the same, found many times faster.
//
// The test runs in single precision, so that a vector holds twice as many lanes. The means
// and their differences are small integers, exact; the counts, the bound and each product
// are rounded by a few parts in 10^8, and so is the cost's own double arithmetic:
// kRoundingSlack covers them a thousand times over.
constexpr float kRoundingSlack = 1.0001f;

// The bound as the test takes it: plus the 2 the truncated parts may lose. A cell without
// a partner has no cost: infinity, which no pair passes.
inline float Limit(uint64_t bound) {
    return bound == kNoCost ? HUGE_VALF : static_cast<float>(bound) + 2.0f;
}

// Cells are taken in runs of kBlock, and runs in chunks of kChunk: a chunk's runs are tested
// against the box around each run's cells, then the cells of the runs left one by one.
constexpr uint32_t kBlock = 16;
constexpr uint32_t kChunk = 32;

// n rounded up to whole runs, and one run more.
inline uint32_t Padded(uint32_t n) { return (n / kBlock + 1) * kBlock; }

// The runs of n cells, rounded up to whole chunks, and one chunk more: a scan tests the kChunk
// runs from wherever it starts, which need not begin a chunk.
inline uint32_t PaddedRuns(uint32_t n) { return (n / kBlock / kChunk + 2) * kChunk; }

// What the quick tests read, one array per part so that a vector load takes several cells
// or runs at once: each cell's rounded means and pixel count, each run's box around its
// cells' means and their smallest count, and each cell's best cost so far (Limit).
struct QuickView {
    const ColourCell* cells;
    const float* mean[3];  // blue, green, red
    const float* count;
    const float* limit;
    const float* boxLo[3];
    const float* boxHi[3];
    const float* boxMin;
};

// The vectors the tests run on: four lanes on any x86-64 processor, eight with AVX2. The
// helpers are always inlined, so that each entry point below compiles them for its own
// instruction set; vectors only pass by reference between them.
template <int L>
struct Lanes;
template <>
struct Lanes<4> {
    using F = float __attribute__((vector_size(16)));
    using I = int32_t __attribute__((vector_size(16)));
};
template <>
struct Lanes<8> {
    using F = float __attribute__((vector_size(32)));
    using I = int32_t __attribute__((vector_size(32)));
};
#define QUICK_INLINE inline __attribute__((always_inline))

template <class V>
QUICK_INLINE void Load(V& v, const float* p) {
    std::memcpy(&v, p, sizeof v);
}

inline uint32_t Lowest(uint32_t bits) { return static_cast<uint32_t>(__builtin_ctz(bits)); }

// The lanes of a test's result as bits, lane 0 lowest: the sign bit of each lane, taken in
// one instruction on x86-64. GCC checks a builtin's instruction set where the code ends up,
// in an entry point below; clang checks it here, so it gathers eight lanes the long way.
template <int L>
QUICK_INLINE uint32_t Bits(const typename Lanes<L>::I& v) {
#if defined(__x86_64__)
    if constexpr (L == 4) {
        using Sse = float __attribute__((vector_size(16)));
        return static_cast<uint32_t>(__builtin_ia32_movmskps(reinterpret_cast<Sse>(v)));
    }
#if !defined(__clang__)
    if constexpr (L == 8) {
        using Avx = float __attribute__((vector_size(32)));
        return static_cast<uint32_t>(__builtin_ia32_movmskps256(reinterpret_cast<Avx>(v)));
    }
#endif
#endif
    static constexpr int32_t kBit[8] = {1, 2, 4, 8, 16, 32, 64, 128};
    typename Lanes<L>::I bit;
    std::memcpy(&bit, kBit, sizeof bit);
    const typename Lanes<L>::I set = v & bit;
    int32_t lanes[L];
    std::memcpy(lanes, &set, sizeof lanes);
    uint32_t bits = 0;
    for (int l = 0; l < L; ++l) bits |= static_cast<uint32_t>(lanes[l]);
    return bits;
}

// Whether the bound rules each lane's pair out: m the smaller counts, d2 the squared
// distances, limit the bounds plus 2.
template <int L>
QUICK_INLINE void RuleOut(typename Lanes<L>::I& out, const typename Lanes<L>::F& m, const typename Lanes<L>::F& d2,
                          const typename Lanes<L>::F& limit) {
    out = m * m * d2 > limit * limit * kRoundingSlack;
}

// One cell's rounded means and count in every lane: the cell searched for, or offered.
template <int L>
struct Probe {
    typename Lanes<L>::F b, g, r, count;
};

template <int L>
QUICK_INLINE void SetProbe(Probe<L>& p, const QuickView& v, uint32_t i) {
    const typename Lanes<L>::F zero = {};
    p.b = zero + v.mean[0][i];
    p.g = zero + v.mean[1][i];
    p.r = zero + v.mean[2][i];
    p.count = zero + v.count[i];
}

// For the cells `at` up to at + L, whether the bound rules out their pair with the probe.
template <int L>
QUICK_INLINE void RuleOutCells(typename Lanes<L>::I& out, const QuickView& v, const Probe<L>& p, uint32_t at,
                               const typename Lanes<L>::F& limit) {
    using F = typename Lanes<L>::F;
    F b, g, r, n;
    Load(b, v.mean[0] + at);
    Load(g, v.mean[1] + at);
    Load(r, v.mean[2] + at);
    Load(n, v.count + at);
    const F dB = b - p.b, dG = g - p.g, dR = r - p.r;
    const F m = n < p.count ? n : p.count;
    RuleOut<L>(out, m, dB * dB + dG * dG + dR * dR, limit);
}

// The cells of the run from `base` that the bound leaves with the probe, as bits; limit
// holds each cell's bound plus 2 (`perCell`) or the same for all. Most runs have none:
// those are told by one test of all the lanes together.
template <int L>
QUICK_INLINE uint32_t NearCellsOfRun(const QuickView& v, const Probe<L>& p, uint32_t base, const float* perCell,
                                     float limit) {
    using I = typename Lanes<L>::I;
    using F = typename Lanes<L>::F;
    I out[kBlock / L];
    I all;
    for (uint32_t k = 0; k < kBlock / L; ++k) {
        F bound = F{} + limit;
        if (perCell) Load(bound, perCell + base + k * L);
        RuleOutCells<L>(out[k], v, p, base + k * L, bound);
        all = k == 0 ? out[k] : all & out[k];
    }
    if (Bits<L>(all) == (1u << L) - 1) return 0;
    uint32_t near = 0;
    for (uint32_t k = 0; k < kBlock / L; ++k) near |= (~Bits<L>(out[k]) & ((1u << L) - 1)) << (k * L);
    return near;
}

// The component of the distance from the probe to a run's box along one axis: zero inside.
template <int L>
QUICK_INLINE void Outside(typename Lanes<L>::F& e, const float* lo, const float* hi, const typename Lanes<L>::F& at) {
    using F = typename Lanes<L>::F;
    F low, high;
    Load(low, lo);
    Load(high, hi);
    // At most one of the two is positive.
    const F below = low - at, above = at - high;
    const F out = below > above ? below : above;
    const F zero = {};
    e = out > zero ? out : zero;
}

// The runs `first` up to first + kChunk that the bound does not rule out, as bits: the nearest
// point of a run's box with its smallest count bounds every cell of the run, for the bound
// grows with the distance and with the smaller count.
template <int L>
QUICK_INLINE uint32_t NearRuns(const QuickView& v, const Probe<L>& p, uint32_t first, float bound) {
    using F = typename Lanes<L>::F;
    const F limit = F{} + bound;
    uint32_t bits = 0;
    for (uint32_t k = first; k < first + kChunk; k += L) {
        F eB, eG, eR, least;
        Outside<L>(eB, v.boxLo[0] + k, v.boxHi[0] + k, p.b);
        Outside<L>(eG, v.boxLo[1] + k, v.boxHi[1] + k, p.g);
        Outside<L>(eR, v.boxLo[2] + k, v.boxHi[2] + k, p.r);
        Load(least, v.boxMin + k);
        const F m = least < p.count ? least : p.count;
        typename Lanes<L>::I out;
        RuleOut<L>(out, m, eB * eB + eG * eG + eR * eR, limit);
        bits |= (~Bits<L>(out) & ((1u << L) - 1)) << (k - first);
    }
    return bits;
}

struct Best {
    uint64_t cost;
    uint32_t partner;
};

// The cells of run `run` from `from` on (below n) that can beat or tie `best` with cell i.
template <int L>
QUICK_INLINE void ScanRun(const QuickView& v, const Probe<L>& p, uint32_t n, uint32_t i, uint32_t run, uint32_t from,
                          Best& best) {
    const uint32_t base = run * kBlock;
    // Cells ahead of the partner must cost more than the best to be passed over.
    uint32_t near = NearCellsOfRun(v, p, base, nullptr, Limit(base < best.partner ? best.cost + 1 : best.cost));
    near &= ~0u << (from - base);
    if (n - base < kBlock) near &= (1u << (n - base)) - 1;
    for (; near != 0; near &= near - 1) {
        const uint32_t at = base + Lowest(near);
        const uint64_t cost = MergeCost(v.cells[i], v.cells[at]);
        if (cost < best.cost || (cost == best.cost && at < best.partner)) best = Best{cost, at};
    }
}

// Improves `best` with the cells j up to n: the rest of the run holding j, then whole runs
// kChunk at a time, the runs of a chunk tested against the best when the chunk began and
// those left cell by cell against the best when the run began. A cell passed over that way
// cannot win at its turn either (the best only falls), so the partner is the one a
// cell-by-cell scan finds.
template <int L>
QUICK_INLINE void Search(const QuickView& v, uint32_t n, uint32_t i, uint32_t j, Best* found) {
    Best best = *found;
    Probe<L> p;
    SetProbe(p, v, i);
    if (j % kBlock != 0) {
        ScanRun(v, p, n, i, j / kBlock, j, best);
        j = (j / kBlock + 1) * kBlock;
    }
    const uint32_t runs = (n + kBlock - 1) / kBlock;
    for (uint32_t run = j / kBlock; run < runs; run += kChunk) {
        uint32_t near = NearRuns(v, p, run, Limit(run * kBlock < best.partner ? best.cost + 1 : best.cost));
        if (runs - run < kChunk) near &= (1u << (runs - run)) - 1;
        for (; near != 0; near &= near - 1) ScanRun(v, p, n, i, run + Lowest(near), (run + Lowest(near)) * kBlock, best);
    }
    *found = best;
}

// The cells before k whose own cost the bound does not show k cannot beat, in order, into
// `out`; returns how many.
template <int L>
QUICK_INLINE uint32_t Takers(const QuickView& v, uint32_t k, uint32_t* out) {
    Probe<L> p;
    SetProbe(p, v, k);
    uint32_t count = 0;
    for (uint32_t base = 0; base < k; base += kBlock) {
        uint32_t near = NearCellsOfRun(v, p, base, v.limit, 0);
        if (k - base < kBlock) near &= (1u << (k - base)) - 1;
        for (; near != 0; near &= near - 1) out[count++] = base + Lowest(near);
    }
    return count;
}

// The entry points: the scans compiled for any x86-64 processor, and again for AVX2 where
// the compiler can target it (chosen at run time).
void SearchPlain(const QuickView& v, uint32_t n, uint32_t i, uint32_t j, Best* best) { Search<4>(v, n, i, j, best); }
uint32_t TakersPlain(const QuickView& v, uint32_t k, uint32_t* out) { return Takers<4>(v, k, out); }
#if defined(__x86_64__)
__attribute__((target("avx2"))) void SearchWide(const QuickView& v, uint32_t n, uint32_t i, uint32_t j, Best* best) {
    Search<8>(v, n, i, j, best);
}
__attribute__((target("avx2"))) uint32_t TakersWide(const QuickView& v, uint32_t k, uint32_t* out) {
    return Takers<8>(v, k, out);
}
bool WideLanesRun() { return __builtin_cpu_supports("avx2"); }
#else
void SearchWide(const QuickView& v, uint32_t n, uint32_t i, uint32_t j, Best* best) { Search<4>(v, n, i, j, best); }
uint32_t TakersWide(const QuickView& v, uint32_t k, uint32_t* out) { return Takers<4>(v, k, out); }
bool WideLanesRun() { return false; }
#endif

// The merging state apart from the cells themselves.
struct MergeStore {
    // The means and counts of the cells (four parts of Padded(n)), their limits (Padded(n)),
    // and the boxes of the runs (seven parts of PaddedRuns(n): low and high blue, green,
    // red, then the smallest count).
    std::unique_ptr<float[]> quick;
    std::unique_ptr<float[]> boxes;
    std::unique_ptr<uint32_t[]> cheapest;  // the tournament of the costs
    uint32_t leaves = 1;                   // its leaves: a power of two, at least n
    std::unique_ptr<uint64_t[]> cost;      // of merging with the best partner, kNoCost for none
    std::unique_ptr<uint32_t[]> partner;   // always greater than the cell's own index
    std::unique_ptr<uint32_t[]> takers;    // the cells a TakeAsPartner looks at
    bool Allocate(uint32_t n) {
        quick.reset(new (std::nothrow) float[5 * static_cast<size_t>(Padded(n))]());
        boxes.reset(new (std::nothrow) float[7 * static_cast<size_t>(PaddedRuns(n))]());
        while (leaves < n) leaves *= 2;
        cheapest.reset(new (std::nothrow) uint32_t[2 * static_cast<size_t>(leaves)]);
        cost.reset(new (std::nothrow) uint64_t[n]);
        partner.reset(new (std::nothrow) uint32_t[n]);
        takers.reset(new (std::nothrow) uint32_t[n]);
        return quick && boxes && cheapest && cost && partner && takers;
    }
};

class Merger {
public:
    Merger(ColourCell* cells, MergeStore& store, uint32_t n)
        : cells_(cells), cheapest_(store.cheapest.get()), leaves_(store.leaves), cost_(store.cost.get()),
          partner_(store.partner.get()), takers_(store.takers.get()), n_(n) {
        const size_t cellParts = Padded(n), runParts = PaddedRuns(n);
        float* const quick = store.quick.get();
        float* const boxes = store.boxes.get();
        for (int a = 0; a < 3; ++a) {
            mean_[a] = quick + a * cellParts;
            boxLo_[a] = boxes + a * runParts;
            boxHi_[a] = boxes + (3 + a) * runParts;
        }
        count_ = quick + 3 * cellParts;
        limit_ = quick + 4 * cellParts;
        boxMin_ = boxes + 6 * runParts;
        view_ = QuickView{cells_, {mean_[0], mean_[1], mean_[2]}, count_, limit_,
                          {boxLo_[0], boxLo_[1], boxLo_[2]}, {boxHi_[0], boxHi_[1], boxHi_[2]}, boxMin_};
        wide_ = mergeUsesWideLanes && WideLanesRun();
        for (uint32_t i = 0; i < n; ++i) {
            SetQuick(i);
            limit_[i] = Limit(kNoCost);
        }
        for (uint32_t b = 0; b * kBlock < n; ++b) RefreshBox(b);
    }

    uint32_t Count() const { return n_; }

    // The best partner j > i: the smallest cost, the first one on ties. Two likely
    // partners (`hint` and `hint2`, when they are candidates at all) are worked out first,
    // so that the bound is tight from the start; then the search passes over the cells the
    // bound rules out, in the order of a cell-by-cell scan.
    void FindPartner(uint32_t i, uint32_t hint = kNoCell, uint32_t hint2 = kNoCell) {
        const ColourCell& cell = cells_[i];
        uint32_t j = i + 1;
        if (j >= n_) {
            SetLink(i, kNoCost, n_);
            return;
        }
        if (!mergeSkipsFarPairs) {
            uint64_t best = MergeCost(cell, cells_[j]);
            uint32_t partner = j++;
            for (; j < n_; ++j) {
                const uint64_t cost = MergeCost(cell, cells_[j]);
                if (cost < best) {
                    best = cost;
                    partner = j;
                }
            }
            SetLink(i, best, partner);
            return;
        }
        // Until a first cost is known there is no bound.
        Best best{kNoCost, n_};
        for (const uint32_t h : {hint, hint2, j}) {
            if (h <= i || h >= n_ || h == best.partner || (h == j && best.partner != n_)) continue;
            const uint64_t cost = MergeCost(cell, cells_[h]);
            if (best.partner == n_ || cost < best.cost || (cost == best.cost && h < best.partner)) best = Best{cost, h};
        }
        if (wide_)
            SearchWide(view_, n_, i, j, &best);
        else
            SearchPlain(view_, n_, i, j, &best);
        SetLink(i, best.cost, best.partner);
    }

    // Stage 1: every cell's best partner. False when the user stopped it.
    bool LinkAll() {
        ShowQuantiseTitle("Entering Quantisation Stage 1");
        int shown = 0;
        for (uint32_t i = 0; i + 1 < n_; ++i) {
            HostPumpMessages();
            if (Aborted()) return false;
            const int percent = static_cast<int>(uint64_t{i} * 100 / (n_ - 1));
            if (percent > shown) {
                shown = percent;
                ShowQuantiseTitle(FormatText("Quantisation Stage 1: %d%%", percent));
            }
            // Neighbours in histogram order are near in colour: the partner of the cell
            // before is a likely one.
            FindPartner(i, i > 0 ? partner_[i - 1] : kNoCell);
        }
        SetLink(n_ - 1, kNoCost, n_);
        return true;
    }

    // Stage 2: merges the cheapest pair until `wanted` cells remain. False when stopped.
    bool Reduce(uint32_t wanted) {
        BuildCheapest();
        while (n_ > wanted) {
            HostPumpMessages();
            if (Aborted()) return false;
            ShowQuantiseTitle(FormatText("Stage 2: Reducing Colours %d Down to %d", static_cast<int>(n_),
                                         static_cast<int>(wanted)));
            MergeCheapest();
        }
        return true;
    }

    // For tests: whether the quick bound rules out, for `bound`, merging cell i with cell j,
    // or with every cell of run `run`.
    bool RuledOut(uint32_t i, uint32_t j, uint64_t bound) const {
        Probe<4> p;
        SetProbe(p, view_, i);
        return (NearCellsOfRun<4>(view_, p, j / kBlock * kBlock, nullptr, Limit(bound)) >> (j % kBlock) & 1) == 0;
    }
    bool RunRuledOut(uint32_t i, uint32_t run, uint64_t bound) const {
        Probe<4> p;
        SetProbe(p, view_, i);
        return (NearRuns<4>(view_, p, run, Limit(bound)) & 1) == 0;
    }

private:
    void MergeCheapest() {
        const uint32_t idx = cheapest_[1];
        const uint32_t c = partner_[idx];
        const uint32_t cPartner = partner_[c];  // a likely partner for the merged cell
        ColourCell& into = cells_[c];
        into.sumB += cells_[idx].sumB;
        into.sumG += cells_[idx].sumG;
        into.sumR += cells_[idx].sumR;
        into.count += cells_[idx].count;
        SetMeans(into);
        SetQuick(c);

        // The last cell fills the hole; its old index n is now one past the end.
        --n_;
        const uint32_t n = n_;
        cells_[idx] = cells_[n];
        SetQuick(idx);
        SetLink(idx, cost_[n], partner_[n]);
        Leave(n);
        RefreshBox(idx / kBlock);
        if (c < n) RefreshBox(c / kBlock);
        SetLink(n - 1, kNoCost, n);

        for (uint32_t i = LinkedTo(n, 0, idx); i < idx; i = LinkedTo(n, i + 1, idx)) partner_[i] = idx;
        for (uint32_t i = LinkedTo(n, idx + 1, n); i < n; i = LinkedTo(n, i + 1, n)) FindPartner(i, c);
        FindPartner(idx, c);
        for (uint32_t i = LinkedTo(idx, 0, idx); i < idx; i = LinkedTo(idx, i + 1, idx)) FindPartner(i, idx, c);
        TakeAsPartner(idx);
        if (c != n) {
            FindPartner(c, cPartner == n ? idx : cPartner);
            for (uint32_t i = LinkedTo(c, 0, c); i < c; i = LinkedTo(c, i + 1, c)) FindPartner(i, c);
            TakeAsPartner(c);
        }
    }

    // The first cell from `from` up to `end` whose partner is k, or `end`. Every merge
    // looks through the links four times: eight at a time, the first hit then one by one.
    uint32_t LinkedTo(uint32_t k, uint32_t from, uint32_t end) const {
        using I = Lanes<4>::I;
        const I key = I{} + static_cast<int32_t>(k);
        uint32_t i = from;
        for (; i + 8 <= end; i += 8) {
            I low, high;
            std::memcpy(&low, partner_ + i, sizeof low);
            std::memcpy(&high, partner_ + i + 4, sizeof high);
            const I hit = (low == key) | (high == key);
            uint64_t any[2];
            std::memcpy(any, &hit, sizeof any);
            if ((any[0] | any[1]) != 0) break;
        }
        while (i < end && partner_[i] != k) ++i;
        return i;
    }

    // Every cell before k takes k as its partner when that is cheaper than its own. The
    // quick bound against each cell's own cost leaves few to work out.
    void TakeAsPartner(uint32_t k) {
        if (!mergeSkipsFarPairs) {
            for (uint32_t i = 0; i < k; ++i) TryPartner(i, k);
            return;
        }
        const uint32_t count = wide_ ? TakersWide(view_, k, takers_) : TakersPlain(view_, k, takers_);
        for (uint32_t t = 0; t < count; ++t) TryPartner(takers_[t], k);
    }

    void TryPartner(uint32_t i, uint32_t k) {
        const uint64_t cost = MergeCost(cells_[i], cells_[k]);
        if (cost < cost_[i]) {
            SetLink(i, cost, k);
        }
    }

    // The box of run b holds cells b x kBlock up to the next run (and the end): refreshed
    // whenever one of its cells changes, so it always contains all of them. A run past the
    // end gets an empty box, infinitely far from everything.
    void RefreshBox(uint32_t b) {
        float lo[3] = {HUGE_VALF, HUGE_VALF, HUGE_VALF}, hi[3] = {-HUGE_VALF, -HUGE_VALF, -HUGE_VALF};
        float least = HUGE_VALF;
        const uint32_t end = (b + 1) * kBlock < n_ ? (b + 1) * kBlock : n_;
        for (uint32_t j = b * kBlock; j < end; ++j) {
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], mean_[a][j]);
                hi[a] = std::max(hi[a], mean_[a][j]);
            }
            least = std::min(least, count_[j]);
        }
        for (int a = 0; a < 3; ++a) {
            boxLo_[a][b] = lo[a];
            boxHi_[a][b] = hi[a];
        }
        boxMin_[b] = least;
    }

    // The cheapest cell, the first on ties, kept in a tournament tree over the cells: leaf
    // i of `cheapest_` (at leaves_ + i) is cell i or kNoCell past the end, every node the
    // winner of its two children, node 1 the overall winner. Set up for stage 2; in stage 1
    // links only change one by one.
    void BuildCheapest() {
        for (uint32_t i = 0; i < leaves_; ++i) cheapest_[leaves_ + i] = i < n_ ? i : kNoCell;
        for (uint32_t k = leaves_ - 1; k >= 1; --k) cheapest_[k] = Winner(cheapest_[2 * k], cheapest_[2 * k + 1]);
        treeReady_ = true;
    }

    uint32_t Winner(uint32_t a, uint32_t b) const {
        if (a == kNoCell) return b;
        if (b == kNoCell) return a;
        return cost_[b] < cost_[a] ? b : a;  // a < b always: a comes from the left
    }

    void Replay(uint32_t i) {
        for (uint32_t k = (leaves_ + i) / 2; k >= 1; k /= 2) cheapest_[k] = Winner(cheapest_[2 * k], cheapest_[2 * k + 1]);
    }

    void SetLink(uint32_t i, uint64_t cost, uint32_t partner) {
        cost_[i] = cost;
        limit_[i] = Limit(cost);
        partner_[i] = partner;
        if (treeReady_) Replay(i);
    }

    // Cell i is past the end now.
    void Leave(uint32_t i) {
        cheapest_[leaves_ + i] = kNoCell;
        Replay(i);
    }

    // The rounded means and the count of cell i, for the quick bound.
    void SetQuick(uint32_t i) {
        const ColourCell& c = cells_[i];
        mean_[0][i] = static_cast<float>(c.meanB);
        mean_[1][i] = static_cast<float>(c.meanG);
        mean_[2][i] = static_cast<float>(c.meanR);
        count_[i] = static_cast<float>(c.count);
    }

    ColourCell* cells_;
    float* mean_[3];
    float* count_;
    float* limit_;
    float* boxLo_[3];
    float* boxHi_[3];
    float* boxMin_;
    QuickView view_;
    bool wide_;
    uint32_t* cheapest_;
    uint32_t leaves_;
    bool treeReady_ = false;
    uint64_t* cost_;
    uint32_t* partner_;
    uint32_t* takers_;
    uint32_t n_;
};

}  // namespace

namespace {
ColourCell CellOf(const CellSums& s) {
    ColourCell c{};
    c.sumB = s.blue;
    c.sumG = s.green;
    c.sumR = s.red;
    c.count = s.count;
    SetMeans(c);
    return c;
}
}  // namespace

uint64_t MergePairCost(const CellSums& a, const CellSums& b) { return MergeCost(CellOf(a), CellOf(b)); }

bool MergePairRuledOut(const CellSums& a, const CellSums& b, uint64_t bound) {
    ColourCell cells[2] = {CellOf(a), CellOf(b)};
    MergeStore store;
    if (!store.Allocate(2)) return false;
    return Merger(cells, store, 2).RuledOut(0, 1, bound);
}

bool MergeRunRuledOut(const CellSums& a, const CellSums* run, int count, uint64_t bound) {
    // a alone in the first run (with copies of itself), the others making up the second.
    ColourCell cells[2 * kBlock];
    for (uint32_t i = 0; i < kBlock; ++i) cells[i] = CellOf(a);
    for (int j = 0; j < count && j < static_cast<int>(kBlock); ++j) cells[kBlock + j] = CellOf(run[j]);
    const uint32_t n = kBlock + static_cast<uint32_t>(std::min(count, static_cast<int>(kBlock)));
    MergeStore store;
    if (!store.Allocate(n)) return false;
    return Merger(cells, store, n).RunRuledOut(0, 1, bound);
}

namespace {

// The histogram cell of a pixel: blue's top six bits, green's and red's top five.
inline uint32_t CellKey(const uint8_t* p) { return (p[0] >> 2) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3); }

inline void AddPixel(ColourCell& cell, const uint8_t* p) {
    cell.sumB += static_cast<uint64_t>(p[0]) * 5 / 2;  // trunc(blue x 2.5)
    cell.sumG += p[1];
    cell.sumR += p[2];
    ++cell.count;
}

// Pictures with fewer pixels than this are counted by sorting their pixels, not in a table
// of every cell: zeroing and scanning 65,536 cells would take longer than the whole rest.
constexpr uint64_t kSortedCountLimit = kCellCount / 4;

// Counts the pixels into the cells they fill, in ascending cell order as the table scan
// gives them, with their means set, and sets *n to how many there are; null when memory
// runs out.
std::unique_ptr<ColourCell[]> CountCells(const PixelRows& pixels, uint32_t* n) {
    const uint64_t pixelCount = static_cast<uint64_t>(pixels.width) * static_cast<uint64_t>(pixels.height);
    *n = 0;
    if (mergeSortsSmallPictures && pixelCount < kSortedCountLimit) {
        // Each pixel as its cell key above its bytes, sorted: a cell's pixels lie together.
        std::unique_ptr<uint64_t[]> keys(new (std::nothrow) uint64_t[pixelCount + 1]);
        std::unique_ptr<ColourCell[]> cells(new (std::nothrow) ColourCell[pixelCount + 1]());
        if (!keys || !cells) return nullptr;
        size_t k = 0;
        for (int y = 0; y < pixels.height; ++y) {
            const uint8_t* p = pixels.Row(y);
            for (int x = 0; x < pixels.width; ++x, p += 3)
                keys[k++] = uint64_t{CellKey(p)} << 24 | uint64_t{p[0]} << 16 | uint64_t{p[1]} << 8 | p[2];
        }
        std::sort(keys.get(), keys.get() + k);
        for (size_t i = 0; i < k; ++i) {
            if (i > 0 && (keys[i] >> 24) != (keys[i - 1] >> 24)) ++*n;
            const uint8_t p[3] = {static_cast<uint8_t>(keys[i] >> 16), static_cast<uint8_t>(keys[i] >> 8),
                                  static_cast<uint8_t>(keys[i])};
            AddPixel(cells[*n], p);
        }
        if (k > 0) ++*n;
        for (uint32_t i = 0; i < *n; ++i) SetMeans(cells[i]);
        return cells;
    }
    std::unique_ptr<ColourCell[]> cells(new (std::nothrow) ColourCell[kCellCount]());
    if (!cells) return nullptr;
    for (int y = 0; y < pixels.height; ++y) {
        const uint8_t* p = pixels.Row(y);
        for (int x = 0; x < pixels.width; ++x, p += 3) AddPixel(cells[CellKey(p)], p);
    }
    for (uint32_t i = 0; i < kCellCount; ++i) {
        if (cells[i].count == 0) continue;
        cells[*n] = cells[i];
        SetMeans(cells[*n]);
        ++*n;
    }
    return cells;
}

}  // namespace

int MergeQuantise(const PixelRows& pixels, int wanted, Palette* palette, uint8_t* indices) {
    uint32_t n = 0;
    std::unique_ptr<ColourCell[]> cells = CountCells(pixels, &n);
    if (!cells) return QUANT_INIT_FAILED;
    Tables();

    MergeStore store;
    if (!store.Allocate(n)) return QUANT_INIT_FAILED;
    Merger merger(cells.get(), store, n);
    if (!merger.LinkAll()) return QUANT_USER_ABORT;
    if (!merger.Reduce(static_cast<uint32_t>(wanted))) return QUANT_USER_ABORT;

    palette->count = static_cast<int>(merger.Count());
    for (int i = 0; i < palette->count; ++i) {
        const ColourCell& cell = cells[i];
        const double count = cell.count;
        const long long blue = TruncNear((static_cast<double>(cell.sumB) / 2.5 + (cell.count / 2)) / count);
        const uint64_t n64 = cell.count;
        palette->blue[i] = static_cast<uint8_t>(blue > 255 ? 255 : blue);
        palette->green[i] = static_cast<uint8_t>((cell.sumG + n64 / 2) / n64);
        palette->red[i] = static_cast<uint8_t>((cell.sumR + n64 / 2) / n64);
    }
    return MapSerpentine(pixels, *palette, indices);
}

}  // namespace quant

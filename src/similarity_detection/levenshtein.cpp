// Bit-parallel Levenshtein distance (Myers' bit-vector algorithm in Hyyrö's block form).
//
// The shorter string is the pattern, cut into 64-row blocks, one machine word each. Blocks pass
// their horizontal difference (-1, 0, +1) down to the block below, column by column. A group of
// blocks sweeps the text skewed by one column per block (block k of the group works on column
// t - k at step t), so the blocks of one step do not depend on each other: they sit side by side
// in vector lanes and their state stays in registers for the whole sweep.
#include "similarity_detection/levenshtein.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace similarity_detection {

namespace {

using Word = std::uint64_t;

// Dense indices for the pattern's characters; every other character is `absent()`, whose
// match rows are all zero.
class Alphabet {
public:
    explicit Alphabet(QStringView pattern) {
        small_.fill(-1);
        for (const QChar c : pattern) {
            const char16_t u = c.unicode();
            if (u < small_.size()) {
                if (small_[u] < 0) {
                    small_[u] = size_++;
                }
            } else if (large_.emplace(u, size_).second) {
                ++size_;
            }
        }
    }

    int size() const { return size_; }
    int absent() const { return size_; }

    int index_of(QChar c) const {
        const char16_t u = c.unicode();
        if (u < small_.size()) {
            return small_[u] < 0 ? absent() : small_[u];
        }
        const auto it = large_.find(u);
        return it == large_.end() ? absent() : it->second;
    }

private:
    std::array<int, 256> small_{};
    std::unordered_map<char16_t, int> large_;
    int size_ = 0;
};

// One step of one block: the vertical state (pv, mv) moves one text column on, taking the
// horizontal difference from above (hp = +1, hn = -1, as a bottom bit) and yielding its own
// horizontal differences in ph and mh (before the shift).
#if defined(__GNUC__)
#define VARIONNE_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define VARIONNE_ALWAYS_INLINE inline
#endif

template <class V>
VARIONNE_ALWAYS_INLINE void advance(V eq, V hp, V hn, V& pv, V& mv, V& ph, V& mh) {
    const V xv = eq | mv;
    eq |= hn;
    const V xh = (((eq & pv) + pv) ^ pv) | eq;
    ph = mv | ~(xh | pv);
    mh = pv & xh;
    const V phs = (ph << 1) | hp;
    const V mhs = (mh << 1) | hn;
    pv = mhs | ~(xv | phs);
    mv = phs & xv;
}

// The pattern's match words and the text as row offsets into them.
struct Prepared {
    std::size_t m = 0;
    std::size_t n = 0;
    std::size_t blocks = 0;
    std::size_t stride = 0;
    int last_bit = 0;
    std::vector<Word> peq;            // peq[symbol * stride + block]
    std::vector<std::uint32_t> rows;  // `pad` zero rows, then symbol * stride per text column,
    std::size_t pad = 0;              // then `pad` zero rows again
};

Prepared prepare(QStringView pattern, QStringView text, std::size_t pad) {
    const Alphabet alphabet(pattern);
    Prepared p;
    p.m = static_cast<std::size_t>(pattern.size());
    p.n = static_cast<std::size_t>(text.size());
    p.blocks = (p.m + 63) / 64;
    p.stride = p.blocks + pad;  // lanes past the last block read zero words
    p.last_bit = static_cast<int>((p.m - 1) % 64);
    p.pad = pad;
    p.peq.assign((static_cast<std::size_t>(alphabet.size()) + 1) * p.stride, 0);
    for (std::size_t i = 0; i < p.m; ++i) {
        const auto symbol = static_cast<std::size_t>(alphabet.index_of(pattern[static_cast<qsizetype>(i)]));
        p.peq[symbol * p.stride + i / 64] |= Word{1} << (i % 64);
    }
    const auto zero_row = static_cast<std::uint32_t>(static_cast<std::size_t>(alphabet.absent()) * p.stride);
    p.rows.assign(p.n + 2 * pad, zero_row);
    for (std::size_t j = 0; j < p.n; ++j) {
        p.rows[pad + j] = static_cast<std::uint32_t>(
            static_cast<std::size_t>(alphabet.index_of(text[static_cast<qsizetype>(j)])) * p.stride);
    }
    return p;
}

std::size_t single_word(QStringView pattern, QStringView text) {
    const Prepared p = prepare(pattern, text, 0);
    const Word last = Word{1} << p.last_bit;
    Word pv = ~Word{0};
    Word mv = 0;
    std::int64_t score = static_cast<std::int64_t>(p.m);
    for (std::size_t j = 0; j < p.n; ++j) {
        Word ph = 0;
        Word mh = 0;
        // The top row grows by one per column: a +1 comes in from above.
        advance<Word>(p.peq[p.rows[j]], 1, 0, pv, mv, ph, mh);
        score += (ph & last) ? 1 : 0;
        score -= (mh & last) ? 1 : 0;
    }
    return static_cast<std::size_t>(score);
}

// Portable form: all blocks advance together along the skewed wavefront, state in memory.
std::size_t wavefront(QStringView pattern, QStringView text) {
    const Prepared p = prepare(pattern, text, 0);
    const std::size_t blocks = p.blocks;
    const std::size_t n = p.n;
    std::vector<Word> pv(blocks, ~Word{0});
    std::vector<Word> mv(blocks, 0);
    // What each block passed down at its last step, as (+1 bit, -1 bit).
    std::vector<Word> carry_p(blocks, 0);
    std::vector<Word> carry_n(blocks, 0);
    std::int64_t score = static_cast<std::int64_t>(p.m);
    for (std::size_t s = 0; s < n + blocks - 1; ++s) {
        const std::size_t b_hi = s < blocks - 1 ? s : blocks - 1;
        const std::size_t b_lo = s >= n ? s - (n - 1) : 0;
        // Descending, so that carry[b - 1] still holds what block b - 1 produced for the very
        // column that block b works on now.
        for (std::size_t b = b_hi + 1; b-- > b_lo;) {
            const Word hp = b == 0 ? 1 : carry_p[b - 1];
            const Word hn = b == 0 ? 0 : carry_n[b - 1];
            Word ph = 0;
            Word mh = 0;
            advance<Word>(p.peq[p.rows[s - b] + b], hp, hn, pv[b], mv[b], ph, mh);
            if (b + 1 == blocks) {
                score += static_cast<std::int64_t>((ph >> p.last_bit) & 1) -
                         static_cast<std::int64_t>((mh >> p.last_bit) & 1);
            } else {
                carry_p[b] = ph >> 63;
                carry_n[b] = mh >> 63;
            }
        }
    }
    return static_cast<std::size_t>(score);
}

#if defined(__GNUC__)
#define VARIONNE_HAS_VECTOR_LANES 1

// The vector types live only inside always-inlined code of this file.
#pragma GCC diagnostic ignored "-Wpsabi"

typedef Word Lanes2 __attribute__((vector_size(16)));
typedef Word Lanes4 __attribute__((vector_size(32)));

#if defined(__clang__)
#define VARIONNE_SHUFFLE1(v, ...) __builtin_shufflevector(v, v, __VA_ARGS__)
#define VARIONNE_SHUFFLE2(a, b, ...) __builtin_shufflevector(a, b, __VA_ARGS__)
#else
#define VARIONNE_SHUFFLE1(v, ...) __builtin_shuffle(v, decltype(v){__VA_ARGS__})
#define VARIONNE_SHUFFLE2(a, b, ...) __builtin_shuffle(a, b, decltype(a){__VA_ARGS__})
#endif

// Lane moves and the match-word gather, per vector width. `rotate` moves every lane one up and
// the top lane round to lane 0; `with_lane0` takes lane 0 from `low` and the rest from `v`.
// `gather` gives lane k the match word of block `lane0 + k` at column t - lane0 - k; lanes
// before their first column or past their last read zero rows, which leave a fresh block as it is.
template <class V>
struct LaneOps;

template <>
struct LaneOps<Lanes2> {
    static constexpr int L = 2;
    [[gnu::always_inline]] static Lanes2 rotate(Lanes2 v) { return VARIONNE_SHUFFLE1(v, 1, 0); }
    [[gnu::always_inline]] static Lanes2 with_lane0(Lanes2 v, Lanes2 low) {
        return VARIONNE_SHUFFLE2(v, low, 2, 1);
    }
    [[gnu::always_inline]] static Lanes2 gather(const Word* peq, const std::uint32_t* rows,
                                                std::ptrdiff_t t, std::ptrdiff_t lane0) {
        const Word* at = peq + lane0;
        const std::uint32_t* col = rows + (t - lane0);
        return Lanes2{at[std::size_t{col[0]}], (at + 1)[std::size_t{col[-1]}]};
    }
};

template <>
struct LaneOps<Lanes4> {
    static constexpr int L = 4;
    [[gnu::always_inline]] static Lanes4 rotate(Lanes4 v) {
        return VARIONNE_SHUFFLE1(v, 3, 0, 1, 2);
    }
    [[gnu::always_inline]] static Lanes4 with_lane0(Lanes4 v, Lanes4 low) {
        return VARIONNE_SHUFFLE2(v, low, 4, 1, 2, 3);
    }
    [[gnu::always_inline]] static Lanes4 gather(const Word* peq, const std::uint32_t* rows,
                                                std::ptrdiff_t t, std::ptrdiff_t lane0) {
        const Word* at = peq + lane0;
        const std::uint32_t* col = rows + (t - lane0);
        return Lanes4{at[std::size_t{col[0]}], (at + 1)[std::size_t{col[-1]}],
                      (at + 2)[std::size_t{col[-2]}], (at + 3)[std::size_t{col[-3]}]};
    }
};

// One group's sweep over the whole text: G vectors of L lanes, one block per lane, the state
// in registers; the G vectors of one step are independent dependency chains, which the
// processor overlaps.
//
// A lane's horizontal difference travels packed in one word: bit 0 for +1, bit 1 for -1. The
// group's bottom vector is stored whole at `below + L * t` at every step t; its top lane then
// belongs to column t - (W - 1) for a full group of W lanes. `above` is the previous group's
// `below` (all ones, a +1 in every column, for the first group), read so that the wanted word
// lands in lane 0. Only the last group holds the pattern's last row, and only it counts.
template <class V, int G, bool kLastGroup>
[[gnu::always_inline]] inline std::int64_t sweep_group(const Prepared& p, std::size_t b0,
                                                       std::size_t steps, std::size_t full_width,
                                                       const Word* above, Word* below) {
    using Ops = LaneOps<V>;
    constexpr int L = Ops::L;
    const Word* peq = p.peq.data() + b0;
    const std::uint32_t* rows = p.rows.data() + p.pad;
    V pv[G];
    V mv[G];
    V carry[G];
    V last[G];  // the last row's bit, in the lane of the last block only
    V sum[G];
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
        pv[g] = ~V{};
        mv[g] = V{};
        carry[g] = V{};
        last[g] = V{};
        sum[g] = V{};
    }
    if constexpr (kLastGroup) {
        const std::size_t lane = p.blocks - 1 - b0;
        last[lane / L][lane % L] = Word{1} << p.last_bit;
    }
    const Word* from = above + L * (full_width - 1) + (L - 1);
    for (std::size_t t = 0; t < steps; ++t) {
        V from_above;
        std::memcpy(&from_above, from + L * t, sizeof(V));
        V rotated[G];
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g) {
            rotated[g] = Ops::rotate(carry[g]);
        }
        const auto col = static_cast<std::ptrdiff_t>(t);
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g) {
            // Lane 0 of a rotated vector is that vector's top lane.
            const V in = Ops::with_lane0(rotated[g], g == 0 ? from_above : rotated[g > 0 ? g - 1 : 0]);
            V ph;
            V mh;
            advance<V>(Ops::gather(peq, rows, col, g * L), in & 1, in >> 1, pv[g], mv[g], ph, mh);
            carry[g] = (ph >> 63) | ((mh >> 63) << 1);
            if constexpr (kLastGroup) {
                // Before its first column the last row's lane is fresh and yields 0 here.
                sum[g] += ((ph & last[g]) >> p.last_bit) - ((mh & last[g]) >> p.last_bit);
            }
        }
        if constexpr (!kLastGroup) {
            std::memcpy(below + L * t, &carry[G - 1], sizeof(V));
        }
    }
    std::int64_t score = 0;
    if constexpr (kLastGroup) {
        for (int g = 0; g < G; ++g) {
            for (int k = 0; k < L; ++k) {
                score += static_cast<std::int64_t>(sum[g][k]);
            }
        }
    }
    return score;
}

template <class V, int G>
[[gnu::always_inline]] inline std::int64_t sweep_last_group(const Prepared& p, std::size_t b0,
                                                            std::size_t vectors, std::size_t steps,
                                                            std::size_t full_width,
                                                            const Word* above) {
    if constexpr (G > 1) {
        if (vectors < static_cast<std::size_t>(G)) {
            return sweep_last_group<V, G - 1>(p, b0, vectors, steps, full_width, above);
        }
    }
    return sweep_group<V, G, true>(p, b0, steps, full_width, above, nullptr);
}

// Groups of G * L blocks sweep the text one after the other; each hands its bottom lane's
// differences to the next one through a buffer. The last group uses only as many vectors as
// it has blocks for.
template <class V, int G>
[[gnu::always_inline]] inline std::size_t skewed_groups(const Prepared& p) {
    constexpr std::size_t L = static_cast<std::size_t>(LaneOps<V>::L);
    constexpr std::size_t W = G * L;
    const std::size_t n = p.n;
    const std::size_t blocks = p.blocks;
    const std::size_t size = L * (n + 2 * W + 2);
    std::vector<Word> above(size, 1);  // the top row: +1 in every column
    std::vector<Word> below(size, 0);
    std::int64_t score = static_cast<std::int64_t>(p.m);
    for (std::size_t b0 = 0; b0 < blocks; b0 += W) {
        const std::size_t lanes = std::min(W, blocks - b0);
        const std::size_t steps = n + lanes - 1;
        if (b0 + W < blocks) {
            sweep_group<V, G, false>(p, b0, steps, W, above.data(), below.data());
            std::swap(above, below);
        } else {
            score += sweep_last_group<V, G>(p, b0, (lanes + L - 1) / L, steps, W, above.data());
        }
    }
    return static_cast<std::size_t>(score);
}

constexpr int kVectorsPerGroup = 4;
constexpr std::size_t kGroupLanes = 4 * kVectorsPerGroup;  // the widest group

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] std::size_t skewed_avx2(const Prepared& p) {
    return skewed_groups<Lanes4, kVectorsPerGroup>(p);
}
#endif

std::size_t skewed_baseline(const Prepared& p) {
    return skewed_groups<Lanes2, 2 * kVectorsPerGroup>(p);
}

std::size_t skewed(QStringView pattern, QStringView text, bool widest) {
    const Prepared p = prepare(pattern, text, kGroupLanes);
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && widest) {
        return skewed_avx2(p);
    }
#endif
    (void)widest;
    return skewed_baseline(p);
}
#endif

std::size_t distance(QStringView first, QStringView second, detail::LevenshteinPath path) {
    const bool first_shorter = first.size() <= second.size();
    const QStringView pattern = first_shorter ? first : second;
    const QStringView text = first_shorter ? second : first;
    if (pattern.isEmpty()) {
        return static_cast<std::size_t>(text.size());
    }
    if (pattern.size() <= 64) {
        return single_word(pattern, text);
    }
#if defined(VARIONNE_HAS_VECTOR_LANES)
    if (path != detail::LevenshteinPath::portable) {
        return skewed(pattern, text, path == detail::LevenshteinPath::best);
    }
#endif
    return wavefront(pattern, text);
}

} // namespace

std::size_t levenshtein_distance(QStringView first, QStringView second) {
    return distance(first, second, detail::LevenshteinPath::best);
}

namespace detail {

std::size_t levenshtein_distance_by(QStringView first, QStringView second, LevenshteinPath path) {
    return distance(first, second, path);
}

} // namespace detail

} // namespace similarity_detection

// cardgen: makes the card series of card numbers 1 to 99999 and writes them as
// one text file, one line per card number: "NNNNN " and the 120 digits of the series.
//
// It ran once to make src/cards/data/cartelas.txt; the build never runs it, because
// printed cards are judged against that data and it must never change.
//
// Rules every series obeys (see docs/card-series.md):
//  - 120 digits, sixty numbers 01..60, each of 1..60 exactly once;
//  - three cards of twenty ascending numbers, each card four numbers of every range
//    1-12, 13-24, 25-36, 37-48, 49-60;
//  - any two cards of the table share the same four numbers in at most two ranges
//    (so no card and no series occurs twice, and no two cards share 18 numbers);
//  - any two cards of different series share at most one whole row of the 5x4 grid
//    (row r = the r-th number of every range), compared at the same row.
// The printed fixed series are placed first; every other card number then gets a
// random series, drawn again until it breaks no rule against everything accepted.
//
// Deterministic on every platform: its own PRNG (splitmix64 seeding xoshiro256**),
// its own bounded draw and shuffle, no std:: distributions.
//
// Usage: cardgen [--seed N] OUTPUT
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint64_t kDefaultSeed = 0x4B56523434373143ULL;
constexpr int kUltima = 99999;

// ---- PRNG -------------------------------------------------------------------

std::uint64_t splitmix64(std::uint64_t &state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

class Xoshiro256ss {
public:
    explicit Xoshiro256ss(std::uint64_t seed)
    {
        for (auto &word : s_)
            word = splitmix64(seed);
    }
    std::uint64_t next()
    {
        const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }
    // Uniform in [0, bound), without modulo bias.
    std::uint32_t below(std::uint32_t bound)
    {
        const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % bound);
        std::uint64_t x;
        do
            x = next();
        while (x >= limit);
        return static_cast<std::uint32_t>(x % bound);
    }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::array<std::uint64_t, 4> s_{};
};

// ---- signature set ----------------------------------------------------------

// Open-addressing set of non-zero 64-bit keys.
class KeySet {
public:
    explicit KeySet(int log2Capacity) : keys_(std::size_t(1) << log2Capacity, 0), mask_(keys_.size() - 1) {}
    bool contains(std::uint64_t key) const
    {
        for (std::size_t i = hash(key) & mask_;; i = (i + 1) & mask_) {
            if (keys_[i] == key)
                return true;
            if (keys_[i] == 0)
                return false;
        }
    }
    void insert(std::uint64_t key)
    {
        std::size_t i = hash(key) & mask_;
        while (keys_[i] != 0 && keys_[i] != key)
            i = (i + 1) & mask_;
        keys_[i] = key;
    }

private:
    static std::size_t hash(std::uint64_t key)
    {
        std::uint64_t s = key;
        return static_cast<std::size_t>(splitmix64(s));
    }
    std::vector<std::uint64_t> keys_;
    std::size_t mask_;
};

// ---- series -----------------------------------------------------------------

// A series: its three cards as 60-bit masks (bit v-1 for number v).
using Series = std::array<std::uint64_t, 3>;

std::uint64_t rangeBits(int j) { return ((std::uint64_t(1) << 12) - 1) << (12 * j); }

std::array<std::uint64_t, 10> tripleMasks()
{
    std::array<std::uint64_t, 10> masks{};
    int t = 0;
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b)
            for (int c = b + 1; c < 5; ++c)
                masks[t++] = rangeBits(a) | rangeBits(b) | rangeBits(c);
    return masks;
}
const std::array<std::uint64_t, 10> kTriples = tripleMasks();

// The twenty numbers of a card, ascending.
std::array<int, 20> numbersOf(std::uint64_t card)
{
    std::array<int, 20> out{};
    int k = 0;
    for (int v = 0; v < 60 && k < 20; ++v)
        if (card >> v & 1)
            out[k++] = v + 1;
    return out;
}

// The signatures that must be unique over the table: ten of three whole ranges,
// six of two whole rows (tagged with the row pair, rows compared in place).
std::array<std::uint64_t, 16> signatures(std::uint64_t card)
{
    std::array<std::uint64_t, 16> sig{};
    for (int t = 0; t < 10; ++t)
        sig[t] = card & kTriples[t];
    const std::array<int, 20> n = numbersOf(card);
    int p = 0;
    for (int r1 = 0; r1 < 4; ++r1)
        for (int r2 = r1 + 1; r2 < 4; ++r2) {
            std::uint64_t bits = 0;
            for (int j = 0; j < 5; ++j)
                bits |= (std::uint64_t(1) << (n[4 * j + r1] - 1)) | (std::uint64_t(1) << (n[4 * j + r2] - 1));
            sig[10 + p] = (std::uint64_t(p + 1) << 60) | bits;
            ++p;
        }
    return sig;
}

std::string textOf(const Series &s)
{
    std::string text;
    for (std::uint64_t card : s)
        for (int v : numbersOf(card)) {
            text += char('0' + v / 10);
            text += char('0' + v % 10);
        }
    return text;
}

// Parses a printed series and checks the per-series rules; false with a reason.
bool parseSeries(const char *text, Series &out, std::string &why)
{
    if (std::strlen(text) != 120) {
        why = "not 120 characters";
        return false;
    }
    std::uint64_t all = 0;
    for (int c = 0; c < 3; ++c) {
        std::uint64_t card = 0;
        int previous = 0;
        for (int j = 0; j < 20; ++j) {
            const char *p = text + 40 * c + 2 * j;
            if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9') {
                why = "not digits";
                return false;
            }
            const int v = (p[0] - '0') * 10 + (p[1] - '0');
            if (v < 1 || v > 60) {
                why = "number outside 1..60";
                return false;
            }
            if (v <= previous) {
                why = "card not strictly ascending";
                return false;
            }
            if ((v - 1) / 12 != j / 4) {
                why = "card without four numbers in each range";
                return false;
            }
            previous = v;
            card |= std::uint64_t(1) << (v - 1);
        }
        if (all & card) {
            why = "a number in two cards";
            return false;
        }
        all |= card;
        out[c] = card;
    }
    return true;
}

Series randomSeries(Xoshiro256ss &rng)
{
    Series s{};
    for (int j = 0; j < 5; ++j) {
        std::array<int, 12> perm{};
        for (int i = 0; i < 12; ++i)
            perm[i] = 12 * j + i;
        for (int i = 11; i > 0; --i) {
            const int k = static_cast<int>(rng.below(static_cast<std::uint32_t>(i + 1)));
            std::swap(perm[i], perm[k]);
        }
        for (int i = 0; i < 12; ++i)
            s[i / 4] |= std::uint64_t(1) << perm[i];
    }
    return s;
}

struct Fixed {
    int numero;
    const char *series;
};

// The series printed on the cards of these numbers.
const Fixed kFixed[] = {
    {1, "010406101419232428323336373841485253565702050711131620222526303440444647495458600308091215171821272931353942434550515559"},
    {1000, "010407101415192426283235384344464950525802030612171820212729303337394048515455560508091113162223253134364142454753575960"},
    {30000, "040607091517192426283135424547485051525901020308141618202532343637394143495457600510111213212223272930333840444653555658"},
    {39999, "030407091516192427283233394144454951555901061112131821222526293440424748505256600205081014172023303135363738434653545758"},
    {40000, "010910111315212427323435414347484952555602040608141619232831333637383942545859600305071217182022252629304044454650515357"},
    {49999, "020309111315232428303336374144485254565801040610161721222932343538394245505153590507081214181920252627314043464749555760"},
    {50000, "010210121516172425263133394546485456586003040911141821222728303237384247505153570506070813192023293435364041434449525559"},
    {59999, "020608111719222325313436424447485154555801050912131618212627293237394346495356600304071014152024283033353840414550525759"},
    {60000, "041011121417202225263135394144455053556001030607131516182829303440434748495152590205080919212324273233363738424654565758"},
    {69999, "040708101417182027333536394044475152545601030609151619242526293037384146555758590205111213212223283132344243454849505360"},
    {70000, "020308111619202426273435384446485456586001040507132122233031333637404147495152570609101214151718252829323942434550535559"},
    {79999, "020409121419222326283032373940455558596001031011151621242529313538414246495253570506070813171820273334364344474850515456"},
    {80000, "010407101517182425283134414346484953585906081112131416232630333537394044515256570203050919202122272932363842454750545560"},
    {89999, "020709111617192126303135374041435054565803040610142023242528293642444648525355600105081213151822273233343839454749515759"},
    {90000, "010409111315162129313235384142445153555902070812141920232527343643464748495456570305061017182224262830333739404550525860"},
    {99999, "020306111314192426282936384045485357586004081012171820213031343537394246495455590105070915162223252732334143444750515256"},
};

struct Table {
    KeySet ranges{23};   // ~3.0 M three-range signatures
    KeySet rows{22};     // ~1.8 M two-row signatures

    // True when no card of the series repeats three ranges or two rows of a card
    // accepted before. Cards of one series are disjoint, so they never clash.
    bool fits(const Series &s) const
    {
        for (std::uint64_t card : s) {
            const auto sig = signatures(card);
            for (int i = 0; i < 10; ++i)
                if (ranges.contains(sig[i]))
                    return false;
            for (int i = 10; i < 16; ++i)
                if (rows.contains(sig[i]))
                    return false;
        }
        return true;
    }
    void add(const Series &s)
    {
        for (std::uint64_t card : s) {
            const auto sig = signatures(card);
            for (int i = 0; i < 10; ++i)
                ranges.insert(sig[i]);
            for (int i = 10; i < 16; ++i)
                rows.insert(sig[i]);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    std::uint64_t seed = kDefaultSeed;
    const char *output = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 0);
        else
            output = argv[i];
    }
    if (!output) {
        std::fprintf(stderr, "usage: cardgen [--seed N] OUTPUT\n");
        return 2;
    }

    std::vector<Series> table(kUltima + 1);
    std::vector<bool> placed(kUltima + 1, false);
    auto table_ = std::make_unique<Table>();
    Table &t = *table_;

    // Printed series first: each must obey the rules alone and against the others.
    for (const Fixed &f : kFixed) {
        Series s{};
        std::string why;
        if (!parseSeries(f.series, s, why)) {
            std::fprintf(stderr, "fixed series %d: %s\n", f.numero, why.c_str());
            return 1;
        }
        if (!t.fits(s)) {
            std::fprintf(stderr, "fixed series %d clashes with an earlier fixed series\n", f.numero);
            return 1;
        }
        t.add(s);
        table[f.numero] = s;
        placed[f.numero] = true;
    }

    Xoshiro256ss rng(seed);
    long rejected = 0;
    for (int n = 1; n <= kUltima; ++n) {
        if (placed[n])
            continue;
        Series s = randomSeries(rng);
        while (!t.fits(s)) {
            ++rejected;
            s = randomSeries(rng);
        }
        t.add(s);
        table[n] = s;
    }

    // Every choice of four numbers of a range at every card position, and where the
    // number 1 falls.
    std::vector<int> choices(5 * 3 * 4096, 0);
    int one[3] = {0, 0, 0};
    for (int n = 1; n <= kUltima; ++n)
        for (int c = 0; c < 3; ++c) {
            const std::uint64_t card = table[n][c];
            if (card & 1)
                ++one[c];
            for (int j = 0; j < 5; ++j)
                ++choices[(j * 3 + c) * 4096 + ((card >> (12 * j)) & 0xFFF)];
        }
    int fewest = 1 << 30;
    for (int jc = 0; jc < 15; ++jc)
        for (int m = 0; m < 4096; ++m)
            if (__builtin_popcount(static_cast<unsigned>(m)) == 4 && choices[jc * 4096 + m] < fewest)
                fewest = choices[jc * 4096 + m];
    if (fewest == 0) {
        std::fprintf(stderr, "some choice of four numbers never occurs; try another seed\n");
        return 1;
    }

    std::FILE *out = std::fopen(output, "wb");
    if (!out) {
        std::perror(output);
        return 1;
    }
    for (int n = 1; n <= kUltima; ++n)
        std::fprintf(out, "%05d %s\n", n, textOf(table[n]).c_str());
    if (std::fclose(out) != 0) {
        std::perror(output);
        return 1;
    }
    std::fprintf(stderr, "seed 0x%016llx: %d series, %ld drawn again; fewest occurrences of a four-number choice %d; number 1 in cards A/B/C %d/%d/%d\n",
                 static_cast<unsigned long long>(seed), kUltima, rejected, fewest, one[0], one[1], one[2]);
    return 0;
}

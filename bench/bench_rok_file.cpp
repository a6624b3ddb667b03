// TRokFile against the plain limit: a ~50 MB ROK-like text is loaded, then read as keyword
// lines with an index and three reals. The limit is the same pass written directly over the
// bytes with memchr and strtod. Run with --benchmark_repetitions=5 and compare medians.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/geometry/rok_file.h"

namespace {

// 50 << 20 is 52,428,800 bytes. Generation stops at the first line that crosses it, so the text
// overshoots by at most one GROUP line, one POINT line and the END00 line, which the 4096 bytes
// reserved on top cover.
constexpr std::size_t kTargetBytes = 50u << 20;
// A GROUP line goes before points 0, 1000, 2000 and so on, so point n falls in group n / 1000 and
// the corpus has about one group per thousand points.
constexpr int kPointsPerGroup = 1000;

// What one pass finds; both passes must agree.
struct Tally {
    // operator== also compares realSum exactly, so two passes agree only if they turn each real
    // into the same double and add the reals in the same order, which every pass here does line by
    // line.
    long long points = 0;
    long long groups = 0;
    long long indexSum = 0;
    double realSum = 0;
    bool operator==(const Tally&) const = default;
};

// Writes the corpus once to the temporary folder and keeps the same bytes in memory. The process
// id in the file name keeps two runs at once from sharing a file.
class Corpus {
public:
    Corpus() {
        path_ = (std::filesystem::temp_directory_path() /
                 ("bench_rok_file_" + std::to_string(::getpid()) + ".rok"))
                    .string();
        // The fixed seed gives the same coordinates, and so the same sums, on every run.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
        std::string text;
        text.reserve(kTargetBytes + 4096);
        char line[128];
        for (long long n = 0; text.size() < kTargetBytes; ++n) {
            if (n % kPointsPerGroup == 0) {
                std::snprintf(line, sizeof line, "GROUP part%lld\r\n", n / kPointsPerGroup);
                text += line;
            }
            // The widest POINT line (six characters, an index of a few digits, three %f values of
            // at most 11 characters each and CRLF) stays far below the 128-byte buffer, so
            // snprintf never cuts a line short.
            std::snprintf(line, sizeof line, "POINT %lld %f %f %f\r\n", n, coordinate(random),
                          coordinate(random), coordinate(random));
            text += line;
        }
        // Both passes succeed only on reaching this keyword, so a truncated read shows up as a
        // failure.
        text += "END00\r\n";
        // Binary mode writes the CRLF endings unchanged, so the file and bytes_ hold the same
        // text. The write must come before the move that empties text.
        std::ofstream(path_, std::ios::binary).write(text.data(), std::streamsize(text.size()));
        bytes_ = std::move(text);
    }
    // The static instance is destroyed at exit, so the file lasts for the whole run.
    ~Corpus() { std::filesystem::remove(path_); }

    const std::string& path() const { return path_; }
    // The file's bytes followed by a terminator, for the plain pass.
    const std::string& bytes() const { return bytes_; }

private:
    std::string path_;
    std::string bytes_;
};

const Corpus& corpus() {
    // Built on the first call, which every benchmark makes before its timed loop, so generating
    // and writing the file is never timed.
    static const Corpus instance;
    return instance;
}

// The reader's pass: keyword tokens, POINT index real real real, GROUP name.
bool readerPass(zovrik::TRokFile& rok, Tally& tally) {
    char keyword[32];
    char name[64];
    for (;;) {
        if (!rok.ReadToken(keyword, sizeof keyword)) return false;
        if (std::strcmp(keyword, "POINT") == 0) {
            std::int32_t index = 0;
            double x = 0, y = 0, z = 0;
            if (!rok.ReadInt(index) || !rok.ReadReal(x) || !rok.ReadReal(y) || !rok.ReadReal(z))
                return false;
            ++tally.points;
            tally.indexSum += index;
            tally.realSum += x + y + z;
        } else if (std::strcmp(keyword, "GROUP") == 0) {
            if (!rok.ReadToken(name, sizeof name)) return false;
            ++tally.groups;
        } else {
            // An unknown keyword or a short read ends the pass. Only END00 counts as success.
            return std::strcmp(keyword, "END00") == 0;
        }
    }
}

// '\r' counts as blank, so the CRLF endings split like spaces.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The limit: lines found with memchr, tokens split in place, numbers converted with
// strtol and strtod straight from the bytes (which end in a terminator).
bool plainPass(const std::string& bytes, Tally& tally) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', end - p));
        if (!lineEnd) lineEnd = end;
        while (p < lineEnd && isBlank(*p)) ++p;
        const char* word = p;
        while (p < lineEnd && !isBlank(*p)) ++p;
        const std::size_t length = p - word;
        if (length == 5 && std::memcmp(word, "POINT", 5) == 0) {
            char* next = nullptr;
            // strtol and strtod skip leading blanks by themselves. The terminator after the bytes
            // keeps them from reading past the corpus.
            const long index = std::strtol(p, &next, 10);
            const double x = std::strtod(next, &next);
            const double y = std::strtod(next, &next);
            const double z = std::strtod(next, &next);
            ++tally.points;
            tally.indexSum += index;
            tally.realSum += x + y + z;
        } else if (length == 5 && std::memcmp(word, "GROUP", 5) == 0) {
            ++tally.groups;
        } else if (length == 5 && std::memcmp(word, "END00", 5) == 0) {
            return true;
        } else if (length != 0) {
            // An empty or blank line is passed over, but any other word fails the pass.
            return false;
        }
        p = lineEnd + 1;
    }
    // Running out of bytes without END00 is a failure. When the last line has no '\n', p becomes
    // end + 1 and the loop stops.
    return false;
}

// A stricter reference: the same plain pass with from_chars, the conversion the reader uses
// for decimal reals, so the difference is the reader's own scanning.
bool plainFromCharsPass(const std::string& bytes, Tally& tally) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    // from_chars does not skip leading whitespace, so each number starts after this bounded skip.
    const auto skip = [&](const char* q) {
        while (q < end && isBlank(*q)) ++q;
        return q;
    };
    while (p < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', end - p));
        if (!lineEnd) lineEnd = end;
        p = skip(p);
        const char* word = p;
        while (p < lineEnd && !isBlank(*p)) ++p;
        const std::size_t length = p - word;
        if (length == 5 && std::memcmp(word, "POINT", 5) == 0) {
            long index = 0;
            double x = 0, y = 0, z = 0;
            // On a bad number from_chars returns its start as ptr. The line is still counted, and
            // the comparison with the strtod tally catches the difference.
            p = std::from_chars(skip(p), end, index).ptr;
            p = std::from_chars(skip(p), end, x).ptr;
            p = std::from_chars(skip(p), end, y).ptr;
            p = std::from_chars(skip(p), end, z).ptr;
            ++tally.points;
            tally.indexSum += index;
            tally.realSum += x + y + z;
        } else if (length == 5 && std::memcmp(word, "GROUP", 5) == 0) {
            ++tally.groups;
        } else if (length == 5 && std::memcmp(word, "END00", 5) == 0) {
            return true;
        } else if (length != 0) {
            return false;
        }
        p = lineEnd + 1;
    }
    return false;
}

void BM_RokFileLoad(benchmark::State& state) {
    const Corpus& c = corpus();
    zovrik::TRokFile rok;
    for (auto _ : state) {
        // The same TRokFile is loaded again in each iteration, so only Load is timed.
        if (!rok.Load(c.path().c_str())) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(rok.size());
    }
    // The byte count uses rok.size() from the last load.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * rok.size());
}
BENCHMARK(BM_RokFileLoad)->Unit(benchmark::kMillisecond);

void BM_RokFileTokenPass(benchmark::State& state) {
    const Corpus& c = corpus();
    zovrik::TRokFile rok;
    // The file is loaded once, outside the loop. Each iteration only rewinds and reads it again.
    if (!rok.Load(c.path().c_str())) state.SkipWithError("load failed");
    Tally expected;
    // The expected tally comes from the plain pass over the same bytes, computed once before
    // timing.
    plainPass(c.bytes(), expected);
    for (auto _ : state) {
        rok.Rewind();
        Tally tally;
        if (!readerPass(rok, tally) || !(tally == expected)) state.SkipWithError("pass differs");
        benchmark::DoNotOptimize(tally);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * rok.size());
}
BENCHMARK(BM_RokFileTokenPass)->Unit(benchmark::kMillisecond);

void BM_RokFileLoadAndPass(benchmark::State& state) {
    const Corpus& c = corpus();
    zovrik::TRokFile rok;
    for (auto _ : state) {
        Tally tally;
        // Here each iteration times the load and the read together, and the tally is not compared.
        if (!rok.Load(c.path().c_str()) || !readerPass(rok, tally))
            state.SkipWithError("load or pass failed");
        benchmark::DoNotOptimize(tally);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * rok.size());
}
BENCHMARK(BM_RokFileLoadAndPass)->Unit(benchmark::kMillisecond);

void BM_PlainMemchrStrtodPass(benchmark::State& state) {
    const Corpus& c = corpus();
    for (auto _ : state) {
        Tally tally;
        if (!plainPass(c.bytes(), tally)) state.SkipWithError("plain pass failed");
        benchmark::DoNotOptimize(tally);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * c.bytes().size());
}
BENCHMARK(BM_PlainMemchrStrtodPass)->Unit(benchmark::kMillisecond);


void BM_PlainMemchrFromCharsPass(benchmark::State& state) {
    const Corpus& c = corpus();
    Tally expected;
    plainPass(c.bytes(), expected);
    for (auto _ : state) {
        Tally tally;
        // Matching the strtod tally exactly also needs from_chars and strtod to give the same
        // double for every real.
        if (!plainFromCharsPass(c.bytes(), tally) || !(tally == expected))
            state.SkipWithError("from_chars pass differs");
        benchmark::DoNotOptimize(tally);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * c.bytes().size());
}
BENCHMARK(BM_PlainMemchrFromCharsPass)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which parses the benchmark flags and runs every benchmark registered above.
BENCHMARK_MAIN();

#pragma once
// Peak resident memory of one measured step, for benchmarks that report memory beside time.
// PeakRSS is how far the process's resident set rose above its size just before the step, at its
// highest during it (VmHWM after resetting it through /proc/self/clear_refs), the largest over
// the iterations. The heap is trimmed first so that the step takes fresh pages instead of
// reusing those an earlier one freed.
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

namespace zovrik::bench {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline long long statusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::atoll(line.c_str() + key.size()) * 1024;
    return -1;
}

// Measures the rise of the resident set during one step.
class PeakProbe {
public:
    // Call with the timer stopped, just before the step.
    void start() {
        ::malloc_trim(0);
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.close();
        usable_ = usable_ && !clear.fail();
        baseline_ = statusBytes("VmRSS");
    }
    // Call with the timer stopped, after the step, before its result is destroyed.
    void stop() {
        const long long peak = statusBytes("VmHWM");
        usable_ = usable_ && peak >= 0 && baseline_ >= 0;
        largest_ = std::max(largest_, peak - baseline_);
    }
    void report(benchmark::State& state) const {
        if (!usable_) {
            state.SetLabel("peak memory unavailable (no /proc/self/clear_refs)");
            return;
        }
        state.counters["PeakRSS"] =
            benchmark::Counter(double(largest_), benchmark::Counter::kDefaults,
                               benchmark::Counter::kIs1024);
    }

private:
    bool usable_ = true;
    long long baseline_ = 0;
    long long largest_ = 0;
};

}  // namespace zovrik::bench

#pragma once
// A console reporter that also remembers each run's time per iteration (in
// the run's unit), so that a benchmark program can print ratios of runs
// measured in the same process after the table. The time is real time, or the
// process's CPU time for single-threaded work that never waits: that one is
// not stretched when other processes share the core. With repetitions
// (--benchmark_repetitions, best with --benchmark_enable_random_interleaving
// so that the two sides of a ratio alternate) a run's time is the fastest of
// its repetitions: other processes only ever add time, so the fastest is the
// closest to the code's own cost. The median repetition is kept beside it:
// it is what a person meets most of the time, and a cost the fastest hides
// (memory handed back to the kernel and fetched again, say) shows in it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kesto::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    enum class Measure { RealTime, CpuTime };
    explicit RatioReporter(Measure measure = Measure::RealTime) : measure_(measure) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports) {
            if (run.error_occurred || !run.aggregate_name.empty()) continue;
            times_[run.benchmark_name()].push_back(measure_ == Measure::CpuTime ? run.GetAdjustedCPUTime()
                                                                                : run.GetAdjustedRealTime());
            cpuTimes_[run.benchmark_name()].push_back(run.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(reports);
    }
    std::optional<double> time(const std::string& name) const { return fastest(times_, name); }
    // The median repetition (the mean of the middle two for an even count).
    std::optional<double> median(const std::string& name) const { return middle(times_, name); }
    // The run's CPU time whatever the measure, to set a wall time against.
    std::optional<double> cpuTime(const std::string& name) const { return fastest(cpuTimes_, name); }

    // "<what>: fastest <ours> against <reference>, ratio r; median ..., ratio r"
    // for two runs measured here; nothing when either did not run.
    void printRatio(const std::string& what, const std::string& ours, const std::string& reference) const {
        const auto a = time(ours), b = time(reference), am = median(ours), bm = median(reference);
        if (!a || !b || !am || !bm) return;
        std::printf("%s: fastest %.3f against %.3f, ratio %.2f; median %.3f against %.3f, ratio %.2f\n", what.c_str(), *a,
                    *b, *a / *b, *am, *bm, *am / *bm);
    }

private:
    using Times = std::map<std::string, std::vector<double>>;
    static std::optional<double> fastest(const Times& times, const std::string& name) {
        const auto it = times.find(name);
        if (it == times.end()) return std::nullopt;
        return *std::min_element(it->second.begin(), it->second.end());
    }
    static std::optional<double> middle(const Times& times, const std::string& name) {
        const auto it = times.find(name);
        if (it == times.end() || it->second.empty()) return std::nullopt;
        std::vector<double> sorted = it->second;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }

    Measure measure_;
    Times times_;
    Times cpuTimes_;
};

}  // namespace kesto::bench

#pragma once
// A console reporter that also remembers each run's time per iteration (in
// the run's unit), so that a benchmark program can print ratios of runs
// measured in the same process after the table. The time is real time, or the
// process's CPU time for single-threaded work that never waits: that one is
// not stretched when other processes share the core. With repetitions
// (--benchmark_repetitions, best with --benchmark_enable_random_interleaving
// so that the two sides of a ratio alternate) a run's time is the fastest of
// its repetitions: other processes only ever add time, so the fastest is the
// closest to the code's own cost.
#include <benchmark/benchmark.h>

#include <algorithm>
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
    // The run's CPU time whatever the measure, to set a wall time against.
    std::optional<double> cpuTime(const std::string& name) const { return fastest(cpuTimes_, name); }

private:
    using Times = std::map<std::string, std::vector<double>>;
    static std::optional<double> fastest(const Times& times, const std::string& name) {
        const auto it = times.find(name);
        if (it == times.end()) return std::nullopt;
        return *std::min_element(it->second.begin(), it->second.end());
    }

    Measure measure_;
    Times times_;
    Times cpuTimes_;
};

}  // namespace kesto::bench

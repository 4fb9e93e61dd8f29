#pragma once
// A console reporter that also remembers each run's real time per iteration
// (in the run's unit), so that a benchmark program can print ratios of runs
// measured in the same process after the table.
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kesto::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports)
            if (!run.error_occurred && run.aggregate_name.empty()) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(reports);
    }
    std::optional<double> time(const std::string& name) const {
        const auto it = times_.find(name);
        if (it == times_.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace kesto::bench

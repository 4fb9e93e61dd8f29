#pragma once
// A console reporter that also remembers each run's adjusted real time by
// benchmark name, so a program can print the ratio of its hot path to the
// reference it ran in the same process.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace kesto::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports)
            if (!run.error_occurred && run.aggregate_name.empty()) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(reports);
    }
    std::map<std::string, double> times;
};

}  // namespace kesto::bench

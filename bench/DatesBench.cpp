// The due list's dates: a due item's date read from the bank's text and
// shown as "Today", "Yesterday" or a day (Utils::relativeDateStringForDate),
// and a time shown in a format (Utils::relativeDateStringForDate of a time),
// as each due item and each due row does, against a reference in the same run
// that builds the formatters and the calendar for every call (as the
// functions did before they kept them). After the runs a summary line gives
// the ratios.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchReport.h"
#include "foundation/Utils/Dates.h"
#include "foundation/Utils/DeviceAndText.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/DateFormatter.h"

namespace {

constexpr const char* kWire = "yyyy-MM-dd HH:mm:ss";
constexpr const char* kShown = "dd.MM.yyyy";
const std::string kStamp = "2026-12-01 14:30:00";

void relativeDay(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(kesto::Utils::relativeDateStringForDate(kStamp, kWire, kShown));
}

void formattedTime(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(kesto::Utils::relativeDateStringForDate(1764599400.0, "HH:mm"));
}

// What a call cost when it built its own: two formatters and a calendar for
// the relative day.
void builtEveryCall(benchmark::State& state) {
    for (auto _ : state) {
        const std::string zone = platform::Clock::localTimeZoneId();
        platform::DateFormatter input(kWire, "en_US", zone);
        platform::DateFormatter output(kShown, "en_US", zone);
        auto calendar = platform::Calendar::make(zone, kesto::Utils::currentLocaleIdentifier());
        benchmark::DoNotOptimize(input.parse(kStamp));
        benchmark::DoNotOptimize(output.format(1764599400.0));
        benchmark::DoNotOptimize(calendar);
    }
}

}  // namespace

BENCHMARK(relativeDay)->Unit(benchmark::kMicrosecond);
BENCHMARK(formattedTime)->Unit(benchmark::kMicrosecond);
BENCHMARK(builtEveryCall)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kesto::bench::RatioReporter reporter(kesto::bench::RatioReporter::Measure::CpuTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("a due item's relative day, kept formatters against built every call", "relativeDay",
                        "builtEveryCall");
    reporter.printRatio("a time in a format, kept formatter against built every call", "formattedTime",
                        "builtEveryCall");
    benchmark::Shutdown();
    return 0;
}

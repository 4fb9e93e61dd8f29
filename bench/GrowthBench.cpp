// Growth of the containers under the app: each case runs at N = 1k, 4k and
// 16k, and the summary prints the CPU time ratio per fourfold N (4 to 5 is
// linear, 16 quadratic). JSON reading of one object of 16k keys is also set
// against nlohmann's own parser on the same text. The people tab's paging
// (N people arriving ten at a time, each later page shown after the ones
// before) is held to the same growth.
#include "BenchReport.h"

#include "backend/road/SBJsonParser.h"
#include "model/P2pUser.h"
#include "p2p/people/PeopleListBL.h"
#include "platform/Json.h"
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/Value.h"
#include "platform/VirtualClock.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::Value;

std::string keyOf(int64_t i) { return "key" + std::to_string(i); }

std::string objectText(int64_t n) {
    std::string text = "{";
    for (int64_t i = 0; i < n; ++i) {
        if (i) text += ',';
        text += "\"" + keyOf(i) + "\":" + std::to_string(i);
    }
    return text + "}";
}

void objectBuilding(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::vector<std::string> keys;
    for (int64_t i = 0; i < n; ++i) keys.push_back(keyOf(i));
    for (auto _ : state) {
        Value object = Value::object();
        for (int64_t i = 0; i < n; ++i) object.set(keys[static_cast<size_t>(i)], Value(i));
        benchmark::DoNotOptimize(object.find(keys.front()));
    }
}

void jsonReading(benchmark::State& state) {
    const std::string text = objectText(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(platform::Json::read(text));
}

void systemParserReading(benchmark::State& state) {
    const std::string text = objectText(state.range(0));
    for (auto _ : state) {
        kesto::SBJsonParser parser;
        benchmark::DoNotOptimize(parser.objectWithString(text));
    }
}

void nlohmannReading(benchmark::State& state) {
    const std::string text = objectText(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
}

// N timers over 100 distinct fire dates (so many share one), all fired by one advance.
void timerFiring(benchmark::State& state) {
    const int64_t n = state.range(0);
    platform::MainLoop loop(std::make_shared<platform::VirtualClock>());
    int64_t fired = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < n; ++i) loop.postAfter(0.001 * static_cast<double>(i % 100 + 1), [&fired] { ++fired; });
        loop.advance(1.0);
    }
    benchmark::DoNotOptimize(fired);
}

// N timers scheduled, then invalidated, then swept by a turn of the loop.
void timerInvalidation(benchmark::State& state) {
    const int64_t n = state.range(0);
    platform::MainLoop loop(std::make_shared<platform::VirtualClock>());
    std::vector<std::shared_ptr<platform::Timer>> timers(static_cast<size_t>(n));
    for (auto _ : state) {
        for (auto& t : timers) t = loop.scheduleTimer(10.0, true, [] {});
        for (auto& t : timers) t->invalidate();
        loop.runUntilIdle();
    }
}

// N observers of one name, each removed by its token.
void observerRemoval(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::vector<int> owners(static_cast<size_t>(n));
    std::vector<platform::NotificationCenter::Token> tokens(static_cast<size_t>(n));
    for (auto _ : state) {
        platform::NotificationCenter center;
        for (size_t i = 0; i < owners.size(); ++i)
            tokens[i] = center.addObserver(&owners[i], "Changed", nullptr, [](const platform::Notification&) {});
        for (auto token : tokens) center.removeObserver(token);
        benchmark::DoNotOptimize(center.observerCount());
    }
}

// N people paged in as the people tab does: a first page of ten, then later
// pages of ten, each person shown in place of a shown entry with the same
// number or after the shown people.
void peoplePaging(benchmark::State& state) {
    const int64_t n = state.range(0);
    constexpr int64_t page = kesto::PeopleListBL::kPageSize;
    std::vector<kesto::PeopleListBL::People> pages;
    for (int64_t i = 0; i < n; ++i) {
        if (i % page == 0) pages.emplace_back();
        auto person = std::make_shared<kesto::P2pUser>();
        person->strUserName = "Person " + std::to_string(i);
        person->strMobileNumber = std::to_string(40000000 + i);
        pages.back().push_back(std::move(person));
    }
    for (auto _ : state) {
        auto list = std::make_shared<kesto::PeopleListBL>();
        for (size_t i = 0; i < pages.size(); ++i) list->takePage(pages[i], i == 0);
        benchmark::DoNotOptimize(list->arrAllRecentTransaction().data());
    }
}

const std::vector<const char*> kGrowthCases = {"objectBuilding", "jsonReading", "systemParserReading", "timerFiring",
                                               "timerInvalidation", "observerRemoval", "peoplePaging"};

}  // namespace

BENCHMARK(objectBuilding)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);
BENCHMARK(jsonReading)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);
BENCHMARK(systemParserReading)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);
BENCHMARK(nlohmannReading)->Arg(16384)->Unit(benchmark::kMicrosecond);
BENCHMARK(timerFiring)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);
BENCHMARK(timerInvalidation)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);
BENCHMARK(observerRemoval)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);
BENCHMARK(peoplePaging)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kesto::bench::RatioReporter reporter(kesto::bench::RatioReporter::Measure::CpuTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-20s %10s %10s %10s %8s %8s\n", "case", "1k (us)", "4k (us)", "16k (us)", "4k/1k", "16k/4k");
    for (const char* name : kGrowthCases) {
        const std::string base = name;
        const auto a = reporter.time(base + "/1024"), b = reporter.time(base + "/4096"), c = reporter.time(base + "/16384");
        if (!a || !b || !c) continue;
        std::printf("%-20s %10.1f %10.1f %10.1f %8.2f %8.2f\n", name, *a, *b, *c, *b / *a, *c / *b);
    }
    const auto ours = reporter.time("jsonReading/16384"), theirs = reporter.time("nlohmannReading/16384");
    if (ours && theirs)
        std::printf("one object of 16k keys: Json::read %.1f us, nlohmann %.1f us, ratio %.2f\n", *ours, *theirs, *ours / *theirs);
    benchmark::Shutdown();
    return 0;
}

// The people tab's local filter on every keystroke, over 5,000 loaded people:
// the list's filter (name ignoring case and accents, or number) for a short
// name text, a longer one and a few digits, against two references in the same
// run: a plain byte-wise search of the same names and numbers (no folding),
// and the folding comparison run on every person at every keystroke (what the
// list avoids by folding each person once, when loaded; that one-time cost is
// measured too). A keystroke must stay well under a frame (16 ms). After the
// runs a summary line gives the ratios.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchReport.h"
#include "model/P2pUser.h"
#include "p2p/people/PeopleListBL.h"
#include "platform/TextCompare.h"

namespace {

constexpr int kPeople = 5000;

const std::vector<std::string>& firstNames() {
    static const std::vector<std::string> names = {"Kari",  "Ola",    "Åsne",   "Jan",  "Ingrid", "Lars",
                                                   "Hanna", "Magnus", "Nora",   "Erik", "Silje",  "Ånnä",
                                                   "Sofie", "Jonas",  "Émilie", "Ida"};
    return names;
}
const std::vector<std::string>& lastNames() {
    static const std::vector<std::string> names = {"Nordmann",    "Hansen", "Andersen", "Olsen",
                                                   "Kristiansen", "Dahl",   "Rønning",  "Bakken",
                                                   "Strand",      "Haugen", "Solberg",  "Lie"};
    return names;
}

kesto::PeopleListBL::People makePeople() {
    std::mt19937 rng(2024);
    kesto::PeopleListBL::People people;
    for (int n = 0; n < kPeople; ++n) {
        auto person = std::make_shared<kesto::P2pUser>();
        person->strUserName =
            firstNames()[rng() % firstNames().size()] + " " + lastNames()[rng() % lastNames().size()];
        person->strMobileNumber = std::to_string((rng() % 2 ? 40000000 : 90000000) + rng() % 9999999);
        people.push_back(person);
    }
    return people;
}

std::shared_ptr<kesto::PeopleListBL> loadedList() {
    auto list = std::make_shared<kesto::PeopleListBL>();
    list->addLatestTransaction(makePeople());
    return list;
}

void listFilter(benchmark::State& state, const char* text) {
    auto list = loadedList();
    for (auto _ : state) {
        list->locallySearchPeople(text);
        benchmark::DoNotOptimize(list->arrAllRecentTransaction().data());
    }
    state.counters["shown"] = static_cast<double>(list->arrAllRecentTransaction().size());
}

// The reference: the same people, a byte-wise search without any folding.
void plainFind(benchmark::State& state) {
    const auto people = makePeople();
    const std::string text = "an";
    for (auto _ : state) {
        std::vector<std::shared_ptr<kesto::P2pUser>> hits;
        for (const auto& person : people)
            if (person->strUserName->find(text) != std::string::npos ||
                person->strMobileNumber->find(text) != std::string::npos)
                hits.push_back(person);
        benchmark::DoNotOptimize(hits.data());
    }
}

// The second reference: every name and number folded again at each keystroke.
void foldEveryKeystroke(benchmark::State& state) {
    const auto people = makePeople();
    const std::string text = "an";
    for (auto _ : state) {
        std::vector<std::shared_ptr<kesto::P2pUser>> hits;
        for (const auto& person : people)
            if (platform::TextCompare::contains(*person->strUserName, text, {true, true}) ||
                platform::TextCompare::contains(*person->strMobileNumber, text, {true, false}))
                hits.push_back(person);
        benchmark::DoNotOptimize(hits.data());
    }
}

// Loading the 5,000 people into the list, their names folded once.
void loadPeople(benchmark::State& state) {
    const auto people = makePeople();
    for (auto _ : state) {
        auto list = std::make_shared<kesto::PeopleListBL>();
        list->addLatestTransaction(people);
        benchmark::DoNotOptimize(list.get());
    }
}

}  // namespace

BENCHMARK(plainFind)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listFilter, an, "an")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listFilter, kristian, "kristian")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listFilter, digits, "912")->Unit(benchmark::kMillisecond);
BENCHMARK(foldEveryKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(loadPeople)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kesto::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const auto reference = reporter.time("plainFind")) {
        for (const char* name :
             {"listFilter/an", "listFilter/kristian", "listFilter/digits", "foldEveryKeystroke"}) {
            const auto run = reporter.time(name);
            if (!run) continue;
            std::printf("%d people, one keystroke: %s %.3f ms, plain byte search %.3f ms, ratio %.1f\n",
                        kPeople, name, *run, *reference, *run / *reference);
        }
    }
    benchmark::Shutdown();
    return 0;
}

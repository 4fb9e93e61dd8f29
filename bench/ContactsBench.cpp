// The contact picker over a 5,000-person address book: reading the book into
// the sorted people list with its sections (the alphabet layout and the
// contacts-and-businesses layout), and one keystroke's search in each layout.
// The references in the same run are a plain byte-wise sort of the same names
// and a plain byte-wise substring scan over them, which know nothing of
// number forms, Norwegian collation or case and accent folding. After the
// runs a summary line gives the ratios.

#include <benchmark/benchmark.h>

#include "bench/BenchReport.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "p2p/contacts/RetriveAllContactsBL.h"
#include "platform/ContactsStore.h"

namespace {

constexpr int kPeople = 5000;

// A book of Norwegian names, numbers typed in every form, some cards without
// a mobile number.
const std::vector<platform::AddressBookPerson>& book() {
    // Made once from a fixed seed, so the references and the contact list work on the same people
    // in every benchmark.
    static const std::vector<platform::AddressBookPerson> made = [] {
        const char* first[] = {"Ola", "Kari", "Åse", "Øyvind", "Ærlig", "Per", "Anne", "Bjørn", "Solveig", "Håkon",
                               "Ingrid", "Lars", "Marit", "Nils", "Ragnhild", "Tore", "Eirik", "Siri", "Jørgen", "Liv"};
        const char* last[] = {"Hansen", "Nordmann", "Ødegård", "Aas", "Bjørnstad", "Berg", "Dahl", "Lie", "Haugen",
                              "Johansen", "Larsen", "Sæther", "Strøm", "Moen", "Våge"};
        // Each form takes the same three numbers, two below 100 and one below 1000: 5, 7 and 123
        // give "+47 905 07 123" in the first and "905-07-123" in the third. A new form must take
        // three integers too.
        const char* forms[] = {"+47 9%02d %02d %03d", "0047 4%02d%02d%03d", "9%02d-%02d-%03d", "47 4%02d %02d %03d",
                               "22 %02d %02d %02d"};
        std::mt19937 rng(2026);
        std::vector<platform::AddressBookPerson> people;
        for (int i = 0; i < kPeople; ++i) {
            platform::AddressBookPerson p;
            // 20 first and 15 last names make 300 pairs, so among 5,000 people each full name
            // comes up about 17 times and sorting meets many equal names.
            p.firstName = first[rng() % std::size(first)];
            p.lastName = last[rng() % std::size(last)];
            char number[32];
            // C++ leaves the order of these draws open, so form and digits may differ between
            // compilers. The names don't, because each person takes six draws in any case.
            std::snprintf(number, sizeof number, forms[rng() % std::size(forms)], static_cast<int>(rng() % 100),
                          static_cast<int>(rng() % 100), static_cast<int>(rng() % 1000));
            p.phoneNumbers.push_back(number);
            people.push_back(std::move(p));
        }
        return people;
    }();
    return made;
}

// Makes a new store and a new list at each call, so nothing is left over from an earlier reading.
// The sections benchmarks time all of this, while search calls it before its loop.
std::shared_ptr<kesto::RetriveAllContactsBL> readBook(int mode) {
    auto store = std::make_shared<platform::ContactsStore>(book(), platform::ContactsStore::Authorization::authorized);
    auto list = std::make_shared<kesto::RetriveAllContactsBL>(
        mode, store, kesto::RetriveAllContactsBL::Environment{[] { return true; }, [] { return true; }});
    list->retiveAllContactFromIphone();
    return list;
}

void plainSortOfNames(benchmark::State& state) {
    for (auto _ : state) {
        // Rebuilt in each round, because sorting in place would hand the next round names already
        // in order.
        std::vector<std::string> names;
        names.reserve(book().size());
        for (const auto& p : book()) names.push_back(p.firstName + " " + p.lastName);
        std::sort(names.begin(), names.end());
        benchmark::DoNotOptimize(names.data());
    }
}

void sectionsAlphabet(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(readBook(2)->arrContactCategory.size());
}

void sectionsContactsAndBusinesses(benchmark::State& state) {
    for (auto _ : state) {
        auto list = readBook(1);
        // This layout takes a search with an empty text after the reading, and the time covers
        // both.
        list->serchFromLocalSendMoney("", true);
        benchmark::DoNotOptimize(list->arrContactCategory.size());
    }
}

// Used in turn, so a time is an average over the five. The plain scan finds only "å" (as in
// "Håkon") and "an" (as in "Hansen"): no name holds digits, and "ødeg" and "sol" differ in case
// from "Ødegård" and "Solveig".
const char* const kSearches[] = {"å", "an", "ødeg", "912", "sol"};

void plainSubstringScan(benchmark::State& state) {
    std::vector<std::string> names;
    for (const auto& p : book()) names.push_back(p.firstName + " " + p.lastName);
    size_t i = 0;
    for (auto _ : state) {
        const std::string needle = kSearches[i++ % std::size(kSearches)];
        size_t hits = 0;
        for (const auto& name : names) hits += name.find(needle) != std::string::npos;
        benchmark::DoNotOptimize(hits);
    }
}

void search(benchmark::State& state, int mode) {
    // One list serves the whole loop, so reading the book is not timed and each search starts from
    // the state the one before it left.
    auto list = readBook(mode);
    size_t i = 0;
    for (auto _ : state) {
        list->searchUserFromlocalAddress(kSearches[i++ % std::size(kSearches)]);
        benchmark::DoNotOptimize(list->arrContactCategory.size());
    }
}
void searchAlphabet(benchmark::State& state) { search(state, 2); }
void searchContactsAndBusinesses(benchmark::State& state) { search(state, 1); }

BENCHMARK(plainSortOfNames)->Unit(benchmark::kMillisecond);
BENCHMARK(sectionsAlphabet)->Unit(benchmark::kMillisecond);
BENCHMARK(sectionsContactsAndBusinesses)->Unit(benchmark::kMillisecond);
BENCHMARK(plainSubstringScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(searchAlphabet)->Unit(benchmark::kMicrosecond);
BENCHMARK(searchContactsAndBusinesses)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kesto::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The two runs of a pair must be registered in the same unit, milliseconds for the sections
    // and microseconds for the searches. The ratio divides the plain numbers, so mixed units would
    // put it off by a factor of 1,000.
    const std::pair<const char*, const char*> pairs[] = {
        {"sectionsAlphabet", "plainSortOfNames"},
        {"sectionsContactsAndBusinesses", "plainSortOfNames"},
        {"searchAlphabet", "plainSubstringScan"},
        {"searchContactsAndBusinesses", "plainSubstringScan"},
    };
    for (const auto& [name, referenceName] : pairs) {
        const auto run = reporter.time(name);
        const auto reference = reporter.time(referenceName);
        if (!run || !reference) continue;
        std::printf("%d contacts: %s %.3f, %s %.3f (each in its table unit), ratio %.1f\n", kPeople, name, *run,
                    referenceName, *reference,
                    *run / *reference);
    }
    benchmark::Shutdown();
    return 0;
}

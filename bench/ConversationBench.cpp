// A long conversation grows by one message: the table of 1,000 (and of
// 16,000) bubbles is
// reloaded (every row's height asked, as the conversation does after a send)
// with the heights measured once per message, against the least that reload
// can cost: measuring the one new bubble plus a plain reload of the same
// table whose heights are already known. After the runs a summary line gives
// the ratio of the fastest and of the median repetitions.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchReport.h"
#include "model/P2pTransactionHistory.h"
#include "p2p/MessageCustomTableViewCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "shell/ViewUtilities.h"

namespace {

namespace ui = platform::ui;
using kesto::MessageCustomTableViewCell;

std::vector<std::string> conversation(int count, unsigned seed) {
    const std::vector<std::string> words = {"takk", "for", "maten", "i", "går", "kino", "på", "fredag", "?", "jeg",
                                            "betaler", "deg", "tilbake", "i", "morgen", "pizza", "150 kr", "hilsen",
                                            "Kari", "Åsne", "ønsker", "god", "helg"};
    std::mt19937 rng(seed);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        std::string text;
        const int n = 1 + static_cast<int>(rng() % 30);
        for (int w = 0; w < n; ++w) text += (w ? " " : "") + words[rng() % words.size()];
        out.push_back(text + " #" + std::to_string(i));
    }
    return out;
}

// The conversation's items, one chat message each.
std::vector<std::shared_ptr<kesto::P2pTransactionHistory>> items(const std::vector<std::string>& texts) {
    std::vector<std::shared_ptr<kesto::P2pTransactionHistory>> out;
    for (const auto& text : texts) {
        auto item = std::make_shared<kesto::P2pTransactionHistory>();
        item->strMessage = text;
        item->strType = "100";
        out.push_back(std::move(item));
    }
    return out;
}

// One section of bubbles, the row heights either through the conversation's
// cache of measured messages or from heights already known.
class Bubbles : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::vector<std::shared_ptr<kesto::P2pTransactionHistory>> messages;
    std::vector<double> known;  // used when not empty
    kesto::Utils::TextHeights heights = MessageCustomTableViewCell::measuringMessages();

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(messages.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath) override {
        auto cell = table.dequeueReusableCellWithIdentifier("bubble");
        return cell ? cell : std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "bubble");
    }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
        const auto row = static_cast<std::size_t>(path.row);
        return (known.empty() ? MessageCustomTableViewCell::messageHeight(messages[row], heights) : known[row]) + 40;
    }
};

struct Screen {
    std::shared_ptr<Bubbles> bubbles = std::make_shared<Bubbles>();
    std::shared_ptr<ui::TableView> table = std::make_shared<ui::TableView>(ui::Rect{0, 0, 320, 500});
    Screen() {
        table->setDataSource(bubbles);
        table->setDelegate(bubbles);
    }
    void reload() {
        table->reloadData();
        table->layoutIfNeeded();
    }
};

// The conversation after a send: 1,000 measured bubbles, one new message, the
// reload. The screen stays, as the conversation does; each repetition's new
// message is a message of its own with a text of its own, so it is measured,
// and it is taken away again with the clock stopped.
void conversationReloadAfterOneMessage(benchmark::State& state) {
    const int kMessages = static_cast<int>(state.range(0));
    auto messages = items(conversation(kMessages, 68));
    Screen screen;
    screen.bubbles->messages = messages;
    screen.reload();
    const std::string newText = conversation(kMessages + 1, 68).back();
    int sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto added = items({newText + " " + std::to_string(++sent)}).front();
        screen.bubbles->messages.push_back(added);
        state.ResumeTiming();
        screen.reload();
        benchmark::DoNotOptimize(screen.table->contentSize().height);
        state.PauseTiming();
        screen.bubbles->messages.pop_back();
        state.ResumeTiming();
    }
}

// Measuring one bubble, as the new message needs.
void measureOneBubble(benchmark::State& state) {
    const int kMessages = static_cast<int>(state.range(0));
    const auto texts = conversation(kMessages + 1, 68);
    for (auto _ : state) {
        auto heights = MessageCustomTableViewCell::measuringMessages();
        benchmark::DoNotOptimize(heights.of(texts.back()));
    }
}

// The same table of one row more reloaded with every height already known.
void plainReload(benchmark::State& state) {
    const int kMessages = static_cast<int>(state.range(0));
    const auto messages = items(conversation(kMessages + 1, 68));
    Screen screen;
    screen.bubbles->messages = messages;
    for (const auto& item : messages)
        screen.bubbles->known.push_back(MessageCustomTableViewCell::messageHeight(item, screen.bubbles->heights));
    screen.reload();
    for (auto _ : state) {
        screen.reload();
        benchmark::DoNotOptimize(screen.table->contentSize().height);
    }
}

}  // namespace

BENCHMARK(conversationReloadAfterOneMessage)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(measureOneBubble)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(plainReload)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kesto::bench::RatioReporter reporter(kesto::bench::RatioReporter::Measure::CpuTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* count : {"1000", "16000"}) {
        const auto name = [count](const char* bench) { return std::string(bench) + "/" + count; };
        const auto ours = reporter.time(name("conversationReloadAfterOneMessage")),
                   one = reporter.time(name("measureOneBubble")), plain = reporter.time(name("plainReload"));
        const auto oursMedian = reporter.median(name("conversationReloadAfterOneMessage")),
                   oneMedian = reporter.median(name("measureOneBubble")),
                   plainMedian = reporter.median(name("plainReload"));
        if (ours && one && plain && oursMedian && oneMedian && plainMedian)
            std::printf("a conversation of %s messages reloaded after one more (ms), against measuring one bubble "
                        "plus a plain reload: fastest %.3f against %.3f + %.3f, ratio %.2f; median %.3f against "
                        "%.3f + %.3f, ratio %.2f\n",
                        count, *ours, *one, *plain, *ours / (*one + *plain), *oursMedian, *oneMedian, *plainMedian,
                        *oursMedian / (*oneMedian + *plainMedian));
    }
    benchmark::Shutdown();
    return 0;
}

// Text and drawing: measuring the bubbles of a chat of 500 messages (each
// wrapped to a bubble's width, as the conversation lays its rows out) and
// drawing one screen of labels into a picture at the phone's scale, each
// against the same work done with a plain Pango layout over the same fonts in
// the same run. After the runs a summary line gives the ratios.

#include <benchmark/benchmark.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchReport.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextSystem.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewRenderer.h"

namespace {

namespace ui = platform::ui;

constexpr int kMessages = 500;
constexpr double kBubbleWidth = 200;
const ui::Font kFont = ui::Font::named("FedraSansAltPro-Book", 14);

const std::vector<std::string>& messages() {
    static const std::vector<std::string> all = [] {
        const std::vector<std::string> words = {"takk", "for", "maten", "i", "går", "kino", "på", "fredag", "?",
                                                "jeg", "betaler", "deg", "tilbake", "i", "morgen", "pizza",
                                                "150 kr", "hilsen", "Kari", "Åsne", "ønsker", "god", "helg"};
        std::mt19937 rng(52);
        std::vector<std::string> out;
        for (int i = 0; i < kMessages; ++i) {
            std::string text;
            const int count = 1 + static_cast<int>(rng() % 30);
            for (int w = 0; w < count; ++w) text += (w ? " " : "") + words[rng() % words.size()];
            out.push_back(text);
        }
        return out;
    }();
    return all;
}

void measureChat(benchmark::State& state) {
    for (auto _ : state) {
        double total = 0;
        for (const auto& text : messages()) total += ui::TextMeasure::boundingSize(text, kFont, {kBubbleWidth, 0}).height;
        benchmark::DoNotOptimize(total);
    }
}

void plainPangoMeasure(benchmark::State& state) {
    PangoContext* context = ui::TextSystem::context();
    const PangoFontDescription* font = ui::TextSystem::describe(kFont);
    for (auto _ : state) {
        double total = 0;
        for (const auto& text : messages()) {
            PangoLayout* layout = pango_layout_new(context);
            pango_layout_set_font_description(layout, font);
            pango_layout_set_width(layout, static_cast<int>(kBubbleWidth * PANGO_SCALE));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
            int height = 0;
            pango_layout_get_size(layout, nullptr, &height);
            total += static_cast<double>(height) / PANGO_SCALE;
            g_object_unref(layout);
        }
        benchmark::DoNotOptimize(total);
    }
}

// One screen: 24 labels of the chat's texts, two lines each, on white.
constexpr int kLabels = 24;
constexpr double kRowHeight = 23;

std::shared_ptr<ui::View> screenOfLabels() {
    auto screen = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 568});
    screen->setBackgroundColor(ui::Color::whiteColor());
    for (int i = 0; i < kLabels; ++i) {
        auto label = std::make_shared<ui::Label>(ui::Rect{10, 4 + kRowHeight * i, 300, kRowHeight});
        label->setFont(kFont);
        label->setText(messages()[static_cast<std::size_t>(i)]);
        screen->addSubview(label);
    }
    return screen;
}

void drawScreen(benchmark::State& state) {
    auto screen = screenOfLabels();
    for (auto _ : state) benchmark::DoNotOptimize(ui::renderView(*screen, 2).get());
}

void plainPangoDraw(benchmark::State& state) {
    PangoContext* context = ui::TextSystem::context();
    const PangoFontDescription* font = ui::TextSystem::describe(kFont);
    for (auto _ : state) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 1136);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 2, 2);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (int i = 0; i < kLabels; ++i) {
            const auto& text = messages()[static_cast<std::size_t>(i)];
            PangoLayout* layout = pango_layout_new(context);
            pango_layout_set_font_description(layout, font);
            pango_layout_set_width(layout, 300 * PANGO_SCALE);
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
            pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
            cairo_move_to(cr, 10, 4 + kRowHeight * i);
            pango_cairo_show_layout(cr, layout);
            g_object_unref(layout);
        }
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
}

}  // namespace

BENCHMARK(plainPangoMeasure)->Unit(benchmark::kMillisecond);
BENCHMARK(measureChat)->Unit(benchmark::kMillisecond);
BENCHMARK(plainPangoDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(drawScreen)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kesto::bench::RatioReporter reporter(kesto::bench::RatioReporter::Measure::CpuTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto plainMeasure = reporter.time("plainPangoMeasure"), measure = reporter.time("measureChat");
    if (plainMeasure && measure)
        std::printf("chat of %d messages measured: %.3f ms, plain Pango layouts %.3f ms, ratio %.2f\n", kMessages,
                    *measure, *plainMeasure, *measure / *plainMeasure);
    const auto plainDraw = reporter.time("plainPangoDraw"), draw = reporter.time("drawScreen");
    if (plainDraw && draw)
        std::printf("one screen of %d labels drawn at scale 2: %.3f ms, plain Pango on cairo %.3f ms, ratio %.2f\n",
                    kLabels, *draw, *plainDraw, *draw / *plainDraw);
    benchmark::Shutdown();
    return 0;
}

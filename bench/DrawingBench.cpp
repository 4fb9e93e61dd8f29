// Text and drawing: measuring the bubbles of a chat of 500 messages (each
// wrapped to a bubble's width, as the conversation lays its rows out) and
// drawing one screen of labels into a picture at the phone's scale, each
// against the same work done with a plain Pango layout over the same fonts in
// the same run; and a list screen whose named pictures are drawn by their
// drawings (icon-font glyphs, round badges) against the same screen with
// those pictures as empty boxes; and a form drawn on the key window with the
// letters keyboard up against the same form with it down. After the runs a
// summary line gives the ratios.

#include <benchmark/benchmark.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchReport.h"
#include "model/Look.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageDrawing.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextField.h"
#include "platform/ThreadSafety.h"
#include "platform/ui/TextSystem.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

namespace {

namespace ui = platform::ui;

constexpr int kMessages = 500;
constexpr double kBubbleWidth = 200;
const ui::Font kFont = kesto::look::book(14);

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
    // The text system's context is used under its lock, as the kit uses it.
    platform::MutexLock guard(ui::TextSystem::mutex);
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
    // The text system's context is used under its lock, as the kit uses it.
    platform::MutexLock guard(ui::TextSystem::mutex);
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

// A list screen as the people tab draws it: 10 rows of a round badge with a
// person, a name, a status mark and a chevron, with a search glass and three
// tab icons. With `drawn` false the same names carry no drawing and draw as
// empty boxes.
constexpr int kRows = 10;

ui::ImageDrawingPtr glyph(const char* text, ui::Color ink, bool badge) {
    return std::make_shared<ui::ImageDrawing>(
        [text, badge](ui::Canvas& canvas, ui::Rect box, const ui::Color& colour) {
            if (badge) canvas.fillEllipse(box, ui::Color::rgb(199, 199, 204));
            const double side = std::min(box.size.width, box.size.height) * (badge ? 0.55 : 0.85);
            canvas.drawSymbol(text, ui::Font::named("FontAwesome", side / 0.86), colour,
                              ui::Rect{{box.midX() - side / 2, box.midY() - side / 2}, {side, side}});
        },
        ink);
}

std::shared_ptr<ui::View> listScreen(bool drawn) {
    struct Picture {
        const char* name;
        const char* glyph;
        ui::Size size;
        bool badge;
    };
    const Picture pictures[] = {{"person", "\xef\x80\x87", {40, 40}, true},   {"status", "\xef\x81\x98", {18, 18}, false},
                                {"chevron", "\xef\x81\x94", {8, 13}, false},  {"glass", "\xef\x80\x82", {20, 20}, false},
                                {"tabPeople", "\xef\x80\x87", {25, 25}, false}, {"tabGroups", "\xef\x83\x80", {25, 25}, false},
                                {"tabCart", "\xef\x81\xba", {25, 25}, false}};
    auto image = [&](const Picture& p) {
        auto plain = std::make_shared<ui::Image>(p.name, p.size, 1);
        return drawn ? plain->withDrawing(glyph(p.glyph, kesto::look::kBrand, p.badge)) : ui::ImagePtr(plain);
    };
    auto place = [](const std::shared_ptr<ui::View>& parent, ui::ImagePtr picture, double x, double y) {
        auto view = std::make_shared<ui::ImageView>(picture);
        view->setFrame({x, y, picture->size().width, picture->size().height});
        parent->addSubview(view);
    };
    auto screen = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 568});
    screen->setBackgroundColor(ui::Color::whiteColor());
    place(screen, image(pictures[3]), 16, 76);
    for (int i = 0; i < kRows; ++i) {
        const double y = 110 + 44 * i;
        place(screen, image(pictures[0]), 10, y + 2);
        auto name = std::make_shared<ui::Label>(ui::Rect{60, y + 4, 200, 20});
        name->setFont(kFont);
        name->setText(messages()[static_cast<std::size_t>(i)]);
        screen->addSubview(name);
        place(screen, image(pictures[1]), 60, y + 24);
        place(screen, image(pictures[2]), 296, y + 15);
    }
    for (int tab = 0; tab < 3; ++tab) place(screen, image(pictures[4 + tab]), 40 + 107 * tab, 523);
    return screen;
}

void drawListWithPictures(benchmark::State& state) {
    auto screen = listScreen(true);
    for (auto _ : state) benchmark::DoNotOptimize(ui::renderView(*screen, 2).get());
}

void drawListWithEmptyBoxes(benchmark::State& state) {
    auto screen = listScreen(false);
    for (auto _ : state) benchmark::DoNotOptimize(ui::renderView(*screen, 2).get());
}

// A form on the phone's key window: the screen of labels with a name field
// at its top, drawn as the person sees it (renderApplication), with the
// letters keyboard up for the field and with it down. The keyboard is drawn
// once and composited, so it should cost little more than the screen alone.
struct FormOnScreen {
    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
    std::shared_ptr<ui::TextField> field = std::make_shared<ui::TextField>(ui::Rect{10, 70, 300, 30});
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();

    static FormOnScreen& shared() {
        static FormOnScreen form;
        return form;
    }

private:
    FormOnScreen() {
        screen->setView(screenOfLabels());
        field->setBorderStyle(3);
        field->setPlaceholder("First name");
        screen->view()->addSubview(field);
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }
};

void drawFormKeyboardDown(benchmark::State& state) {
    auto& form = FormOnScreen::shared();
    form.window->endEditing(true);
    for (auto _ : state) benchmark::DoNotOptimize(ui::renderApplication(2).get());
}

void drawFormKeyboardUp(benchmark::State& state) {
    auto& form = FormOnScreen::shared();
    if (!form.field->becomeFirstResponder() || !ui::Keyboard::view()) {
        state.SkipWithError("the letters keyboard did not come up");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(ui::renderApplication(2).get());
}

}  // namespace

BENCHMARK(drawFormKeyboardDown)->Unit(benchmark::kMillisecond);
BENCHMARK(drawFormKeyboardUp)->Unit(benchmark::kMillisecond);
BENCHMARK(drawListWithEmptyBoxes)->Unit(benchmark::kMillisecond);
BENCHMARK(drawListWithPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(plainPangoMeasure)->Unit(benchmark::kMillisecond);
BENCHMARK(measureChat)->Unit(benchmark::kMillisecond);
BENCHMARK(plainPangoDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(drawScreen)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kesto::bench::RatioReporter reporter(kesto::bench::RatioReporter::Measure::CpuTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("chat of " + std::to_string(kMessages) + " messages measured (ms), against plain Pango layouts",
                        "measureChat", "plainPangoMeasure");
    reporter.printRatio("one screen of " + std::to_string(kLabels) +
                            " labels drawn at scale 2 (ms), against plain Pango on cairo",
                        "drawScreen", "plainPangoDraw");
    reporter.printRatio("a list screen of " + std::to_string(kRows) +
                            " rows drawn at scale 2 with its pictures (ms), against empty boxes",
                        "drawListWithPictures", "drawListWithEmptyBoxes");
    reporter.printRatio("a form of " + std::to_string(kLabels) +
                            " labels drawn at scale 2 with the letters keyboard up (ms), against it down",
                        "drawFormKeyboardUp", "drawFormKeyboardDown");
    benchmark::Shutdown();
    return 0;
}

#include "sim/device/DrawnTextCheck.h"
#include "sim/device/ScreenChecks.h"
#include "sim/device/JourneySupport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "onboarding/carousel/iCarousel.h"

#include "platform/Resources.h"
#include "platform/ui/AlertBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// Half a point either way is drawing, not a cut.
constexpr double kDrawingSlack = 0.5;

std::string pointsText(double points) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", points);
    return text;
}

std::string viewText(const ui::View* view, const ui::Rect& where) {
    if (!view) return "the alert";
    return view->typeName() + " at " + frameText(where);
}

std::string viewText(const ui::DrawnPiece& piece) { return viewText(piece.view, piece.viewRect); }

bool within(const ui::Rect& inner, const ui::Rect& outer, double slackX, double slackY) {
    return inner.minX() >= outer.minX() - slackX && inner.maxX() <= outer.maxX() + slackX &&
           inner.minY() >= outer.minY() - slackY && inner.maxY() <= outer.maxY() + slackY;
}

template <class Kind>
bool inA(const ui::DrawnPiece& piece) {
    return std::any_of(piece.ancestors.begin(), piece.ancestors.end(),
                       [](const ui::View* v) { return dynamic_cast<const Kind*>(v) != nullptr; });
}

// Whether `text` is her or the bank's data drawn in a label of one line that
// shrinks its text to fit, at the smallest size the label allows: the data
// is as long as they wrote it (a push's alert in the banner), and the label
// has done what its design lets it do before it cuts.
bool dataAtItsSmallest(const ui::DrawnPiece& text, const std::function<bool(const std::string&)>& isAppText) {
    const auto* label = dynamic_cast<const ui::Label*>(text.view);
    if (!label || !label->adjustsFontSizeToFitWidth() || text.style.numberOfLines != 1 || isAppText(text.text))
        return false;
    const double smallest = label->font().pointSize * ui::TextMeasure::smallestScale(label->minimumScaleFactor());
    return text.font.pointSize <= smallest + 0.01;
}

// Whether `text` is that of a field being edited, which scrolls its text to
// the caret after the last letter: its start passes out of the box at the
// left, and nothing of it is left out for an ellipsis.
bool scrolledToTheCaret(const ui::DrawnPiece& text) {
    const auto* field = dynamic_cast<const ui::TextField*>(text.view);
    return field && field->isFirstResponder() && !text.ellipsized && text.ink.minX() < text.rect.minX() &&
           text.ink.maxX() <= text.rect.maxX() + kDrawingSlack;
}

// Why a text is drawn cut; empty when it is whole.
std::string cutOf(const ui::DrawnPiece& text) {
    const ui::Rect& box = text.rect;
    if (text.ellipsized && text.style.numberOfLines == 1)
        return "its line needs " + pointsText(ui::TextMeasure::singleLine(text.text, text.font).width) +
               " points in a box " + pointsText(box.size.width) + " wide";
    if (text.ellipsized) return "its lines do not all fit its box " + frameText(box) + " and the last ends in \u2026";
    ui::Rect ink = text.ink;
    if (scrolledToTheCaret(text)) {
        ink.size.width = ink.maxX() - box.minX();
        ink.origin.x = box.minX();
    }
    if (!within(ink, box, kDrawingSlack, kDrawingSlack))
        return "its letters " + frameText(text.ink) + " run past its box " + frameText(box);
    // A carousel shows part of its pages while the finger moves them, as a
    // scroll view shows part of its content.
    if (!within(ui::intersectionOf(text.ink, box), text.steadyClip, kDrawingSlack, kDrawingSlack) &&
        !dynamic_cast<const iCarousel*>(text.clipper))
        return "it runs past the edge of " + viewText(text.clipper, text.clipperRect);
    return "";
}

// Whether `area` lies wholly under one opaque fill, or under the opaque
// pixels of one picture, drawn after piece `after` and before piece `before`.
bool hiddenBetween(const std::vector<ui::DrawnPiece>& pieces, std::size_t after, std::size_t before,
                   const ui::Rect& area) {
    for (std::size_t k = after + 1; k < before && k < pieces.size(); ++k) {
        const auto& piece = pieces[k];
        const ui::Rect shows = ui::intersectionOf(piece.rect, piece.clip);
        if (piece.kind == ui::DrawnPiece::Kind::OpaqueFill && within(area, shows, 0, 0)) return true;
        if (piece.kind == ui::DrawnPiece::Kind::Picture && within(area, shows, 0, 0) && ui::hidesWholly(piece, area))
            return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> drawnTextProblems(const std::vector<ui::DrawnPiece>& pieces, ui::Rect screen,
                                           const std::function<bool(const std::string&)>& isAppText) {
    std::vector<std::string> problems;
    // The letters of each text, where they show (empty: not checked).
    std::vector<ui::Rect> letters(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto& piece = pieces[i];
        if (piece.kind != ui::DrawnPiece::Kind::Text || dynamic_cast<const ui::TextView*>(piece.view)) continue;
        const ui::Rect shows =
            ui::intersectionOf(ui::intersectionOf(ui::intersectionOf(piece.ink, piece.rect), piece.clip), screen);
        if (shows.isEmpty() || hiddenBetween(pieces, i, pieces.size(), shows)) continue;
        letters[i] = shows;
        const bool rowData = (dynamic_cast<const ui::TableViewCell*>(piece.view) || inA<ui::TableViewCell>(piece)) &&
                             !isAppText(piece.text);
        if (rowData || dataAtItsSmallest(piece, isAppText)) continue;
        if (const std::string cut = cutOf(piece); !cut.empty())
            problems.push_back(viewText(piece) + " draws " + ui::quoteForDump(piece.text) + " cut: " + cut);
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (letters[i].isEmpty()) continue;
        std::vector<const ui::View*> told;
        // A picture behind a text is its ground when it lies under all its
        // letters; one under some of them runs into it.
        for (std::size_t j = 0; j < i; ++j) {
            const auto& other = pieces[j];
            if (other.kind != ui::DrawnPiece::Kind::Picture || other.view == pieces[i].view ||
                std::find(told.begin(), told.end(), other.view) != told.end())
                continue;
            const ui::Rect shows = ui::intersectionOf(other.rect, other.clip);
            const ui::Rect both = ui::intersectionOf(letters[i], shows);
            if (both.size.width <= kDrawingSlack || both.size.height <= kDrawingSlack ||
                within(letters[i], shows, kDrawingSlack, kDrawingSlack) || hiddenBetween(pieces, j, i, both))
                continue;
            told.push_back(other.view);
            problems.push_back(viewText(pieces[i]) + " draws " + ui::quoteForDump(pieces[i].text) +
                               " running into a picture of " + viewText(other));
        }
        // What is drawn after the text lies in front of it.
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const auto& other = pieces[j];
            if (other.view == pieces[i].view || std::find(told.begin(), told.end(), other.view) != told.end())
                continue;
            ui::Rect over;
            std::string by;
            if (other.kind == ui::DrawnPiece::Kind::Text) {
                over = letters[j];
                by = "the text " + ui::quoteForDump(other.text) + " of ";
            } else if (other.kind == ui::DrawnPiece::Kind::Picture) {
                over = ui::intersectionOf(other.rect, other.clip);
                by = "a picture of ";
            } else {
                continue;
            }
            const ui::Rect both = ui::intersectionOf(letters[i], over);
            if (both.size.width <= kDrawingSlack || both.size.height <= kDrawingSlack ||
                hiddenBetween(pieces, i, j, both))
                continue;
            told.push_back(other.view);
            problems.push_back(viewText(pieces[i]) + " draws " + ui::quoteForDump(pieces[i].text) +
                               " partly covered by " + by + viewText(other));
        }
    }
    return problems;
}

namespace {

// Screens whose findings are still being mended elsewhere: told on the error
// stream, not failed, each with why.
struct ToldOnly {
    const char* screen;
    const char* why;
};
// None today: every finding fails its journey.
constexpr std::array<ToldOnly, 0> kToldOnly{};

const char* toldOnlyBecause(const std::string& screen) {
    for (const auto& entry : kToldOnly)
        if (screen.find("(" + std::string(entry.screen) + " at ") != std::string::npos) return entry.why;
    return nullptr;
}

}  // namespace

void ScreenChecks::checkDrawnText(const std::string& screen) {
    // Each problem fails the journey; KESTO_DRAWN_TEXT_CHECK=report only
    // tells them on the error stream (a way to look at all of them in one run).
    const char* mode = std::getenv("KESTO_DRAWN_TEXT_CHECK");
    const bool reportOnly = mode && std::strcmp(mode, "report") == 0;
    auto window = ui::Application::shared()->keyWindow();
    if (!window) return;
    const auto isAppText = [](const std::string& text) {
        return platform::Resources::main().isTextOfTable(text);
    };
    for (const auto& problem : drawnTextProblems(ui::recordApplication(), window->bounds(), isAppText)) {
        // Each is told once a run, at the first screen that shows it.
        if (std::find(screenProblems_.begin(), screenProblems_.end(), problem) != screenProblems_.end()) continue;
        screenProblems_.push_back(problem);
        const char* why = toldOnlyBecause(screen);
        if (!reportOnly && !why) {
            fault("screen check: on " + screen + " " + problem);
        } else {
            std::fprintf(stderr, "drawn-text check (report only%s%s): on %s %s\n", why ? ", still mended: " : "",
                         why ? why : "", screen.c_str(), problem.c_str());
            std::fflush(stderr);
        }
    }
}

}  // namespace kesto::sim

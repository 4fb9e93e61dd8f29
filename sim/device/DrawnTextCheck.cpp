#include "sim/device/DrawnTextCheck.h"
#include "sim/device/DeviceRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Resources.h"
#include "platform/ui/AlertBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// Half a point either way is drawing, not a cut.
constexpr double kDrawingSlack = 0.5;
// What of a line's height lies above and below its letters.
constexpr double kLeading = 0.1;

std::string boxText(const ui::Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f x %.1f)", r.origin.x, r.origin.y, r.size.width,
                  r.size.height);
    return text;
}

std::string pointsText(double points) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", points);
    return text;
}

std::string viewText(const ui::View* view, const ui::Rect& where) {
    if (!view) return "the alert";
    return view->typeName() + " at " + boxText(where);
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

bool truncates(ui::LineBreakMode mode) {
    return mode == ui::LineBreakMode::TruncateHead || mode == ui::LineBreakMode::TruncateTail ||
           mode == ui::LineBreakMode::TruncateMiddle;
}

ui::Size measure(const ui::DrawnPiece& text, ui::Size within, int maxLines = 0) {
    if (text.attributed) return ui::TextMeasure::boundingSize(*text.attributed, text.font, within, maxLines);
    return ui::TextMeasure::boundingSize(text.text, text.font, within, 0, maxLines);
}

// A text as it lies drawn: where its lines stand in the box, and why it is
// cut when it is.
struct LaidText {
    ui::Rect lines;
    double lineHeight = 0;
    std::string cut;
};

LaidText layOut(const ui::DrawnPiece& text) {
    LaidText laid;
    const ui::Rect& box = text.rect;
    const ui::TextBox& style = text.style;
    laid.lineHeight = ui::TextMeasure::lineHeight(text.font);
    ui::Size shown;
    double tolerance = 2 * kLeading * laid.lineHeight;
    if (style.numberOfLines == 1) {
        // One line (a paragraph each when the text holds new lines).
        shown = measure(text, {});
        if (shown.width > box.size.width + kDrawingSlack)
            laid.cut = "its line needs " + pointsText(shown.width) + " points in a box " +
                       pointsText(box.size.width) + " wide";
    } else {
        const ui::Size all = measure(text, {box.size.width, 0});
        shown = all;
        if (style.numberOfLines > 1) {
            shown = measure(text, {box.size.width, 0}, style.numberOfLines);
            if (all.height > shown.height + kDrawingSlack)
                laid.cut = "it breaks into more than its " + std::to_string(style.numberOfLines) + " lines";
        } else if (truncates(style.lineBreak) && all.height > 1.5 * laid.lineHeight) {
            // The lines the box does not hold whole are left out, the last
            // one shown ending in "…".
            tolerance = kDrawingSlack;
        }
    }
    if (laid.cut.empty() && shown.height > box.size.height + tolerance)
        laid.cut = "its lines need " + pointsText(shown.height) + " points in a box " + pointsText(box.size.height) +
                   " high";
    shown.width = std::min(shown.width, box.size.width);
    ui::TextAlignment alignment = style.alignment;
    if (text.attributed && alignment == ui::TextAlignment::Natural)
        if (const auto& paragraph = text.attributed->attributes().paragraphStyle) alignment = paragraph->alignment;
    double x = box.origin.x;
    if (alignment == ui::TextAlignment::Center) x = box.midX() - shown.width / 2;
    else if (alignment == ui::TextAlignment::Right) x = box.maxX() - shown.width;
    const double y = style.centredVertically ? box.midY() - shown.height / 2 : box.origin.y;
    // The drawing is cut at the box.
    laid.lines = ui::intersectionOf(ui::Rect{x, y, shown.width, shown.height}, box);
    return laid;
}

// Whether `area` lies wholly under one opaque fill drawn after piece `after`
// and before piece `before`.
bool hiddenBetween(const std::vector<ui::DrawnPiece>& pieces, std::size_t after, std::size_t before,
                   const ui::Rect& area) {
    for (std::size_t k = after + 1; k < before && k < pieces.size(); ++k) {
        const auto& fill = pieces[k];
        if (fill.kind != ui::DrawnPiece::Kind::OpaqueFill) continue;
        if (within(area, ui::intersectionOf(fill.rect, fill.clip), 0, 0)) return true;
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
        const LaidText laid = layOut(piece);
        const ui::Rect shows = ui::intersectionOf(ui::intersectionOf(laid.lines, piece.clip), screen);
        if (shows.isEmpty() || hiddenBetween(pieces, i, pieces.size(), shows)) continue;
        const double leading = kLeading * laid.lineHeight;
        letters[i] = ui::intersectionOf(
            shows, ui::Rect{laid.lines.minX(), laid.lines.minY() + leading, laid.lines.size.width,
                            std::max(0.0, laid.lines.size.height - 2 * leading)});
        if ((dynamic_cast<const ui::TableViewCell*>(piece.view) || inA<ui::TableViewCell>(piece)) && !isAppText(piece.text)) continue;
        const std::string what = viewText(piece) + " draws " + ui::quoteForDump(piece.text) + " cut: ";
        if (!laid.cut.empty())
            problems.push_back(what + laid.cut);
        else if (!within(laid.lines, piece.steadyClip, kDrawingSlack, leading))
            problems.push_back(what + "it runs past the edge of " + viewText(piece.clipper, piece.clipperRect));
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (letters[i].isEmpty()) continue;
        const bool scrolls = inA<ui::ScrollView>(pieces[i]);
        std::vector<const ui::View*> told;
        // What is drawn after the text lies in front of it.
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const auto& other = pieces[j];
            if (other.view == pieces[i].view ||
                std::find(told.begin(), told.end(), other.view) != told.end())
                continue;
            ui::Rect over;
            std::string by;
            switch (other.kind) {
                case ui::DrawnPiece::Kind::Text:
                    over = letters[j];
                    by = "the text " + ui::quoteForDump(other.text) + " of ";
                    break;
                case ui::DrawnPiece::Kind::Picture:
                    over = ui::intersectionOf(other.rect, other.clip);
                    by = "a picture of ";
                    break;
                case ui::DrawnPiece::Kind::OpaqueFill:
                    // Content scrolls under bars and headers; an alert's box
                    // stands over the dimmed screen.
                    if (scrolls || !other.view || dynamic_cast<const ui::AlertBoxView*>(other.view)) continue;
                    over = ui::intersectionOf(other.rect, other.clip);
                    by = "";
                    break;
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

void DeviceRun::checkDrawnText(const std::string& screen) {
    // Off unless KESTO_DRAWN_TEXT_CHECK says "report" (told on the error
    // stream, the journey goes on) or "fail" (each problem fails the journey).
    const char* mode = std::getenv("KESTO_DRAWN_TEXT_CHECK");
    if (!mode || (std::strcmp(mode, "report") != 0 && std::strcmp(mode, "fail") != 0)) return;
    auto window = ui::Application::shared()->keyWindow();
    if (!window) return;
    const auto isAppText = [](const std::string& text) {
        return platform::Resources::main().isTextOfTable(text);
    };
    for (const auto& problem : drawnTextProblems(ui::recordApplication(), window->bounds(), isAppText)) {
        // Each is told once a run, at the first screen that shows it.
        if (std::find(screenProblems_.begin(), screenProblems_.end(), problem) != screenProblems_.end()) continue;
        screenProblems_.push_back(problem);
        if (std::strcmp(mode, "fail") == 0) {
            fault("screen check: on " + screen + " " + problem);
        } else {
            std::fprintf(stderr, "drawn-text check (report only): on %s %s\n", screen.c_str(), problem.c_str());
            std::fflush(stderr);
        }
    }
}

}  // namespace kesto::sim

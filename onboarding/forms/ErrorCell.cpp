/*
 * Recolours a form row in place and hands the same row back; only labels that are direct subviews
 * of the cell are reached by the loop, so a label nested inside another view keeps its colour.
 */
#include "onboarding/forms/ErrorCell.h"

#include "platform/ui/Label.h"

namespace kesto {

namespace ui = platform::ui;

namespace {

void colourDirectLabels(ui::TableViewCell& cell, ui::Color colour) {
    for (const auto& view : cell.subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) label->setTextColor(colour);
}

}  // namespace

std::shared_ptr<ui::TableViewCell> ErrorCell::errorCellView(const std::shared_ptr<ui::TableViewCell>& cell) {
    if (!cell) return cell;
    colourDirectLabels(*cell, errorTextColor());
    cell->setBackgroundColor(errorBackgroundColor());
    return cell;
}

std::shared_ptr<ui::TableViewCell> ErrorCell::removeErrorView(const std::shared_ptr<ui::TableViewCell>& cell) {
    if (!cell) return cell;
    // Coloured by its own call, because the loop below finds only labels that subviews() lists
    // directly under the cell.
    cell->textLabel()->setTextColor(ui::Color::black());
    colourDirectLabels(*cell, ui::Color::black());
    cell->setBackgroundColor(ui::Color::whiteColor());
    return cell;
}

}  // namespace kesto

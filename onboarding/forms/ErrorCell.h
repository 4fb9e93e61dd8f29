#pragma once
// Marks a form row as in error and back, the same way on every onboarding
// form: the row's title labels (the labels the form put straight into the
// cell) turn the error colour and the row the pale error background; clearing
// gives black labels, the cell's own text label included, on white. Earlier
// colours are not remembered. Only class-level operations; nothing is kept.
// Main thread only.
#include <memory>

#include "platform/ui/Color.h"
#include "platform/ui/TableViewCell.h"

namespace kesto {

class ErrorCell {
public:
    static platform::ui::Color errorTextColor() { return platform::ui::Color::rgb(224, 0, 118); }
    static platform::ui::Color errorBackgroundColor() { return platform::ui::Color::rgb(236, 207, 224); }

    // Both answer the cell they were given; a null cell is left alone.
    static std::shared_ptr<platform::ui::TableViewCell> errorCellView(
        const std::shared_ptr<platform::ui::TableViewCell>& cell);
    static std::shared_ptr<platform::ui::TableViewCell> removeErrorView(
        const std::shared_ptr<platform::ui::TableViewCell>& cell);
};

}  // namespace kesto

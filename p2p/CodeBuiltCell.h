#pragma once
// A row laid out in code is made in two steps: the row with its frame, then
// its views, which join the row's content view only once the row is owned
// (a content view made in the row's own constructor is not yet tied to it).
// A row class lets this function call its private `build(width, height)`.
#include <memory>
#include <string>

namespace kesto {

template <class Cell>
std::shared_ptr<Cell> makeCodeBuiltCell(const std::string& reuseIdentifier, double width, double height) {
    auto cell = std::make_shared<Cell>(reuseIdentifier, width, height);
    cell->build(width, height);
    return cell;
}

}  // namespace kesto

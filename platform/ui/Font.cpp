/*
 * Prints a font as its name, a space and its point size.
 */
#include "platform/ui/Font.h"

#include <sstream>

namespace platform::ui {

std::string Font::describe() const {
    std::ostringstream out;
    out << name << " " << pointSize;
    return out.str();
}

}  // namespace platform::ui

/*
 * Turns a type's runtime name into a short readable one, falling back to the raw name when
 * demangling fails.
 */
#include "platform/ui/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>

namespace platform::ui {

std::string readableTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Drop namespaces but keep template arguments readable.
    const auto angle = name.find('<');
    // Searching back from the first '<' turns "ui::Box<a::Item>" into "Box<a::Item>".
    const auto colon = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace platform::ui

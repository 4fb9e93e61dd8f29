#pragma once
// The readable class name of an object, without namespaces, for text dumps
// and failure messages ("PasscodeNewViewController", "Label").

#include <string>
#include <typeinfo>

namespace platform::ui {

std::string readableTypeName(const std::type_info& type);

}  // namespace platform::ui

#pragma once
// Storyboard identifiers of the onboarding screens and what the walkthrough
// sets on the screens it opens. Those screens adopt the interfaces next to
// their screen base; the walkthrough finds them with dynamic_cast. Main thread
// only.

#include <string>

namespace kesto {

inline constexpr const char* kCustomerIdentificationViewController = "CustomerIdentificationViewController";
inline constexpr const char* kReactivateViewContoller = "ReactivateViewContoller";

// The reactivation screen (identifier "ReactivateViewContoller").
class ReactivationScreen {
public:
    virtual ~ReactivationScreen() = default;
    // Which road opened the screen; the walkthrough opens it with 0.
    virtual void setReactivateScreenDetails(int details) = 0;
    // Replaces the system back button by the screen's own, titled `title`.
    virtual void customBackButton(const std::string& title) = 0;
};

}  // namespace kesto

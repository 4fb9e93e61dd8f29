#pragma once
// The payment-card screens under their storyboard identifiers of
// "MainStoryboard"; called once by the app as it puts itself together.

namespace kesto {

void registerCardScreens();

}  // namespace kesto

#pragma once
// The payment-card screens under their storyboard identifiers of
// "MainStoryboard"; called once by the app as it puts itself together.

#include <memory>

#include "backend/road/BaseBO.h"
#include "model/CardInfoBO.h"

namespace kesto {

class BaseViewViewController;

void registerCardScreens();

// Presents the card processor page over `from` in a navigation controller of
// its own, in `mode` (CardDetailsViewController::Mode) for `card`, with the
// provider transaction id and terminal address of the initialize-PSP reply
// `answer`; hides the loader.
void presentCardProcessorPage(BaseViewViewController& from, int mode, const std::shared_ptr<CardInfoBO>& card,
                              const BaseBO::WebserviceObject& answer);

}  // namespace kesto

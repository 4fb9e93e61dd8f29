/*
 * Carries analytics events between the shell's interface and the WTDC library. Events are made by
 * the library and wrapped on the way out, then unwrapped again when they are tracked.
 */
#include "app/WTDCAnalytics.h"

#include "WTDC/WTDC.h"
#include "WTDC/WTEvent.h"

namespace kesto {

namespace {

// A library event as the shell holds it.
struct LibraryEvent final : AnalyticsEvent {
    explicit LibraryEvent(std::shared_ptr<WTEvent> event) : event(std::move(event)) {}
    void setValue(const std::string& value, int parameter) override { event->setValue(value, parameter); }
    std::shared_ptr<WTEvent> event;
};

std::shared_ptr<AnalyticsEvent> wrap(std::shared_ptr<WTEvent> event) {
    // A null library event stays null, so callers can test the result; a wrapper around null would
    // crash in setValue.
    if (!event) return nullptr;
    return std::make_shared<LibraryEvent>(std::move(event));
}

}  // namespace

std::shared_ptr<AnalyticsEvent> WTDCAnalytics::eventForAppExit() { return wrap(WTEvent::eventForAppExit()); }

std::shared_ptr<AnalyticsEvent> WTDCAnalytics::eventWithPath(const std::string& path, const std::string& description) {
    return wrap(WTEvent::initWithEventPath(path, description));
}

void WTDCAnalytics::trackEvent(const std::shared_ptr<AnalyticsEvent>& event) { WTDC::trackEvent(libraryEvent(event)); }

std::shared_ptr<WTEvent> WTDCAnalytics::libraryEvent(const std::shared_ptr<AnalyticsEvent>& event) {
    // The cast gives null both for a null event and for one of another class.
    auto library = std::dynamic_pointer_cast<LibraryEvent>(event);
    return library ? library->event : nullptr;
}

}  // namespace kesto

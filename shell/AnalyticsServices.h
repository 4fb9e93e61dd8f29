#pragma once
// What the shell uses of the analytics data-collection library: its app-exit
// event and tracking an event (queued by the library and sent later). Reached
// through ShellServices, where the app installs the library and tests a recording
// fake; with none installed nothing is tracked. Main thread only.

#include <memory>
#include <string>

namespace kesto {

// An event made by the analytics library; the shell only hands it back.
class AnalyticsEvent {
public:
    virtual ~AnalyticsEvent() = default;
    // Sets one of the event's parameters (by the library's index; 11 is the
    // event's own name). Events that take no values ignore it.
    virtual void setValue(const std::string& /*value*/, int /*parameter*/) {}
};

class AnalyticsServices {
public:
    virtual ~AnalyticsServices() = default;
    // The library's app-exit event for this app (nil when it makes none).
    virtual std::shared_ptr<AnalyticsEvent> eventForAppExit() = 0;
    // A new event of a screen: the folder the library keeps its queue in and
    // the event's description.
    virtual std::shared_ptr<AnalyticsEvent> eventWithPath(const std::string& path, const std::string& description) = 0;
    // Hands the event to the library to be queued and sent later.
    virtual void trackEvent(const std::shared_ptr<AnalyticsEvent>& event) = 0;
};

}  // namespace kesto

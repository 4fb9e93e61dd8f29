#pragma once
// The analytics library as the shell's analytics service: the shell's events
// are the library's WTEvent objects, and tracking hands them to the library's
// facade. The library itself starts on the first event made. Installed by
// AppMain; main thread only (the library's own threads stay inside it).
#include "shell/AnalyticsServices.h"

#include <memory>

namespace kesto {

class WTEvent;

class WTDCAnalytics final : public AnalyticsServices {
public:
    std::shared_ptr<AnalyticsEvent> eventForAppExit() override;
    std::shared_ptr<AnalyticsEvent> eventWithPath(const std::string& path, const std::string& description) override;
    void trackEvent(const std::shared_ptr<AnalyticsEvent>& event) override;

    // The library's event inside one of this service's events (null for any other).
    static std::shared_ptr<WTEvent> libraryEvent(const std::shared_ptr<AnalyticsEvent>& event);
};

}  // namespace kesto

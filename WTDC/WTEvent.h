#pragma once
// One analytics event: its path (sent as "dcsuri"), its description (sent as
// "WT.ti") and its parameter pairs, percent-encoded and held within the length
// limits (a name of at most 64 characters, a value of at most 512, the whole
// event string at most 4096). Made by the caller (shared_ptr) and handed to the
// facade's trackEvent, which turns it into its event string at once; the event
// object itself is never stored.
//
// Making an event tells the manager (creating it on first use) so the session
// rules run, and fills the pairs every event carries. An event belongs to the
// thread that builds it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kesto {

class WTEvent {
public:
    using Text = std::optional<std::string>;

    static constexpr size_t kMaxNameLength = 64;
    static constexpr size_t kMaxValueLength = 512;
    static constexpr size_t kMaxEventLength = 4096;

    // No event (nullptr) when the path or the description is absent or blank.
    static std::shared_ptr<WTEvent> initWithEventPath(const Text& path, const Text& description,
                                                      const Text& eventType = std::nullopt);
    static std::shared_ptr<WTEvent> eventWithPath(const Text& path, const Text& description,
                                                  const Text& eventType = std::nullopt) {
        return initWithEventPath(path, description, eventType);
    }

    // The bundle's display name, else its name, else "Unknown Application".
    static std::string appName();

    // The standard parameter names by index (no index 20).
    static const std::optional<std::string>& WTDCParameterMap(int index);

    // Sets one pair under the name (setValue:forCustomParameter:); "" removes it.
    void setValue(const Text& value, const Text& name);
    // Sets the pair of the standard parameter `index` (setValue:forParameter:).
    void setValue(const Text& value, int index);

    static std::string EncodeValue(std::string_view text);
    bool isKeySet(const std::string& name) const;
    bool containsVisitorId() const { return isKeySet("WT.co_f"); }
    // Nothing in the app calls it.
    std::optional<std::string> getSessionId() const;
    // The encoded value under the (unencoded) name, if set.
    std::optional<std::string> valueFor(const std::string& name) const;

    size_t descriptionLength() const;
    // The analytics event string.
    std::string description() const;

    const std::string& eventPath() const { return eventPath_; }
    void setEventPath(std::string path);
    const std::string& eventDescription() const { return eventDescription_; }
    void setEventDescription(std::string description);
    const std::vector<std::pair<std::string, std::string>>& parameters() const { return pairs_; }

    static std::string RepeatAndJoin(const std::string& text, const std::string& separator, int count);

    // ---- factories (nullptr when a required argument is absent or blank)
    static std::shared_ptr<WTEvent> internalEventForAppLaunch(int launchType, const std::string& applicationName);
    static std::shared_ptr<WTEvent> internalEventForError(const Text& errorName, const std::string& applicationName);
    static std::shared_ptr<WTEvent> internalEventForAppExit(const std::string& applicationName);
    static std::shared_ptr<WTEvent> internalEventForAppBackground(const std::string& applicationName);
    static std::shared_ptr<WTEvent> internalEventForAppForeground(const std::string& applicationName);
    static std::shared_ptr<WTEvent> internalEventForNotification(const std::string& applicationName);

    static std::shared_ptr<WTEvent> eventForAppLaunch(int launchType, const std::string& applicationName) {
        return internalEventForAppLaunch(launchType, applicationName);
    }
    static std::shared_ptr<WTEvent> eventForAppLaunch(int launchType) { return eventForAppLaunch(launchType, appName()); }
    static std::shared_ptr<WTEvent> eventForError(const Text& errorName, const std::string& applicationName) {
        return internalEventForError(errorName, applicationName);
    }
    static std::shared_ptr<WTEvent> eventForError(const Text& errorName) { return eventForError(errorName, appName()); }
    static std::shared_ptr<WTEvent> eventForAppExit(const std::string& applicationName) {
        return internalEventForAppExit(applicationName);
    }
    static std::shared_ptr<WTEvent> eventForAppExit() { return eventForAppExit(appName()); }
    static std::shared_ptr<WTEvent> eventForAppBackground(const std::string& applicationName) {
        return internalEventForAppBackground(applicationName);
    }
    static std::shared_ptr<WTEvent> eventForAppBackground() { return eventForAppBackground(appName()); }
    static std::shared_ptr<WTEvent> eventForAppForeground(const std::string& applicationName) {
        return internalEventForAppForeground(applicationName);
    }
    static std::shared_ptr<WTEvent> eventForAppForeground() { return eventForAppForeground(appName()); }
    static std::shared_ptr<WTEvent> eventForNotification(const std::string& applicationName) {
        return internalEventForNotification(applicationName);
    }
    static std::shared_ptr<WTEvent> eventForNotification() { return eventForNotification(appName()); }

    static std::shared_ptr<WTEvent> eventForProductView(const Text& path, const Text& description, const Text& type,
                                                        const Text& contentGroup, const Text& productId,
                                                        const Text& productSku);
    static std::shared_ptr<WTEvent> eventForMediaView(const Text& path, const Text& description, const Text& type,
                                                      const Text& contentGroup, const Text& mediaName,
                                                      const Text& mediaType, const Text& mediaEvent);
    static std::shared_ptr<WTEvent> eventForConversion(const Text& path, const Text& description, const Text& type,
                                                       const Text& contentGroup, const Text& conversionName);
    static std::shared_ptr<WTEvent> eventForContentView(const Text& path, const Text& description, const Text& type,
                                                        const Text& contentGroup);
    static std::shared_ptr<WTEvent> eventForScreenView(const Text& path, const Text& description, const Text& type,
                                                       const Text& contentGroup);
    static std::shared_ptr<WTEvent> eventForAction(const Text& path, const Text& description, const Text& type);
    static std::shared_ptr<WTEvent> eventForAdClick(const Text& path, const Text& description, const Text& type,
                                                    const Text& adName);
    static std::shared_ptr<WTEvent> eventForAdImpression(const Text& path, const Text& description, const Text& type,
                                                         const std::optional<std::vector<std::string>>& adNames);
    static std::shared_ptr<WTEvent> eventForSearchEvent(const Text& path, const Text& description, const Text& type,
                                                        const Text& searchPhrase, const Text& searchResult);

private:
    WTEvent(std::string path, std::string description);
    void recountPairs();

    std::string eventPath_;
    std::string eventDescription_;
    std::vector<std::pair<std::string, std::string>> pairs_;
    // Length of the pairs as written ("n=v" joined by "&"), kept as pairs change.
    size_t pairsLength_ = 0;
};

}  // namespace kesto

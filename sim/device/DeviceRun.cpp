#include "sim/device/DeviceRun.h"
#include "sim/device/BrowserPage.h"
#include "sim/server/collector/CollectorDouble.h"

#include <string>
#include <utility>

namespace kesto::sim {

namespace {

// The phone's clock is virtual for the browser page (she moves it on), for
// the journeys the table marks, and when the bank answers on the phone's time.
bool virtualClockFor(const DeviceOptions& options) {
    const auto* journey = DeviceRun::journeyNamed(options.scenario);
    return options.answersOnPhoneTime || options.browser || (journey && journey->virtualClock);
}

}  // namespace

DeviceRun::DeviceRun(DeviceOptions options, std::FILE* out)
    : Narration(out, options.patience),
      ScreenChecks(static_cast<Narration&>(*this)),
      AppRun(options, virtualClockFor(options), *this, *this),
      JourneySteps(*this, *this, *this) {}

DeviceRun::~DeviceRun() = default;

int DeviceRun::browse() {
    page_ = std::make_unique<BrowserPage>(*this, *this, *this);
    return page_->browse();
}

int DeviceRun::run() {
    if (options_.browser) return browse();
    const auto* journey = journeyNamed(options_.scenario);
    if (!journey) {
        note("no journey is called " + options_.scenario);
        return 2;
    }
    if (!options_.picturesFolder.empty())
        takePictures(options_.picturesFolder, std::string("Kesto: ") + journey->name);
    note(std::string("scenario ") + journey->name);
    if (!setUp()) return 1;
    bool ok = journey->play(*this);
    if (ok && !options_.pushFile.empty()) ok = injectPush(options_.pushFile);
    // A journey that gives up says why on the error stream, as a failed
    // check does: where it stopped, the last thing it told.
    if (!ok && faults() == 0) fault("the journey gives up: " + lastNote());
    // A journey ends as the phone ends an app she closes: with the app's
    // terminate, so what the app keeps at its end (the analytics store's last
    // events) is kept.
    if (driver_) {
        note("she closes the app; the phone ends it");
        closeApp(true);
    }
    if (collector_) note("the collector received " + std::to_string(collector_->received().size()) + " events");
    tearDown();
    if (faults() > 0) note("the journey fails: " + std::to_string(faults()) + " fault(s) on the error stream");
    return ok && faults() == 0 ? 0 : 1;
}

}  // namespace kesto::sim

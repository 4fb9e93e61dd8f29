// The transcript's lines and screens, and waiting while the screens are told.
#include "sim/device/Narration.h"
#include "sim/device/JourneyPictures.h"
#include "sim/device/SecretInput.h"

#include "platform/MainLoop.h"
#include "platform/Timer.h"
#include "platform/Unicode.h"
#include "platform/ui/TextDump.h"

#include <algorithm>

namespace kesto::sim {

std::string transcriptText(const std::string& text) {
    // A NUL would end the line where it stands, and an escape or a backspace
    // would rewrite what a terminal shows: each control character but the
    // line break is written as its code point. Other bytes go as they are.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const char32_t c = platform::Unicode::decodeUtf8(text, i);
        if (c == '\n' || !platform::Unicode::isControl(c)) {
            out.append(text, at, i - at);
            continue;
        }
        char code[8];
        std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
        out += code;
    }
    return out;
}

Narration::Narration(std::FILE* out, double patience) : out_(out), patience_(patience) {}

Narration::~Narration() = default;

void Narration::addWatcher(Watcher& watcher) { watchers_.push_back(&watcher); }

void Narration::removeWatcher(Watcher& watcher) {
    watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), &watcher), watchers_.end());
}

void Narration::takePictures(const std::filesystem::path& folder, const std::string& title) {
    pictures_ = std::make_unique<JourneyPictures>(folder, title);
}

void Narration::note(const std::string& line) {
    const std::string told = "kesto-device: " + transcriptText(line) + "\n";
    std::fwrite(told.data(), 1, told.size(), out_);
    std::fflush(out_);
    lastNote_ = line;
    if (pictures_) pictures_->note(line);
    for (auto* watcher : watchers_) watcher->noted(line);
}

void Narration::printIfChanged() {
    // What she keeps to herself shows as stars, in the transcript and to
    // every journey that reads the screen.
    const std::string screen = secretsHidden(platform::ui::TextDump::ofApplication());
    if (screen == lastScreen_) return;
    lastScreen_ = screen;
    const std::string printed = "--- screen " + std::to_string(++screens_) + "\n" + transcriptText(screen);
    std::fwrite(printed.data(), 1, printed.size(), out_);
    std::fflush(out_);
    for (auto* watcher : watchers_) watcher->printed(screens_, lastScreen_);
    if (pictures_) pictures_->screen(screens_);
}

bool Narration::waitFor(const std::string& what, const std::function<bool()>& shown) {
    auto& loop = platform::MainLoop::main();
    const bool done = loop.runUntil(
        [&] {
            printIfChanged();
            return shown();
        },
        patience_);
    printIfChanged();
    note(done ? "shown: " + what : "not shown in time: " + what);
    return done;
}

bool Narration::settle(const std::string& what, const std::function<bool()>& done) {
    // The screen is printed once it is still, not at every frame of the motion.
    const bool ok = platform::MainLoop::main().runUntil(done, patience_);
    printIfChanged();
    note(ok ? "shown: " + what : "not shown in time: " + what);
    return ok;
}

bool Narration::passesOnPhone(double seconds, const std::string& what) {
    bool fired = false;
    auto timer = platform::MainLoop::main().scheduleTimer(seconds, false, [&fired] { fired = true; });
    const bool waited = waitFor(what, [&fired] { return fired; });
    timer->invalidate();
    return waited;
}

}  // namespace kesto::sim

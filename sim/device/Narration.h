#pragma once
// The run's narration: what the transcript tells of a run. Its lines ("kesto-device: ...")
// and every screen the app shows, printed as the UI kit's text dump (what she
// keeps to herself as stars) when it changed, numbered; with pictures asked
// for, each screen is also drawn (JourneyPictures). Waiting for a screen
// prints each new one on the way and tells whether it came.
//
// Others follow the narration without it knowing them: a watcher hears each
// line told and each screen printed (the screen checks look at every screen,
// the browser page keeps the lines). Main thread only.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kesto::sim {

class JourneyPictures;

// `text` as the transcript writes it: whole, each control character but the
// line break written as its code ("\u0000" for a NUL).
std::string transcriptText(const std::string& text);

class Narration {
public:
    // What follows the narration: each line told and each screen printed.
    class Watcher {
    public:
        virtual void noted(const std::string& line) = 0;
        // Screen `number` was printed; `shown` is its text.
        virtual void printed(int number, const std::string& shown) = 0;

    protected:
        ~Watcher() = default;
    };

    // Tells on `out`; a wait gives up after `patience` seconds of real time.
    Narration(std::FILE* out, double patience);
    ~Narration();
    Narration(const Narration&) = delete;
    Narration& operator=(const Narration&) = delete;

    // Each line and screen, after the transcript and the pictures, goes to
    // `watcher` too (in the order watchers were added).
    void addWatcher(Watcher& watcher);
    void removeWatcher(Watcher& watcher);
    // Draws every screen printed from now on into `folder`, with an index titled `title`.
    void takePictures(const std::filesystem::path& folder, const std::string& title);

    void note(const std::string& line);
    // Prints the screen when it changed since the last print.
    void printIfChanged();
    // Runs the main loop until `shown` answers true, printing each new screen.
    bool waitFor(const std::string& what, const std::function<bool()>& shown);
    // Runs the main loop until `done` answers true and prints the screen once.
    bool settle(const std::string& what, const std::function<bool()>& done);
    // The phone's time moves on by `seconds` while the screens are told.
    bool passesOnPhone(double seconds, const std::string& what);

    // The screen as last printed, and how many were printed.
    const std::string& screen() const { return lastScreen_; }
    int screensPrinted() const { return screens_; }
    // The next look prints the screen even when it did not change (the app
    // started again).
    void forgetScreen() { lastScreen_.clear(); }
    double patience() const { return patience_; }
    // The last line told: where a journey that gives up stopped.
    const std::string& lastNote() const { return lastNote_; }

protected:
    // The screen's text as last printed: what the journeys read.
    std::string lastScreen_;

private:
    std::FILE* out_;
    double patience_;
    int screens_ = 0;
    std::string lastNote_;
    std::unique_ptr<JourneyPictures> pictures_;
    std::vector<Watcher*> watchers_;
};

}  // namespace kesto::sim

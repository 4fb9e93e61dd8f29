#pragma once
// Pictures of a journey: each screen the transcript prints is also drawn as
// the phone shows it and written as a PNG named by its number in the
// transcript ("screen-007.png"), and an index.html shows them in order with
// the narration that followed each beside it. The index is written again
// after every screen, so it is whole even when a journey stops half-way.
// Main thread only.

#include <filesystem>
#include <string>
#include <vector>

namespace kesto::sim {

class JourneyPictures {
public:
    JourneyPictures(std::filesystem::path folder, std::string title);

    // Draws the application's screen as screen `number`; false when it could
    // not be drawn or written (told on the error stream).
    bool screen(int number);
    // A line of narration, shown beside the last screen.
    void note(const std::string& line);

    static std::string fileName(int number);

private:
    void writeIndex() const;

    struct Shown {
        int number = 0;
        std::vector<std::string> notes;
    };
    std::filesystem::path folder_;
    std::string title_;
    std::vector<std::string> opening_;
    std::vector<Shown> shown_;
};

}  // namespace kesto::sim

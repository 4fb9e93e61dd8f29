/*
 * Answers the app's requests for pictures from state set beforehand. Album walks report through
 * the main loop, while pictureFor and takeNextChoice answer at once.
 */
#include "platform/PhotoLibrary.h"

#include "platform/MainLoop.h"

namespace platform {
namespace {

std::shared_ptr<PhotoLibrary>& librarySlot() {
    static std::shared_ptr<PhotoLibrary> library;
    return library;
}

}  // namespace

void PhotoLibrary::enumerateGroups(GroupBlock onGroup, FailureBlock onFailure) {
    if (authorization_ == Authorization::notDetermined) {
        // The answer is stored before anything is posted, so a second call in the same turn does
        // not ask again.
        ++requestCount_;
        authorization_ = answerToRequest_ ? Authorization::authorized : Authorization::denied;
    }
    if (authorization_ != Authorization::authorized) {
        if (onFailure) MainLoop::main().post(std::move(onFailure));
        return;
    }
    // The phone lists the camera roll; what it holds is the library's pictures.
    std::vector<Group> groups{{"Camera Roll", photos_.size()}};
    // The album count is taken at the call; pictures added before the loop runs are not in it. The
    // Group pointer is good during the callback alone.
    MainLoop::main().post([groups = std::move(groups), onGroup = std::move(onGroup)] {
        if (!onGroup) return;
        bool stop = false;
        for (const auto& group : groups) {
            onGroup(&group, stop);
            if (stop) return;
        }
        onGroup(nullptr, stop);
    });
}

std::optional<std::filesystem::path> PhotoLibrary::pictureFor(Source source, const Choice& choice) const {
    if (choice.action != Choice::Action::choose) return std::nullopt;
    // The camera ignores photoIndex and may have no picture set, which also gives nullopt.
    if (source == Source::camera) return hasCamera_ ? cameraPicture_ : std::nullopt;
    if (choice.photoIndex >= photos_.size()) return std::nullopt;
    return photos_[choice.photoIndex];
}

std::optional<PhotoLibrary::Choice> PhotoLibrary::takeNextChoice() {
    auto choice = nextChoice_;
    // Cleared so that one choice answers one picker.
    nextChoice_.reset();
    return choice;
}

std::shared_ptr<PhotoLibrary> PhotoLibrary::shared() {
    if (!librarySlot()) librarySlot() = std::make_shared<PhotoLibrary>();
    return librarySlot();
}

void PhotoLibrary::setShared(std::shared_ptr<PhotoLibrary> library) { librarySlot() = std::move(library); }

void PhotoLibrary::resetForTests() { librarySlot().reset(); }

}  // namespace platform

#pragma once
// The phone's photo library and camera as the app sees them: the pictures the
// library holds (files), the picture the camera takes, whether the device has
// a camera at all, the app's photo-library permission (0 not asked yet,
// 1 restricted, 2 denied, 3 authorised) and what the customer does the next
// time a picker shows (choose a picture, or cancel).
//
// Asking while not yet asked (enumerating the albums) gets the answer the
// device was told to give (granted unless told otherwise), recorded and handed
// over on a later turn of the main loop, as the phone answers on its own queue.
// The library is shared, replaceable and resettable between tests. Main thread
// only.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class PhotoLibrary {
public:
    enum class Authorization { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };
    enum class Source { photoLibrary = 0, camera = 1, savedPhotosAlbum = 2 };

    // What the customer does at the next picker that shows.
    struct Choice {
        enum class Action { choose, cancel };
        Action action = Action::cancel;
        // The picture chosen from the library; the camera takes its own.
        size_t photoIndex = 0;

        static Choice choose(size_t index) { return {Action::choose, index}; }
        static Choice cancel() { return {Action::cancel, 0}; }
    };

    // One album as the enumeration hands it over; null after the last.
    struct Group {
        std::string name;
        size_t numberOfAssets = 0;
    };
    // Called for each album, then once with null; setting `stop` ends the walk.
    using GroupBlock = std::function<void(const Group* group, bool& stop)>;
    using FailureBlock = std::function<void()>;

    Authorization authorizationStatus() const { return authorization_; }
    void setAuthorizationStatus(Authorization status) { authorization_ = status; }
    // What the customer answers the first time the app reaches the library.
    void setAnswerToRequest(bool grant) { answerToRequest_ = grant; }
    int requestCount() const { return requestCount_; }

    // Walks the albums on a later turn of the main loop, asking first when not
    // asked yet; refused (restricted, denied or refused now): the failure block.
    void enumerateGroups(GroupBlock onGroup, FailureBlock onFailure);

    // The library's pictures, oldest first.
    void addPhoto(const std::filesystem::path& file) { photos_.push_back(file); }
    const std::vector<std::filesystem::path>& photos() const { return photos_; }
    // The device's camera: none, or the picture it takes.
    bool hasCamera() const { return hasCamera_; }
    void setHasCamera(bool has) { hasCamera_ = has; }
    void setCameraPicture(const std::filesystem::path& file) { cameraPicture_ = file; }
    bool isSourceTypeAvailable(Source source) const { return source != Source::camera || hasCamera_; }

    // The file a choice of `source` gives; nullopt when there is none (no such
    // picture, no camera).
    std::optional<std::filesystem::path> pictureFor(Source source, const Choice& choice) const;

    // The customer's answer at the next picker; taken by the picker that shows.
    void setNextChoice(Choice choice) { nextChoice_ = choice; }
    std::optional<Choice> takeNextChoice();

    static std::shared_ptr<PhotoLibrary> shared();
    static void setShared(std::shared_ptr<PhotoLibrary> library);
    static void resetForTests();

private:
    Authorization authorization_ = Authorization::notDetermined;
    bool answerToRequest_ = true;
    int requestCount_ = 0;
    std::vector<std::filesystem::path> photos_;
    bool hasCamera_ = true;
    std::optional<std::filesystem::path> cameraPicture_;
    std::optional<Choice> nextChoice_;
};

}  // namespace platform

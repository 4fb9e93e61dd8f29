#pragma once
// An image view that shows a picture from the back end: from the disk cache
// when the picture's file is there, otherwise through the shared load queue,
// with an activity indicator while it waits and the type's placeholder when
// the load fails. A loaded block, when set, hears every end of a load (the
// file path, or nil when no file was written or the load failed) on a later
// turn of the main loop.
//
// Ownership: screens hold the view (shared); a queued load holds it strongly
// until the load ends, so a view with a pending load outlives its screen for
// that long. The loaded block is held by the view. Main thread only.
#include <functional>
#include <memory>
#include <optional>

#include "model/AsyncImageConnection.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

namespace kesto {

class AsyncImageView : public platform::ui::ImageView {
public:
    // (the view, the file path or nil)
    using LoadedBlock = std::function<void(const std::shared_ptr<AsyncImageView>& view, const Text& path)>;

    // The grey indicator.
    static constexpr int kDefaultIndicatorStyle = 2;

    AsyncImageView();  // as made by a storyboard
    explicit AsyncImageView(platform::ui::Rect frame);

    // Shows the picture of `URL` (image type `imageTypeDownload`).
    void getImagefromCache(const ImageKey& URL, int imageTypeDownload, LoadedBlock loaded);
    void getImagefromCache(const ImageKey& URL, int imageTypeDownload);
    // The photo key "<photo id>/<time stamp without ' ', ':' and '.'>/Userimage".
    void getProfileImagefromCache(const Text& photoId, int imageTypeDownload, const Text& timeStamp,
                                  LoadedBlock loaded);
    static std::string profileImageKey(const Text& photoId, const Text& timeStamp);

    // The cache file of the key when it exists, else nil.
    static Text imageCachePath(const Text& key);

    // Shows the picture of the file (none for nil or an unreadable file),
    // removes the indicator and raises the loaded block.
    void setImageName(const Text& path);
    void raiseImageloadedCallback(const Text& path);
    void stopAnimatingLoader();

    // The key of this view's pending load, or nil.
    ImageKey imageURL() const;
    // Does nothing: a picture is asked for through getImagefromCache.
    // Nothing in the app calls it.
    void setImageURL(const ImageKey&) {}

    const std::shared_ptr<platform::ui::ActivityIndicatorView>& activityView() const { return activityView_; }
    bool showActivityIndicator() const { return showActivityIndicator_; }
    void setShowActivityIndicator(bool show) { showActivityIndicator_ = show; }
    int activityIndicatorStyle() const { return activityIndicatorStyle_; }
    // A new style drops the indicator made with the old one.
    void setActivityIndicatorStyle(int style);
    const Text& strImageString() const { return strImageString_; }
    int imageTypeDownload() const { return imageTypeDownload_; }
    void setImageTypeDownload(int type) { imageTypeDownload_ = type; }
    double crossfadeDuration() const { return crossfadeDuration_; }
    void setCrossfadeDuration(double seconds) { crossfadeDuration_ = seconds; }

    bool isP2bUser = false;
    std::weak_ptr<void> model;
    platform::ui::IndexPath index;

private:
    // Shows the picture read from `path` and tells whoever waits for it.
    void showPicture(const Text& path, platform::ui::ImagePtr image);
    void setUp();
    std::shared_ptr<AsyncImageView> self();

    std::shared_ptr<platform::ui::ActivityIndicatorView> activityView_;
    bool showActivityIndicator_ = false;
    Text strImageString_;
    int imageTypeDownload_ = 0;
    int activityIndicatorStyle_ = kDefaultIndicatorStyle;
    double crossfadeDuration_ = 0.4;
    LoadedBlock loaded_;
};

}  // namespace kesto

/*
 * An image view that shows a picture by key, from the disk cache when its file is there and reads
 * as a picture, otherwise through the shared loader. A load comes back through setImageName, which
 * the loader calls with the cache file's path; both ways meet in showPicture, which sets the
 * image, drops the activity indicator and posts the caller's block. The view must be owned by a
 * shared_ptr before it is asked to load, since the queue takes a shared pointer to it.
 */
#include "model/AsyncImageView.h"

#include "model/AsyncImageLoader.h"
#include "platform/FileSystem.h"
#include "platform/MainLoop.h"

namespace kesto {

namespace ui = platform::ui;

namespace {
// The indicator keeps its place in the middle when the view is resized.
constexpr unsigned kFlexibleMargins = 1u /*left*/ | 4u /*right*/ | 8u /*top*/ | 32u /*bottom*/;
}  // namespace

AsyncImageView::AsyncImageView() { setUp(); }

AsyncImageView::AsyncImageView(ui::Rect frame) : ui::ImageView(frame) { setUp(); }

void AsyncImageView::setUp() {
    stopAnimatingLoader();
    showActivityIndicator_ = image() == nullptr;
    setActivityIndicatorStyle(kDefaultIndicatorStyle);
    crossfadeDuration_ = 0.4;
}

std::shared_ptr<AsyncImageView> AsyncImageView::self() {
    return std::static_pointer_cast<AsyncImageView>(shared_from_this());
}

void AsyncImageView::setActivityIndicatorStyle(int style) {
    activityIndicatorStyle_ = style;
    if (activityView_) {
        activityView_->removeFromSuperview();
        activityView_.reset();
    }
}

// Strips spaces, colons and dots from the stamp: photo "42" with "10:20:30.5" gives
// "42/1020305/Userimage". Nil parts become "(null)", so the key itself is never nil.
std::string AsyncImageView::profileImageKey(const Text& photoId, const Text& timeStamp) {
    std::string stamp;
    for (char c : timeStamp.value_or("(null)")) {
        if (c != ' ' && c != ':' && c != '.') stamp += c;
    }
    return photoId.value_or("(null)") + "/" + stamp + "/Userimage";
}

Text AsyncImageView::imageCachePath(const Text& key) {
    if (!key) return std::nullopt;
    const auto path = AsyncImageConnection::imageCachePath() / AsyncImageConnection::cacheFileName(*key);
    if (!platform::FileSystem::exists(path)) return std::nullopt;
    return path.string();
}

void AsyncImageView::getImagefromCache(const ImageKey& URL, int type) { getImagefromCache(URL, type, nullptr); }

void AsyncImageView::getImagefromCache(const ImageKey& URL, int type, LoadedBlock loaded) {
    // Block and type are set before anything can end the load: showPicture posts the block, and
    // imageFailed reads the type from the view. A null block clears an earlier caller's.
    loaded_ = std::move(loaded);
    const Text path = imageCachePath(URL);
    imageTypeDownload_ = type;
    if (path) {
        if (auto cached = ui::Image::withContentsOfFile(*path)) {
            showPicture(path, std::move(cached));
            stopAnimatingLoader();
            return;
        }
        // Cut short by a crash (the cache does not wait for the disk): removed
        // and fetched again, rather than shown blank for good.
        AsyncImageConnection::discardCacheFile(*path);
    }
    AsyncImageLoader::sharedLoader()->loadImageWithURL(URL, type, self(), &AsyncImageView::setImageName);
    // A view that already shows a picture keeps it until the new one arrives.
    if (!showActivityIndicator_ || !URL || image()) return;
    // An indicator left by a failed load is still a subview and is reused.
    if (!activityView_) {
        activityView_ = std::make_shared<ui::ActivityIndicatorView>(
            static_cast<ui::ActivityIndicatorViewStyle>(activityIndicatorStyle_));
        activityView_->setHidesWhenStopped(true);
        const ui::Rect area = bounds();
        activityView_->setCenter(ui::Point{area.midX(), area.midY()});
        activityView_->setAutoresizingMask(kFlexibleMargins);
        addSubview(activityView_);
    }
    activityView_->startAnimating();
}

void AsyncImageView::getProfileImagefromCache(const Text& photoId, int type, const Text& timeStamp,
                                              LoadedBlock loaded) {
    getImagefromCache(profileImageKey(photoId, timeStamp), type, std::move(loaded));
}

void AsyncImageView::setImageName(const Text& path) {
    showPicture(path, path ? ui::Image::withContentsOfFile(*path) : nullptr);
}

void AsyncImageView::showPicture(const Text& path, ui::ImagePtr image) {
    strImageString_ = path;
    setImage(std::move(image));
    if (activityView_) {
        activityView_->stopAnimating();
        activityView_->removeFromSuperview();
        activityView_.reset();
    }
    raiseImageloadedCallback(path);
}

void AsyncImageView::raiseImageloadedCallback(const Text& path) {
    if (!loaded_) return;
    // The task holds its own copies of the block and path and a shared pointer to the view, so a
    // later load that replaces loaded_ does not change it.
    platform::MainLoop::main().post([block = loaded_, view = self(), path] { block(view, path); });
}

void AsyncImageView::stopAnimatingLoader() {
    if (activityView_) activityView_->stopAnimating();
}

// A delivered load no longer counts, as its connection has left the queue; a picture taken
// straight from the disk cache never had one.
ImageKey AsyncImageView::imageURL() const {
    return AsyncImageLoader::sharedLoader()->URLForTarget(this, &AsyncImageView::setImageName);
}

}  // namespace kesto

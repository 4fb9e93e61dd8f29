/*
 * Keeps the app's picture loads in one vector of connections and brings each ended load back to
 * its view. A request is inserted ahead of the waiting connections, and a queue pass then starts
 * some of them. The connections report back by notifications, which the constructor subscribes to;
 * imageLoaded and imageFailed match these to connections by key, update the target views, remove
 * the entries and run the next pass.
 */
#include "model/AsyncImageLoader.h"

#include <algorithm>

#include "model/AsyncImageView.h"
#include "model/ImageMemoryCache.h"
#include "model/LruCacheIndex.h"
#include "platform/Value.h"
#include "platform/ui/Application.h"

namespace kesto {

namespace {

std::shared_ptr<AsyncImageLoader>& loaderSlot() {
    static std::shared_ptr<AsyncImageLoader> loader;
    return loader;
}

// Gives nil alike for a missing userInfo, a missing entry and an entry that is not text.
// imageLoaded reads a nil path as a picture that has no cache file.
Text textEntry(const platform::Notification& notification, const char* key) {
    if (!notification.userInfo) return std::nullopt;
    const platform::Value* value = notification.userInfo->find(key);
    if (!value || !value->isText()) return std::nullopt;
    return *value->asText();
}

}  // namespace

AsyncImageLoader::AsyncImageLoader() : cache(std::make_shared<ImageMemoryCache>()) {
    auto& center = platform::NotificationCenter::defaultCenter();
    observers_.push_back(center.observe(kAsyncImageLoadDidFinish, [this](const platform::Notification& n) { imageLoaded(n); }));
    observers_.push_back(center.observe(kAsyncImageLoadDidFail, [this](const platform::Notification& n) { imageFailed(n); }));
    observers_.push_back(center.observe(platform::ui::kApplicationDidReceiveMemoryWarningNotification,
                                        [this](const platform::Notification&) {
                                            if (cache) cache->removeAllObjects();
                                        }));
}

AsyncImageLoader::~AsyncImageLoader() = default;

std::shared_ptr<AsyncImageLoader> AsyncImageLoader::sharedLoader() {
    auto& loader = loaderSlot();
    if (!loader) loader = std::make_shared<AsyncImageLoader>();
    return loader;
}

void AsyncImageLoader::resetForTests() { loaderSlot().reset(); }

bool AsyncImageLoader::emptyCaches() {
    if (auto& loader = loaderSlot()) {
        // The queue is emptied before the connections are cancelled, so the loop runs over a
        // private list that calls back into the loader cannot change. Cancelling comes before the
        // caches are cleared; otherwise a load still running could store its picture again
        // afterwards.
        auto connections = std::move(loader->connections_);
        loader->connections_.clear();
        for (const auto& connection : connections) connection->cancel();
        if (loader->cache) loader->cache->removeAllObjects();
    }
    return LruCacheIndex::emptyCache();
}

std::string AsyncImageLoader::placeholderImageName(int type) {
    switch (type) {
        case 1:
            return "kesto_contact";
        case 2:
        case 4:
        case 5:
            return "icnbusinessmain";
        case 3:
            return "icngroupdefault";
        case 7:
            return "kesto_homepage_default_image";
        case 8:
            return "kesto_myprofile_default_image";
        default:
            return "";
    }
}

// ---------------------------------------------------------------- queueing

void AsyncImageLoader::loadImageWithURL(const ImageKey& URL, int type, std::shared_ptr<AsyncImageView> target,
                                        AsyncImageAction success, AsyncImageAction failure) {
    auto connection = std::make_shared<AsyncImageConnection>(URL, type, cache, std::move(target), success, failure);
    // Before the first waiting connection: newer requests start first.
    auto waiting = std::find_if(connections_.begin(), connections_.end(),
                                [](const auto& c) { return !c->isLoading(); });
    // With A loading and B waiting, a request C makes the order A, C, B, so the pass below reaches
    // C first. With no waiting connection the search gives the end and C is appended.
    connections_.insert(waiting, std::move(connection));
    updateQueue();
}

void AsyncImageLoader::loadImageWithURL(const ImageKey& URL, int type, std::shared_ptr<AsyncImageView> target,
                                        AsyncImageAction action) {
    loadImageWithURL(URL, type, std::move(target), action, nullptr);
}

void AsyncImageLoader::loadImageWithURL(const ImageKey& URL, int type) {
    // With no view, imageLoaded has nothing to update when the load ends; what stays is the cache
    // file, which a later view of the key can show at once.
    loadImageWithURL(URL, type, nullptr, nullptr, nullptr);
}

void AsyncImageLoader::updateQueue() {
    // Connections already loading are not counted: each pass starts up to
    // concurrentLoads more.
    unsigned count = 0;
    const auto snapshot = connections_;
    for (const auto& connection : snapshot) {
        if (connection->isLoading()) continue;
        // With two connections loading and three waiting, a pass at the default limit tells two to
        // start and leaves the third for a later pass.
        if (count < concurrentLoads) connection->start();
        ++count;
    }
}

// ---------------------------------------------------------------- cancel and look-up

namespace {

// Walks from the back so that an erase shifts only entries already visited. No queue pass follows,
// so a cancel by itself starts no waiting connection; that happens at the next load, finish or
// failure.
template <typename Match>
void cancelMatching(std::vector<std::shared_ptr<AsyncImageConnection>>& connections, Match match, bool remove) {
    for (size_t i = connections.size(); i > 0;) {
        --i;
        if (!match(*connections[i])) continue;
        auto connection = connections[i];
        connection->cancel();
        if (remove) connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace

void AsyncImageLoader::cancelLoadingURL(const ImageKey& URL, const AsyncImageView* target, AsyncImageAction action) {
    cancelMatching(
        connections_,
        [&](const AsyncImageConnection& c) {
            return c.URL() == URL && c.target().get() == target && c.success() == action;
        },
        true);
}

// A null target is compared like any other: it matches the loads that were queued without a view,
// not the loads of every view.
void AsyncImageLoader::cancelLoadingURL(const ImageKey& URL, const AsyncImageView* target) {
    cancelMatching(
        connections_, [&](const AsyncImageConnection& c) { return c.URL() == URL && c.target().get() == target; },
        true);
}

void AsyncImageLoader::cancelLoadingURL(const ImageKey& URL) {
    cancelMatching(connections_, [&](const AsyncImageConnection& c) { return c.URL() == URL; }, true);
}

void AsyncImageLoader::cancelLoadingImagesForTarget(const AsyncImageView* target, AsyncImageAction action) {
    cancelMatching(
        connections_,
        [&](const AsyncImageConnection& c) { return c.target().get() == target && c.success() == action; }, false);
}

void AsyncImageLoader::cancelLoadingImagesForTarget(const AsyncImageView* target) {
    cancelMatching(connections_, [&](const AsyncImageConnection& c) { return c.target().get() == target; }, false);
}

ImageKey AsyncImageLoader::URLForTarget(const AsyncImageView* target, AsyncImageAction action) const {
    for (auto it = connections_.rbegin(); it != connections_.rend(); ++it) {
        if ((*it)->target().get() == target && (*it)->success() == action) return (*it)->URL();
    }
    return std::nullopt;
}

ImageKey AsyncImageLoader::URLForTarget(const AsyncImageView* target) const {
    for (auto it = connections_.rbegin(); it != connections_.rend(); ++it) {
        if ((*it)->target().get() == target) return (*it)->URL();
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- delivery

void AsyncImageLoader::imageLoaded(const platform::Notification& notification) {
    const ImageKey key = textEntry(notification, "URL");
    const Text path = textEntry(notification, "imageCachePath");
    // A picture that could not be written to the disk cache waits in memory.
    platform::ui::ImagePtr picture = (!path && key && cache) ? cache->objectForKey(*key) : nullptr;

    for (size_t i = connections_.size(); i > 0;) {
        --i;
        auto connection = connections_[i];
        if (connection->URL() != key) continue;
        // The same view's earlier loads (of any key) are out of date now.
        for (size_t j = i; j > 0;) {
            --j;
            const auto& earlier = connections_[j];
            if (earlier->target() != connection->target() || earlier->success() != connection->success()) continue;
            earlier->cancel();
            connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(j));
            // Each erase moves this connection down one place: at index 3, dropping the entry at 1
            // leaves it at 2.
            --i;
        }
        connection->cancel();
        if (const auto& target = connection->target()) {
            if (auto action = connection->success()) ((*target).*action)(path);
            // Has to follow the action: setImageName with a nil path clears the view's picture, so
            // the one from memory would be lost if set first.
            if (picture) target->setImage(picture);
        }
        // The calls into the view may have changed the queue, so the position is searched again.
        // If the entry is gone, i is only capped at the vector's size, which keeps the next step
        // down inside it.
        auto place = std::find(connections_.begin(), connections_.end(), connection);
        if (place != connections_.end()) {
            i = static_cast<size_t>(place - connections_.begin());
            connections_.erase(place);
        } else {
            i = std::min(i, connections_.size());
        }
    }
    // The memory copy has done its work once the views of this key are served, so it is dropped
    // here, even when a path was given and it was not used.
    if (key && cache) cache->removeObjectForKey(*key);
    updateQueue();
}

void AsyncImageLoader::imageFailed(const platform::Notification& notification) {
    const ImageKey key = textEntry(notification, "URL");
    // Only the views of the failed key change; a view whose own load of
    // another key goes on keeps what it shows.
    for (size_t i = connections_.size(); i > 0;) {
        --i;
        auto connection = connections_[i];
        // Two nil keys count as equal, so a failure posted without a key ends the connections
        // queued without one.
        if (connection->URL() != key) continue;
        if (const auto& target = connection->target()) {
            target->stopAnimatingLoader();
            // The type comes from the view, not the connection: if the view has since asked for
            // another type, it gets that type's placeholder.
            target->setImage(platform::ui::Image::named(placeholderImageName(target->imageTypeDownload())));
            // The load is over: whoever waits for it hears so, with no path.
            target->raiseImageloadedCallback(std::nullopt);
        }
        connection->cancel();
        auto place = std::find(connections_.begin(), connections_.end(), connection);
        if (place != connections_.end()) {
            i = static_cast<size_t>(place - connections_.begin());
            connections_.erase(place);
        } else {
            i = std::min(i, connections_.size());
        }
    }
    updateQueue();
}

}  // namespace kesto

#pragma once
// The process-wide picture load queue. Each request becomes one connection;
// a newer request is started before older waiting ones, and each pass of the
// queue starts at most `concurrentLoads` (2) waiting connections. Two views
// asking for one key make two connections. The queue hears the connections'
// finish and fail notifications: a finished picture goes to every waiting
// view of its key (a view that asked for a later key drops its earlier
// loads), a failed one gives those views their type's placeholder.
//
// Ownership: sharedLoader() is made on first use on the main loop and kept
// for the process (reset between tests); it holds the connections, which hold
// their target views. Targets are compared by identity in the cancel and
// look-up family. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "model/AsyncImageConnection.h"
#include "platform/NotificationCenter.h"

namespace kesto {

class ImageMemoryCache;

class AsyncImageLoader {
public:
    AsyncImageLoader();
    ~AsyncImageLoader();
    AsyncImageLoader(const AsyncImageLoader&) = delete;
    AsyncImageLoader& operator=(const AsyncImageLoader&) = delete;

    static std::shared_ptr<AsyncImageLoader> sharedLoader();
    static void resetForTests();

    // The name of the placeholder image of an image type ("" for none).
    static std::string placeholderImageName(int imageTypeDownload);

    const std::vector<std::shared_ptr<AsyncImageConnection>>& connections() const { return connections_; }

    unsigned concurrentLoads = 2;
    double loadingTimeout = 60.0;
    std::shared_ptr<ImageMemoryCache> cache;
    bool isP2bUser = false;

    // Queues a load of `URL` for `target`, then runs a queue pass.
    void loadImageWithURL(const ImageKey& URL, int imageTypeDownload, std::shared_ptr<AsyncImageView> target,
                          AsyncImageAction success, AsyncImageAction failure);
    void loadImageWithURL(const ImageKey& URL, int imageTypeDownload, std::shared_ptr<AsyncImageView> target,
                          AsyncImageAction action);
    void loadImageWithURL(const ImageKey& URL, int imageTypeDownload);

    // Starts waiting connections, at most `concurrentLoads` in one pass.
    void updateQueue();

    // Forgets every picture the phone holds: the loads under way are cancelled
    // (none of them stores its picture afterwards), the memory cache and the
    // disk cache are emptied. True when no cached picture is left on the disk.
    static bool emptyCaches();

    // Cancel and remove the matching connections.
    void cancelLoadingURL(const ImageKey& URL, const AsyncImageView* target, AsyncImageAction action);
    void cancelLoadingURL(const ImageKey& URL, const AsyncImageView* target);
    void cancelLoadingURL(const ImageKey& URL);
    // Cancel only: the connections stay in the queue until a finish or failure
    // of their key is delivered.
    // Nothing in the app calls them.
    void cancelLoadingImagesForTarget(const AsyncImageView* target, AsyncImageAction action);
    void cancelLoadingImagesForTarget(const AsyncImageView* target);
    // The key of the last queued connection of the target (and action), or nil.
    ImageKey URLForTarget(const AsyncImageView* target, AsyncImageAction action) const;
    ImageKey URLForTarget(const AsyncImageView* target) const;

    // Delivery of the connections' notifications.
    void imageLoaded(const platform::Notification& notification);
    void imageFailed(const platform::Notification& notification);

private:
    std::vector<std::shared_ptr<AsyncImageConnection>> connections_;
    // Last, so that the queue stops hearing before anything else of it goes.
    std::vector<platform::NotificationCenter::Subscription> observers_;
};

}  // namespace kesto

#pragma once
// One picture load of the queue: an HTTPS POST to the image service over the
// app's URL transport (answered with the app's certificate-pin check), the
// Base64 picture decoded on a background executor, a PNG copy written to the
// disk cache under its byte budget, and a finish or fail notification
// ("AsyncImageLoadDidFinish" / "AsyncImageLoadDidFail", the target view as
// sender) that the loader turns into the picture or a placeholder.
//
// Ownership and threads: the loader's queue holds connections (shared); a
// running URL exchange and a running decode keep their connection alive. The
// target view is held strongly until the load ends. Everything runs on the
// main loop except processDataInBackground, which runs on the shared
// background executor under one lock for all connections (decodes never
// overlap) and hands its result back with a blocking hop to the main loop.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Types.h"
#include "platform/UrlLoading.h"
#include "platform/ui/Image.h"

namespace platform {
class MainLoop;
}

namespace kesto {

class AsyncImageView;
class ImageMemoryCache;

// The key of a picture: the text of its key URL (nil: no key). Its first
// "/"-separated component is the picture's id on the image service.
using ImageKey = Text;

// What is sent to the target when a load ends: the file path of the cached
// picture (nil when none was written) and the key.
using AsyncImageAction = void (AsyncImageView::*)(const Text& path);

inline constexpr const char* kAsyncImageLoadDidFinish = "AsyncImageLoadDidFinish";
inline constexpr const char* kAsyncImageLoadDidFail = "AsyncImageLoadDidFail";
inline constexpr const char* kAsyncImageErrorDomain = "AsyncImageLoader";

class AsyncImageConnection : public std::enable_shared_from_this<AsyncImageConnection> {
public:
    // The most the cache folder may hold, and the largest picture it stores.
    static constexpr uint64_t kCacheBudget = 5242880;
    // A decoded picture may have at most this many pixels.
    static constexpr uint64_t kMaxPixelCount = 4096ull * 4096ull;

    AsyncImageConnection(ImageKey URL, int imageTypeDownload, std::shared_ptr<ImageMemoryCache> cache,
                         std::shared_ptr<AsyncImageView> target, AsyncImageAction success,
                         AsyncImageAction failure);
    ~AsyncImageConnection();
    AsyncImageConnection(const AsyncImageConnection&) = delete;
    AsyncImageConnection& operator=(const AsyncImageConnection&) = delete;

    const ImageKey& URL() const { return URL_; }
    int imageTypeDownload() const { return imageTypeDownload_; }
    const std::shared_ptr<AsyncImageView>& target() const { return target_; }
    AsyncImageAction success() const { return success_; }
    AsyncImageAction failure() const { return failure_; }
    bool isLoading() const { return loading_; }
    bool isCancelled() const { return cancelled_; }
    // YES when the memory cache holds the key's picture.
    // Nothing in the app calls it.
    bool isInCache() const;

    // Sends the request, unless this connection already runs. A load that can
    // send nothing (no key, an id of 0, a type no request exists for, no
    // transport) fails on the next turn of the main loop.
    void start();
    // Stops the URL exchange and marks the connection cancelled; a decode
    // already running finds the mark and ends without a picture.
    void cancel();

    // Main loop: writes the cache file and posts the finish notification.
    void cacheImage(const platform::ui::ImagePtr& image);
    // Main loop: posts the fail notification.
    void loadFailedWithError(const std::optional<platform::UrlError>& error);
    // Background: reads the reply, decodes the picture and hands the result
    // to the main loop (waiting until it was handled).
    void processDataInBackground(const Bytes& data);
    // The "Invalid image data" error, handed to loadFailedWithError on the
    // main loop (waiting until it was handled).
    void downloadError();

    // Writes the picture as a PNG file of this key into the cache folder,
    // evicting the oldest files first when the budget would be reached. The
    // file's path, or nil when nothing was written.
    Text saveImageTocacheDirectory(const platform::ui::ImagePtr& image);
    // Deletes the oldest indexed files until the folder, with `incoming` bytes
    // about to be added, is below the budget; never touches `keep`.
    static void deleteImageFromCacheDirectory(uint64_t incoming = 0, const std::string& keep = "");
    // Removes a cache file that does not read as a picture (cut short by a
    // crash: the cache does not wait for the disk) from the folder and the
    // index, so the picture is fetched again instead of showing blank for good.
    static void discardCacheFile(const std::string& path);
    // Whether `name` is a cache file's name (the cache's own files, not others
    // that share the folder).
    static bool isCacheFileName(std::string_view name);
    // The cache folder.
    static std::filesystem::path imageCachePath();
    // The cache file of a key: its text with every "/" turned into "_", ".png".
    static std::string cacheFileName(const std::string& key);
    // The picture's id: the first "/"-separated component of the key ("" when
    // there is none).
    static std::string pictureId(const std::string& key);
    // The Base64 picture text of a reply for a load of this type, or nil when
    // the reply carries none worth decoding (every miss is a failure).
    static Text pictureTextOfReply(const Bytes& data, int imageTypeDownload);
    // The request of a load, or nullopt when a load of this key and type sends
    // nothing.
    static std::optional<platform::UrlRequest> requestFor(const ImageKey& key, int imageTypeDownload,
                                                          double timeoutSeconds);

    // The app's display name ("CFBundleDisplayName"), sent as the requests' "User-Agent".
    static std::string getAppName();

private:
    class Delegate;
    friend class Delegate;

    void failLater();
    void receivedResponse(uint64_t exchange);
    void receivedData(uint64_t exchange, const std::vector<uint8_t>& bytes);
    void finished(uint64_t exchange);
    void failed(uint64_t exchange, const platform::UrlError& error);
    // Runs `task` on the main loop and waits for it (inline on the main loop).
    void onMainAndWait(const std::function<void()>& task);

    ImageKey URL_;
    int imageTypeDownload_ = 0;
    std::shared_ptr<ImageMemoryCache> cache_;
    std::shared_ptr<AsyncImageView> target_;
    AsyncImageAction success_ = nullptr;
    AsyncImageAction failure_ = nullptr;
    std::shared_ptr<platform::UrlTask> connection_;
    Bytes data_;
    uint64_t exchange_ = 0;
    std::shared_ptr<platform::MainLoop> mainLoop_;  // where the decode hands back its result
    std::atomic<bool> loading_{false};
    std::atomic<bool> cancelled_{false};
    // Declared, nothing reads them.
    [[maybe_unused]] Text strImagePath_;
    [[maybe_unused]] std::shared_ptr<void> c_;
};

}  // namespace kesto

#include "model/AsyncImageConnection.h"

#include <algorithm>
#include <mutex>

#include "backend/road/ReplyCodes.h"
#include "backend/road/ConnectionUtility.h"
#include "backend/road/DeletionHold.h"
#include "foundation/ReplyText.h"
#include "backend/road/ServerTrustPolicy.h"
#include "backend/Utils/JsonTemplate.h"
#include "backend/Utils/ServiceRequest.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/SessionValues.h"
#include "model/AsyncImageLoader.h"
#include "model/ImageMemoryCache.h"
#include "model/LruCacheIndex.h"
#include "platform/BackgroundExecutor.h"
#include "platform/FileSystem.h"
#include "platform/ImageCodec.h"
#include "platform/Json.h"
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/Resources.h"
#include "platform/ThreadSafety.h"
#include "platform/Value.h"

namespace kesto {

using platform::Value;

namespace {

// The largest picture file taken (8 MiB): above the whole picture cache
// (5 MB), below the transport's limit on a whole reply.
constexpr size_t kMaxPictureBytes = 8u * 1024u * 1024u;

// Held for the whole of a decode, hand-back included, so decodes never run
// side by side; it guards no data. The main loop never takes it.
platform::CallSerialiser& decodeOneAtATime() {
    static platform::CallSerialiser lock;
    return lock;
}

bool isPhotoType(int type) { return type == 1 || type == 3 || type == 7 || type == 8; }

Value errorValue(const platform::UrlError& error, const std::string& domain) {
    return Value::object({{"domain", Value(domain)},
                          {"code", Value(static_cast<int64_t>(error.code))},
                          {"description", Value(error.description)}});
}

platform::UrlError invalidImageDataError() { return platform::UrlError{0, "Invalid image data"}; }

}  // namespace

// Forwards the transport's callbacks to the connection, tagged with the
// exchange they belong to; holding the connection keeps it alive while its
// request runs.
class AsyncImageConnection::Delegate final : public platform::UrlDelegate {
public:
    Delegate(std::shared_ptr<AsyncImageConnection> connection, uint64_t exchange)
        : connection_(std::move(connection)), exchange_(exchange) {}

    void didReceiveResponse(const platform::UrlResponse&) override { connection_->receivedResponse(exchange_); }
    void didReceiveData(const std::vector<uint8_t>& bytes) override { connection_->receivedData(exchange_, bytes); }
    platform::TrustDisposition didReceiveTrustChallenge(const platform::TrustChallenge& challenge) override {
        return ServerTrustPolicy::answerForPictureLoader(challenge);
    }
    void didFinishLoading() override { connection_->finished(exchange_); }
    void didFailWithError(const platform::UrlError& error) override { connection_->failed(exchange_, error); }

private:
    std::shared_ptr<AsyncImageConnection> connection_;
    uint64_t exchange_;
};

AsyncImageConnection::AsyncImageConnection(ImageKey URL, int imageTypeDownload,
                                           std::shared_ptr<ImageMemoryCache> cache,
                                           std::shared_ptr<AsyncImageView> target, AsyncImageAction success,
                                           AsyncImageAction failure)
    : URL_(std::move(URL)),
      imageTypeDownload_(imageTypeDownload),
      cache_(std::move(cache)),
      target_(std::move(target)),
      success_(success),
      failure_(failure) {}

AsyncImageConnection::~AsyncImageConnection() {
    if (connection_) connection_->cancel();
}

std::string AsyncImageConnection::getAppName() { return platform::Resources::main().displayName(); }

bool AsyncImageConnection::isInCache() const { return cache_ && URL_ && cache_->objectForKey(*URL_); }

// ---------------------------------------------------------------- keys and requests

std::string AsyncImageConnection::pictureId(const std::string& key) { return key.substr(0, key.find('/')); }

std::string AsyncImageConnection::cacheFileName(const std::string& key) {
    std::string name = key;
    std::replace(name.begin(), name.end(), '/', '_');
    return name + ".png";
}

std::filesystem::path AsyncImageConnection::imageCachePath() { return LruCacheIndex::folder(); }

std::optional<platform::UrlRequest> AsyncImageConnection::requestFor(const ImageKey& key, int type,
                                                                     double timeoutSeconds) {
    if (!key) return std::nullopt;
    const std::string id = pictureId(*key);
    if (Value::intValueOfText(id) == 0 || type < 1 || type > 8 || type == 4 || type == 5) return std::nullopt;

    std::string url;
    std::string body;
    if (isPhotoType(type)) {
        url = Utils::getP2PBaseURL() + "SplitBillGroup/fetchRequestedImage";
        body = Utils::fillJsonTemplate(R"({"tokenID":"%@","photoId":"%@"})", {Utils::getTokenID(), id});
    } else {
        url = Utils::getP2BBaseURL() + (type == 2 ? "saleUnit/v1/image" : "loyalty/image");
        body = Utils::fillJsonTemplate(R"({"tokenID":"%@","logoId":"%@"})", {Utils::getTokenID(), id});
    }
    platform::UrlRequest request;
    request.url = url;
    request.method = "POST";
    request.timeoutSeconds = timeoutSeconds;
    request.setValue(getAppName(), "User-Agent");
    request.setValue(std::to_string(body.size()), "Content-Length");
    request.setValue("application/json", "Content-Type");
    request.body.assign(body.begin(), body.end());
    return request;
}

// ---------------------------------------------------------------- running

void AsyncImageConnection::start() {
    if (loading_ && !cancelled_) return;
    loading_ = true;
    cancelled_ = false;
    auto request = requestFor(URL_, imageTypeDownload_, AsyncImageLoader::sharedLoader()->loadingTimeout);
    auto transport = ConnectionUtility::transport();
    // The request carries her session token: while her deletion is under way
    // the picture fails as one that could not be fetched.
    if (!request || !transport || DeletionHold::holdsBack(DeletionHold::Traffic::anyOther)) {
        failLater();
        return;
    }
    const uint64_t exchange = ++exchange_;
    auto task = transport->start(*request, std::make_shared<Delegate>(shared_from_this(), exchange));
    if (!task) {
        failLater();
        return;
    }
    // A transport may already have failed the exchange on this turn.
    if (exchange == exchange_) connection_ = std::move(task);
}

void AsyncImageConnection::failLater() {
    // Never inside the queue pass that started the load: the failure walks and
    // changes the queue.
    const uint64_t exchange = ++exchange_;
    platform::MainLoop::main().post([self = shared_from_this(), exchange] {
        if (self->exchange_ == exchange) self->loadFailedWithError(invalidImageDataError());
    });
}

void AsyncImageConnection::cancel() {
    cancelled_ = true;
    ++exchange_;  // whatever is still queued for the running exchange is ignored
    data_.clear();
    if (auto connection = std::move(connection_)) connection->cancel();
}

void AsyncImageConnection::receivedResponse(uint64_t exchange) {
    if (exchange == exchange_) data_.clear();
}

void AsyncImageConnection::receivedData(uint64_t exchange, const std::vector<uint8_t>& bytes) {
    if (exchange == exchange_) data_.insert(data_.end(), bytes.begin(), bytes.end());
}

void AsyncImageConnection::finished(uint64_t exchange) {
    if (exchange != exchange_) return;
    connection_.reset();
    Bytes data = std::move(data_);
    data_.clear();
    mainLoop_ = platform::MainLoop::mainShared();
    platform::BackgroundExecutor::shared()->async([self = shared_from_this(), data = std::move(data)] {
        std::lock_guard lock(decodeOneAtATime());
        self->processDataInBackground(data);
    });
}

void AsyncImageConnection::failed(uint64_t exchange, const platform::UrlError& error) {
    if (exchange != exchange_) return;
    connection_.reset();
    data_.clear();
    loadFailedWithError(error);
}

// ---------------------------------------------------------------- decoding

Text AsyncImageConnection::pictureTextOfReply(const Bytes& data, int type) {
    auto parsed = platform::Json::read(data);
    if (!parsed.ok()) return std::nullopt;
    const Value& reply = *parsed.value;
    if (isPhotoType(type)) {
        std::string text = ReplyText::described.textOrEmpty(reply, "requestedImage");
        if (text.empty() || text == "<null>" || text == "\n" || text == "Base64" || text.size() < 30)
            return std::nullopt;
        return text;
    }
    if (type == 2) {
        try {
            auto info = reply.get("responseInfo");
            if (platform::intValue(info ? info->get("responseCode") : std::nullopt) != ReplyCode::success) return std::nullopt;
        } catch (const platform::UnrecognisedSelector&) {
            return std::nullopt;  // a code of a kind that has no number
        }
        const Value* result = reply.find("result");
        if (!result || !result->isObject()) return std::nullopt;
        std::string text = ReplyText::described.textOrEmpty(*result, "logo");
        if (text.size() < 31) return std::nullopt;
        return text;
    }
    return std::nullopt;
}

void AsyncImageConnection::processDataInBackground(const Bytes& data) {
    if (cancelled_) {
        downloadError();
        return;
    }
    platform::ui::ImagePtr image;
    auto text = pictureTextOfReply(data, imageTypeDownload_);
    // A picture whose bytes would pass the cap is refused before its text is
    // decoded at all; one within it is refused by its pixel count before any
    // pixel memory is taken.
    if (text && text->size() / 4 * 3 > kMaxPictureBytes) text.reset();
    if (text) {
        if (auto bytes = TFLEncodeDecode::decodeBase64WithString(text)) {
            if (auto pixels = platform::ImageCodec::decode(*bytes, kMaxPixelCount))
                image = platform::ui::Image::withPixels(pixels->width, pixels->height, std::move(pixels->rgba));
        }
    }
    if (!image) {
        downloadError();
        return;
    }
    onMainAndWait([&] { cacheImage(image); });
}

void AsyncImageConnection::downloadError() {
    onMainAndWait([&] { loadFailedWithError(invalidImageDataError()); });
}

void AsyncImageConnection::onMainAndWait(const std::function<void()>& task) {
    auto loop = mainLoop_ ? mainLoop_ : platform::MainLoop::mainShared();
    loop->invokeAndWait(task);
}

// ---------------------------------------------------------------- ending

void AsyncImageConnection::cacheImage(const platform::ui::ImagePtr& image) {
    if (cancelled_) {
        loading_ = false;
        cancelled_ = false;
        return;
    }
    if (!image || !URL_) return;
    const Text path = saveImageTocacheDirectory(image);
    // A picture that could not be stored still reaches its views.
    if (!path && cache_) cache_->setObject(image, *URL_);
    Value info = Value::object({{"URL", Value(*URL_)}});
    if (path) info.set("imageCachePath", Value(*path));
    platform::NotificationCenter::defaultCenter().post(kAsyncImageLoadDidFinish, target_.get(),
                                                       std::make_shared<const Value>(std::move(info)));
}

void AsyncImageConnection::loadFailedWithError(const std::optional<platform::UrlError>& error) {
    loading_ = false;
    cancelled_ = false;
    Value info = Value::object();
    if (URL_) info.set("URL", Value(*URL_));
    if (error) info.set("error", errorValue(*error, kAsyncImageErrorDomain));
    platform::NotificationCenter::defaultCenter().post(kAsyncImageLoadDidFail, target_.get(),
                                                       std::make_shared<const Value>(std::move(info)));
}

// ---------------------------------------------------------------- the disk cache

namespace {
// Drops the index entries of `path` and their bytes from the count.
void forgetIndexEntries(LruCacheIndex& index, const std::string& path) {
    const auto files = index.arrCacheFile();
    for (const auto& entry : files) {
        if (entry->strFilename != path) continue;
        index.removeCacheFile(entry);
        index.setFileSize(index.fileSize() - std::min(index.fileSize(), entry->fileSizeofFile));
    }
}
}  // namespace

void AsyncImageConnection::discardCacheFile(const std::string& path) {
    platform::FileSystem::removeItem(path);
    if (auto index = LruCacheIndex::shared()) forgetIndexEntries(*index, path);
}

bool AsyncImageConnection::isCacheFileName(std::string_view name) {
    return name.size() > 4 && name.substr(name.size() - 4) == ".png";
}

Text AsyncImageConnection::saveImageTocacheDirectory(const platform::ui::ImagePtr& image) {
    auto index = LruCacheIndex::shared();
    if (!index || !image || !URL_) return std::nullopt;
    auto png = platform::ImageCodec::encodePng(image->pixelWidth(), image->pixelHeight(), image->pixels());
    if (!png || png->size() > kCacheBudget) return std::nullopt;

    const auto folder = imageCachePath();
    const std::string path = (folder / cacheFileName(*URL_)).string();
    deleteImageFromCacheDirectory(png->size(), path);

    if (!platform::FileSystem::createDirectories(folder)) return std::nullopt;
    // A failed write leaves any earlier file of the key whole and the index
    // as it was: only bytes on disk are counted. The write does not wait for
    // the disk: a file a crash leaves short is fetched again when it is read.
    if (!platform::FileSystem::replaceWithoutSync(folder / cacheFileName(*URL_), *png)) return std::nullopt;

    // The key's earlier file, if any, was just replaced.
    forgetIndexEntries(*index, path);
    auto entry = std::make_shared<LruCacheBO>();
    entry->strFilename = path;
    entry->fileSizeofFile = png->size();
    if (auto attributes = platform::FileSystem::attributes(path)) {
        entry->dateCreated = attributes->modificationDate;
        entry->fileSizeofFile = attributes->size;
    }
    index->setFileSize(index->fileSize() + entry->fileSizeofFile);
    index->addCacheFile(std::move(entry));
    return path;
}

void AsyncImageConnection::deleteImageFromCacheDirectory(uint64_t incoming, const std::string& keep) {
    auto index = LruCacheIndex::shared();
    if (!index) return;
    // The file being replaced goes away by the write itself.
    uint64_t replaced = 0;
    for (const auto& entry : index->arrCacheFile())
        if (entry->strFilename == keep) replaced += entry->fileSizeofFile;
    auto overBudget = [&] {
        const uint64_t total = index->fileSize() + incoming;
        return (total > replaced ? total - replaced : 0) >= kCacheBudget;
    };
    if (!overBudget()) return;

    auto sorted = index->arrCacheFile();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a->dateCreated < b->dateCreated; });
    for (const auto& entry : sorted) {
        if (!overBudget()) break;
        if (entry->strFilename == keep) continue;
        // A file that cannot be deleted stays indexed and counted.
        if (!platform::FileSystem::removeItem(entry->strFilename)) continue;
        index->removeCacheFile(entry);
        index->setFileSize(index->fileSize() - std::min(index->fileSize(), entry->fileSizeofFile));
    }
}

}  // namespace kesto

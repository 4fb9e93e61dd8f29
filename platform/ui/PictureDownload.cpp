/*
 * Runs one picture load from request to answer. start() makes a Load, which is both the task
 * handed to the caller and the receiver of the transport's callbacks through LoadDelegate. Bytes
 * gather in receivedData(), finished() sends them to be decoded, and failures, oversized bodies
 * and decoded pictures alike end in answer(), where finished_ and cancelled_ decide whether the
 * completion runs.
 */
#include "platform/ui/PictureDownload.h"

#include <atomic>
#include <utility>
#include <vector>

#include "platform/BackgroundExecutor.h"
#include "platform/MainLoop.h"

namespace platform::ui {

namespace {

// One load: the transport's task, the bytes gathered on the main loop and
// whether the caller has cancelled. Main loop only, except `cancelled`, which
// the posted answer reads back on the main loop too (atomic for safety).
class Load final : public UrlTask, public std::enable_shared_from_this<Load> {
public:
    explicit Load(PictureDownload::Completion completion) : completion_(std::move(completion)) {}

    void cancel() override {
        cancelled_ = true;
        completion_ = nullptr;
        // Moving the task out empties task_ before the call, so a callback made from within
        // cancel() finds no task here to cancel again.
        if (auto task = std::move(task_)) task->cancel();
    }
    bool isCancelled() const { return cancelled_; }

    void setTask(std::shared_ptr<UrlTask> task) {
        // The transport may answer or fail inside its start(), before this runs; a load already
        // answered keeps no task.
        if (!cancelled_ && !finished_) task_ = std::move(task);
    }

    void received(const UrlResponse& response) {
        ok_ = response.statusCode >= 200 && response.statusCode < 300;
        bytes_.clear();
    }
    void receivedData(const std::vector<uint8_t>& data) {
        if (tooLarge_) return;
        // Checked before appending, so bytes_ stays within the limit: a total of exactly 8388608
        // bytes passes and one more ends the load.
        if (bytes_.size() + data.size() > PictureDownload::kMaxBytes) {
            tooLarge_ = true;
            bytes_.clear();
            bytes_.shrink_to_fit();
            if (auto task = std::move(task_)) task->cancel();
            answer(nullptr);
            return;
        }
        bytes_.insert(bytes_.end(), data.begin(), data.end());
    }
    void finished() {
        task_.reset();
        if (!ok_ || tooLarge_ || bytes_.empty()) {
            answer(nullptr);
            return;
        }
        // The bytes move to the picture thread; the answer comes back by post.
        auto picture = std::make_shared<ImagePtr>();
        // The second closure holds this load until the answer is posted. finished_ is still false
        // meanwhile, so a cancel during decoding makes answer() drop the picture.
        BackgroundExecutor::shared()->runThenPost(
            [picture, bytes = std::move(bytes_)] { *picture = Image::withData(bytes); },
            [self = shared_from_this(), picture] { self->answer(*picture); });
        bytes_.clear();
    }
    void failed() {
        task_.reset();
        answer(nullptr);
    }
    // Main loop: the one answer, unless cancelled or already given.
    void answer(ImagePtr picture) {
        if (finished_ || cancelled_) return;
        finished_ = true;
        // The completion is moved out and finished_ set before the call, so a cancel() made from
        // inside it cannot destroy the running function.
        auto completion = std::move(completion_);
        completion_ = nullptr;
        if (completion) completion(std::move(picture));
    }

private:
    PictureDownload::Completion completion_;
    std::shared_ptr<UrlTask> task_;
    std::vector<uint8_t> bytes_;
    bool ok_ = false;
    bool tooLarge_ = false;
    bool finished_ = false;
    std::atomic<bool> cancelled_{false};
};

class LoadDelegate final : public UrlDelegate {
public:
    explicit LoadDelegate(std::shared_ptr<Load> load) : load_(std::move(load)) {}
    void didReceiveResponse(const UrlResponse& response) override { load_->received(response); }
    void didReceiveData(const std::vector<uint8_t>& data) override { load_->receivedData(data); }
    void didFinishLoading() override { load_->finished(); }
    void didFailWithError(const UrlError&) override { load_->failed(); }

private:
    std::shared_ptr<Load> load_;
};

}  // namespace

std::shared_ptr<UrlTask> PictureDownload::start(const std::shared_ptr<UrlTransport>& transport, const std::string& url,
                                                Completion completion, double timeoutSeconds) {
    auto load = std::make_shared<Load>(std::move(completion));
    if (!transport || url.empty()) {
        // Posted rather than called, so the caller has the returned task before the answer arrives
        // and can still cancel.
        MainLoop::main().post([load] { load->answer(nullptr); });
        return load;
    }
    UrlRequest request;
    request.url = url;
    request.method = "GET";
    request.timeoutSeconds = timeoutSeconds;
    load->setTask(transport->start(request, std::make_shared<LoadDelegate>(load)));
    return load;
}

}  // namespace platform::ui

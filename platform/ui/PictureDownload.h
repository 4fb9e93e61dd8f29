#pragma once
// A picture fetched by its address, as a screen asks for the bytes at a URL
// and makes a picture of them, without holding up the main loop: the bytes
// come through the platform's URL transport (its callbacks on the main loop),
// the picture is made of them on the shared background executor (the picture
// thread), and the picture (nil when the address gave none: a failure, an
// answer other than 2xx, more than kMaxBytes, bytes that are no picture)
// reaches the completion on the main loop, once.
//
// Ownership and threads: the returned task keeps nothing alive; the transport
// holds the load while its request runs and the background work holds the
// bytes and the completion until the answer is posted. Start and cancel on
// the main loop; only the decoding runs off it, on its own copy of the bytes,
// and hands its result back by posting. After cancel() no completion runs.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/UrlLoading.h"
#include "platform/ui/Image.h"

namespace platform::ui {

class PictureDownload {
public:
    using Completion = std::function<void(ImagePtr picture)>;

    // The most bytes a picture may arrive in; a larger answer is cut off and
    // gives no picture.
    static constexpr size_t kMaxBytes = 8u * 1024u * 1024u;

    // Starts fetching `url` with a GET through `transport`. Without a
    // transport, or for an empty address, the completion gets nil on a later
    // turn of the main loop.
    static std::shared_ptr<UrlTask> start(const std::shared_ptr<UrlTransport>& transport, const std::string& url,
                                          Completion completion, double timeoutSeconds = 60.0);
};

}  // namespace platform::ui

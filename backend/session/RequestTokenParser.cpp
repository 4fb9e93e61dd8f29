#include "backend/session/RequestTokenParser.h"

#include "foundation/ReplyText.h"
#include "backend/session/SessionHost.h"
#include "platform/Format.h"

namespace kesto {

int32_t RequestTokenParser::parseJSONResponse(const Text& body) {
    // A raise leaves statusCode as it was.
    return readCodeForm(body, [&](const Reply& reply) {
        tokenID_ = ReplyText::parsers.text(field(reply, "tokenID"));
        appDownloadURL_ = ReplyText::parsers.text(field(reply, "appDownloadUrl"));
        if (auto newVersion = field(reply, "isNewVersionAvailable")) {
            // Only the text "true" asks for an update; a JSON true reads "1".
            if (auto host = SessionHost::shared())
                host->setIsAppNewDownload(platform::format("%@", newVersion) == "true");
        }
        statusCode_ = intNullSafe(field(reply, "errorCode"));
        return statusCode_;
    });
}

}  // namespace kesto

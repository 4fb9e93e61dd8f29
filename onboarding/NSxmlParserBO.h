#pragma once
// One entry of the tutorial feed: its titles and texts in English and
// Norwegian, a link and the name of a picture shipped with the app. Every
// field is empty until the matching element has been read. A plain value.

#include <string>

namespace kesto {

struct NSxmlParserBO {
    std::string strTitleEN;
    std::string strTitleNO;
    std::string strLink;
    std::string strEncodedEN;
    std::string strEncodedNO;
    std::string strImage;

    bool operator==(const NSxmlParserBO&) const = default;
};

}  // namespace kesto

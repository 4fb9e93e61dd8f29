#pragma once
// The tutorial feed reader: an event-driven reader (expat) that turns the feed
// text into its entries ("feed" holding "entry" elements, each with
// "titleEN", "titleNO", "link", "content:encodedEN", "content:encodedNO" and
// "image", names compared whole and case-sensitively, without namespace
// processing) and reports either the list or the parse error to its callback.
// It does no networking and no language choice.
//
// The callback is not owned (a weak reference); its two operations are
// optional, so a callback hears only what it implements. Reading runs at once
// on the calling thread (the main thread in the app) and reports before it
// returns; the reader never throws to its caller.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "onboarding/NSxmlParserBO.h"

namespace kesto {

// The parse error the platform's XML reader reports: its message and the
// line and column where reading stopped.
struct XmlParseError {
    std::string message;
    long line = 0;
    long column = 0;
};

// The reader's callback; both operations are optional (empty by default).
class NSXmlParser_delegate {
public:
    virtual ~NSXmlParser_delegate() = default;
    // The entries at the end of the document; nullopt when the text held no
    // "feed" element, so no list was ever made.
    virtual void parsingFinishWithDataArray(const std::optional<std::vector<NSxmlParserBO>>& /*entries*/) {}
    virtual void parsingWithError(const XmlParseError& /*error*/) {}
};

class NSXmlParser {
public:
    std::shared_ptr<NSXmlParser_delegate> callBackParsing() const { return callBackParsing_.lock(); }
    void setCallBackParsing(std::weak_ptr<NSXmlParser_delegate> callBack) { callBackParsing_ = std::move(callBack); }

    // Reads `text` (UTF-8) and reports to the callback before returning.
    void initParserWithResponseString(std::string_view text);

    // What the last reading kept (for the callback's own use).
    const std::optional<std::vector<NSxmlParserBO>>& arrValues() const { return arrValues_; }

private:
    struct Events;
    void startElement(std::string_view name);
    void foundCharacters(std::string_view text);
    void endElement(std::string_view name);

    std::weak_ptr<NSXmlParser_delegate> callBackParsing_;
    std::optional<std::string> parserElement_;
    std::optional<std::vector<NSxmlParserBO>> arrValues_;
    NSxmlParserBO objNsxml_;
};

// Trims white space and line breaks (Unicode's, not only ASCII's) from both
// ends of UTF-8 text.
std::string trimWhitespaceAndNewlines(std::string_view text);

}  // namespace kesto

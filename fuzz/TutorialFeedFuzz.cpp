// The tutorial feed reader (a feed file that may be damaged). Properties:
// every text gets exactly one report, a list or an error; no field starts or
// ends with white space; and the entries read, written back as a feed, read
// again as the same entries (what the walkthrough shows survives a trip).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "onboarding/NSXmlParser.h"

namespace {

struct Reports : kesto::NSXmlParser_delegate {
    int count = 0;
    std::optional<std::vector<kesto::NSxmlParserBO>> entries;
    bool failed = false;
    void parsingFinishWithDataArray(const std::optional<std::vector<kesto::NSxmlParserBO>>& e) override {
        ++count;
        entries = e;
    }
    void parsingWithError(const kesto::XmlParseError&) override {
        ++count;
        failed = true;
    }
};

std::shared_ptr<Reports> read(const std::string& text) {
    auto reports = std::make_shared<Reports>();
    kesto::NSXmlParser parser;
    parser.setCallBackParsing(reports);
    parser.initParserWithResponseString(text);
    return reports;
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string feedOf(const std::vector<kesto::NSxmlParserBO>& entries) {
    std::string out = "<feed>";
    for (const auto& e : entries) {
        out += "<entry><titleEN>" + escaped(e.strTitleEN) + "</titleEN><titleNO>" + escaped(e.strTitleNO) +
               "</titleNO><link>" + escaped(e.strLink) + "</link><content:encodedEN>" + escaped(e.strEncodedEN) +
               "</content:encodedEN><content:encodedNO>" + escaped(e.strEncodedNO) + "</content:encodedNO><image>" +
               escaped(e.strImage) + "</image></entry>";
    }
    return out + "</feed>";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto reports = read(kesto::fuzz::text(data, size));
    kesto::fuzz::check(reports->count == 1, "exactly one report");
    if (reports->failed || !reports->entries) return 0;
    for (const auto& e : *reports->entries) {
        for (const std::string* field : {&e.strTitleEN, &e.strTitleNO, &e.strLink, &e.strEncodedEN, &e.strEncodedNO,
                                         &e.strImage}) {
            kesto::fuzz::check(kesto::trimWhitespaceAndNewlines(*field) == *field, "fields are trimmed", *field);
        }
    }
    const std::string written = feedOf(*reports->entries);
    const auto again = read(written);
    kesto::fuzz::check(!again->failed && again->entries, "a written feed reads", written);
    kesto::fuzz::check(*again->entries == *reports->entries, "entries survive a trip", written);
    return 0;
}

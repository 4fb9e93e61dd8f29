// The tutorial feed reader (a feed file that may be damaged). Properties:
// every text gets exactly one report, a list or an error; no field starts or
// ends with white space; and the entries read, written back as a feed, read
// again as the same entries (what the walkthrough shows survives a trip), but
// for the white space beside an escaped character: the reader trims each piece
// of text it is delivered, and the written feed is delivered in pieces cut at
// each "&amp;", "&lt;" and "&gt;".
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// A field as it reads once written back: each piece between escaped
// characters trimmed, as the reader trims each piece it is delivered.
std::string afterTrip(const std::string& field) {
    std::string out;
    size_t start = 0;
    for (size_t i = 0; i <= field.size(); ++i) {
        if (i < field.size() && field[i] != '&' && field[i] != '<' && field[i] != '>') continue;
        out += kesto::trimWhitespaceAndNewlines(std::string_view(field).substr(start, i - start));
        if (i < field.size()) out += field[i];
        start = i + 1;
    }
    return out;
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
    auto expected = *reports->entries;
    for (auto& e : expected) {
        for (std::string* field : {&e.strTitleEN, &e.strTitleNO, &e.strLink, &e.strEncodedEN, &e.strEncodedNO,
                                   &e.strImage})
            *field = afterTrip(*field);
    }
    kesto::fuzz::check(*again->entries == expected, "entries survive a trip", written);
    return 0;
}

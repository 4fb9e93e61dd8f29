#include "onboarding/NSXmlParser.h"

#include <expat.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace kesto {

namespace {

bool isWhitespaceOrNewline(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point starting at `at` and its length; a byte that starts no valid
// sequence counts as one character that is not white space.
std::pair<char32_t, size_t> decodeAt(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) return {0xFFFD, 1};
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return {0xFFFD, 1};
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    return {c, length};
}

// Where the character ending just before `end` starts.
size_t previousStart(std::string_view text, size_t end) {
    size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    // Only a complete sequence ending exactly at `end` counts as one character.
    if (decodeAt(text, start).second != end - start) return end - 1;
    return start;
}

}  // namespace

std::string trimWhitespaceAndNewlines(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size()) {
        const auto [c, length] = decodeAt(text, begin);
        if (!isWhitespaceOrNewline(c)) break;
        begin += length;
    }
    size_t end = text.size();
    while (end > begin) {
        const size_t start = previousStart(text, end);
        if (!isWhitespaceOrNewline(decodeAt(text, start).first)) break;
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

// The expat callbacks, forwarding to the reader.
// The phone's parser hands a run of text between two tags over as one piece
// (an entity or character reference as a piece of its own); expat delivers a
// run line by line, so the lines are gathered here and handed over whole.
struct NSXmlParser::Events {
    NSXmlParser* reader;
    XML_Parser parser;
    std::string_view document;
    bool inCdata = false;
    bool refusedEntity = false;
    std::string run;

    void flush() {
        if (run.empty()) return;
        std::string piece;
        piece.swap(run);
        reader->foundCharacters(piece);
    }
    static void onStart(void* self, const XML_Char* name, const XML_Char**) {
        auto* events = static_cast<Events*>(self);
        events->flush();
        events->reader->startElement(name);
    }
    static void onEnd(void* self, const XML_Char* name) {
        auto* events = static_cast<Events*>(self);
        events->flush();
        events->reader->endElement(name);
    }
    static void onText(void* self, const XML_Char* text, int length) {
        auto* events = static_cast<Events*>(self);
        // CDATA sections are not taken.
        if (events->inCdata) return;
        const std::string_view piece(text, static_cast<size_t>(length));
        const auto at = XML_GetCurrentByteIndex(events->parser);
        if (at >= 0 && static_cast<size_t>(at) < events->document.size() && events->document[static_cast<size_t>(at)] == '&') {
            events->flush();
            events->reader->foundCharacters(piece);
            return;
        }
        events->run.append(piece);
    }
    static void onCdataStart(void* self) {
        auto* events = static_cast<Events*>(self);
        events->flush();
        events->inCdata = true;
    }
    static void onCdataEnd(void* self) { static_cast<Events*>(self)->inCdata = false; }
    // A feed has no business declaring entities; one that does (expansion
    // bombs included) is refused as unreadable.
    static void onEntityDeclaration(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                    const XML_Char*, const XML_Char*, const XML_Char*) {
        auto* events = static_cast<Events*>(self);
        events->refusedEntity = true;
        XML_StopParser(events->parser, XML_FALSE);
    }
};

void NSXmlParser::initParserWithResponseString(std::string_view text) {
    parserElement_ = std::string();
    arrValues_.reset();
    objNsxml_ = NSxmlParserBO{};

    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                                         &XML_ParserFree);
    std::optional<XmlParseError> error;
    if (!parser) {
        error = XmlParseError{"could not create the XML parser", 0, 0};
    } else {
        Events events{this, parser.get(), text, false, false, {}};
        XML_SetUserData(parser.get(), &events);
        XML_SetElementHandler(parser.get(), &Events::onStart, &Events::onEnd);
        XML_SetCharacterDataHandler(parser.get(), &Events::onText);
        XML_SetCdataSectionHandler(parser.get(), &Events::onCdataStart, &Events::onCdataEnd);
        XML_SetEntityDeclHandler(parser.get(), &Events::onEntityDeclaration);
        // Slices only for texts beyond what one call takes; a feed is one slice.
        constexpr size_t slice = size_t{1} << 30;
        size_t offset = 0;
        do {
            const size_t length = std::min(slice, text.size() - offset);
            const bool last = offset + length == text.size();
            if (XML_Parse(parser.get(), text.data() + offset, static_cast<int>(length), last ? XML_TRUE : XML_FALSE) ==
                XML_STATUS_ERROR) {
                error = XmlParseError{events.refusedEntity ? "entity declarations are not accepted"
                                                           : XML_ErrorString(XML_GetErrorCode(parser.get())),
                                      static_cast<long>(XML_GetCurrentLineNumber(parser.get())),
                                      static_cast<long>(XML_GetCurrentColumnNumber(parser.get()))};
                break;
            }
            offset += length;
        } while (offset < text.size());
    }

    auto callBack = callBackParsing();
    if (!callBack) return;
    if (error) callBack->parsingWithError(*error);
    else callBack->parsingFinishWithDataArray(arrValues_);
}

void NSXmlParser::startElement(std::string_view name) {
    if (name == "feed") arrValues_.emplace();
    else if (name == "entry") objNsxml_ = NSxmlParserBO{};
}

void NSXmlParser::foundCharacters(std::string_view text) {
    if (!parserElement_) parserElement_ = std::string();
    parserElement_->append(trimWhitespaceAndNewlines(text));
}

void NSXmlParser::endElement(std::string_view name) {
    const std::string collected = parserElement_.value_or("");
    if (name == "entry") {
        // Entries outside a feed element have no list to join.
        if (arrValues_) arrValues_->push_back(objNsxml_);
    } else if (name == "titleEN") {
        objNsxml_.strTitleEN = collected;
    } else if (name == "titleNO") {
        objNsxml_.strTitleNO = collected;
    } else if (name == "link") {
        objNsxml_.strLink = collected;
    } else if (name == "content:encodedEN") {
        objNsxml_.strEncodedEN = collected;
    } else if (name == "content:encodedNO") {
        objNsxml_.strEncodedNO = collected;
    } else if (name == "image") {
        objNsxml_.strImage = collected;
    }
    parserElement_.reset();
}

}  // namespace kesto

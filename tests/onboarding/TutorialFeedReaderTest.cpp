// The tutorial feed reader: entries in document order, trimming, the elements
// it ignores, text before a child, CDATA, a feed without a feed element, and
// one error report for text that is not well-formed.
#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <optional>
#include <vector>

#include "onboarding/NSXmlParser.h"

namespace kesto {
namespace {

// Feeds literal XML to the tutorial feed reader and checks what its delegate hears. read() joins a
// fresh Reports to a fresh parser, parses one text and hands the record back, so tests can assert
// straight after the call. Reports counts both kinds of callback and keeps the latest list or
// error. The list is optional: no value stands for a text without a feed element, an empty vector
// for a feed without entries.
struct Reports : NSXmlParser_delegate {
    int finished = 0;
    int failed = 0;
    std::optional<std::vector<NSxmlParserBO>> entries;
    std::optional<XmlParseError> error;
    void parsingFinishWithDataArray(const std::optional<std::vector<NSxmlParserBO>>& e) override {
        ++finished;
        entries = e;
    }
    void parsingWithError(const XmlParseError& e) override {
        ++failed;
        error = e;
    }
};

// The reader does not keep its delegate alive, so the local pointer holds it through the parse,
// and it must be set first. The parser ends with this function; the reports have arrived by then.
std::shared_ptr<Reports> read(std::string_view text) {
    auto reports = std::make_shared<Reports>();
    NSXmlParser parser;
    parser.setCallBackParsing(reports);
    parser.initParserWithResponseString(text);
    return reports;
}

TEST(TutorialFeedReaderTest, ReadsEveryFieldOfEachEntryInOrder) {
    const auto r = read(R"(<?xml version="1.0"?>
<feed xmlns:content="urn:x">
  <entry>
    <titleEN>
        Pay a friend
    </titleEN>
    <titleNO>Betal</titleNO><link>https://x.test/a</link>
    <published>2017-01-02</published>
    <content:encodedEN>Send &amp; receive</content:encodedEN>
    <content:encodedNO>Send og motta</content:encodedNO>
    <image>a.jpg</image>
  </entry>
  <entry><image>b.jpg</image><titleEN>Second</titleEN></entry>
</feed>)");
    ASSERT_EQ(r->finished, 1);
    EXPECT_EQ(r->failed, 0);
    ASSERT_TRUE(r->entries);
    ASSERT_EQ(r->entries->size(), 2u);
    // The fields are positional: titleEN, titleNO, link, encodedEN, encodedNO, image. The entity
    // splits the text into "Send ", "&" and " receive"; each piece is trimmed before joining,
    // which gives "Send&receive".
    const NSxmlParserBO first{"Pay a friend", "Betal", "https://x.test/a", "Send&receive", "Send og motta", "a.jpg"};
    EXPECT_EQ((*r->entries)[0], first);
    // Missing fields stay empty; "published" fills nothing.
    const NSxmlParserBO second{"Second", "", "", "", "", "b.jpg"};
    EXPECT_EQ((*r->entries)[1], second);
}

struct FeedCase {
    const char* name;
    const char* text;
    std::optional<std::vector<NSxmlParserBO>> entries;
};
// GoogleTest finds this through the type's namespace and prints the case's name; otherwise a
// failing parameter would show as raw bytes.
void PrintTo(const FeedCase& feed, std::ostream* out) { *out << feed.name; }

// In the row with two feeds the first one's empty entry is dropped, so one entry is expected, not
// two. A bare encodedEN fills nothing because the name counts with its prefix.
const FeedCase kFeeds[] = {
    {"empty feed", "<feed></feed>", std::vector<NSxmlParserBO>{}},
    {"no feed element", "<rss><entry><titleEN>x</titleEN></entry></rss>", std::nullopt},
    {"text before the first child joins it", "<feed><entry>Intro <titleEN>Title</titleEN></entry></feed>",
     std::vector<NSxmlParserBO>{{"IntroTitle", "", "", "", "", ""}}},
    {"cdata is not taken", "<feed><entry><titleEN><![CDATA[hidden]]>shown</titleEN></entry></feed>",
     std::vector<NSxmlParserBO>{{"shown", "", "", "", "", ""}}},
    {"names are whole and case-sensitive",
     "<feed><entry><TitleEN>a</TitleEN><encodedEN>b</encodedEN><content:encodedNO>c</content:encodedNO></entry></feed>",
     std::vector<NSxmlParserBO>{{"", "", "", "", "c", ""}}},
    {"a second feed starts again", "<x><feed><entry/></feed><feed><entry><link>l</link></entry></feed></x>",
     std::vector<NSxmlParserBO>{{"", "", "l", "", "", ""}}},
    {"unicode spaces are trimmed", "<feed><entry><titleEN>\xC2\xA0\xE3\x80\x80Hei\xE2\x80\xA8</titleEN></entry></feed>",
     std::vector<NSxmlParserBO>{{"Hei", "", "", "", "", ""}}},
};

class FeedCaseTest : public ::testing::TestWithParam<FeedCase> {};

TEST_P(FeedCaseTest, ReportsTheEntriesOnce) {
    const auto r = read(GetParam().text);
    EXPECT_EQ(r->finished, 1) << GetParam().name;
    EXPECT_EQ(r->failed, 0) << GetParam().name;
    EXPECT_EQ(r->entries, GetParam().entries) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Feeds, FeedCaseTest, ::testing::ValuesIn(kFeeds));

class UnreadableFeedTest : public ::testing::TestWithParam<const char*> {};

TEST_P(UnreadableFeedTest, OneErrorReportAndNoList) {
    const auto r = read(GetParam());
    EXPECT_EQ(r->failed, 1);
    // No list comes even when an entry was already begun, as in the text that stops inside a
    // title.
    EXPECT_EQ(r->finished, 0);
    ASSERT_TRUE(r->error);
    EXPECT_FALSE(r->error->message.empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, UnreadableFeedTest,
                         ::testing::Values("", "<feed><entry><titleEN>stops in the mid", "not xml at all",
                                           "<feed></entry></feed>",
                                           // Entity declarations are refused outright.
                                           "<!DOCTYPE feed [<!ENTITY a \"aaaa\">]><feed>&a;</feed>"));

TEST(TutorialFeedReaderTest, TrimsUnicodeWhiteSpaceOnlyAtTheEnds) {
    EXPECT_EQ(trimWhitespaceAndNewlines(" \t\n a b \r\n"), "a b");
    // The em spaces at both ends go, the one between x and y stays. A hex escape swallows hex
    // digits that follow it, so a letter from a to f could not stand there.
    EXPECT_EQ(trimWhitespaceAndNewlines("\xE2\x80\x83x\xE2\x80\x83y\xE2\x80\x83"), "x\xE2\x80\x83y");
    EXPECT_EQ(trimWhitespaceAndNewlines("   "), "");
    // Bytes that are no UTF-8 are kept as they are.
    EXPECT_EQ(trimWhitespaceAndNewlines(" \xFF\xC2 "), "\xFF\xC2");
}

TEST(TutorialFeedReaderTest, ATextOverTwoLinesIsOnePieceAndEntitiesArePiecesOfTheirOwn) {
    const auto reports = read(
        "<feed><entry><titleEN>Pay your\n    friends</titleEN>"
        "<titleNO>Tom &amp; Jerry</titleNO><link> a\r\nb </link></entry></feed>");
    ASSERT_TRUE(reports->entries);
    ASSERT_EQ(reports->entries->size(), 1u);
    const auto& entry = reports->entries->front();
    // The run keeps its line break; it is trimmed only at its ends.
    EXPECT_EQ(entry.strTitleEN, "Pay your\n    friends");
    // "Tom ", "&" and " Jerry" are three pieces, each trimmed, as on the phone.
    EXPECT_EQ(entry.strTitleNO, "Tom&Jerry");
    // XML hands a carriage return plus line feed over as one line feed; the outer spaces are then
    // trimmed.
    EXPECT_EQ(entry.strLink, "a\nb");
}

TEST(TutorialFeedReaderTest, ACallbackThatIsGoneHearsNothing) {
    NSXmlParser parser;
    {
        // The only owner ends with this block, so the parse below meets a delegate that no longer
        // exists. The list must still be readable through arrValues().
        auto reports = std::make_shared<Reports>();
        parser.setCallBackParsing(reports);
    }
    parser.initParserWithResponseString("<feed><entry/></feed>");
    ASSERT_TRUE(parser.arrValues());
    EXPECT_EQ(parser.arrValues()->size(), 1u);
}

}  // namespace
}  // namespace kesto

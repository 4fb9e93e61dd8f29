#include "app/AppPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "model/Look.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace kesto::AppPictures {

namespace {

namespace ui = platform::ui;
using ui::Canvas;
using ui::Color;
using ui::Rect;

// The app's colours.
const Color kTeal = look::kBrand;
const Color kPaleTeal = Color::rgb(225, 237, 238);
const Color kOrange = Color::rgb(231, 106, 11);
const Color kGrey = Color::rgb(88, 89, 91);
const Color kLightGrey = Color::rgb(199, 199, 204);
const Color kRed = Color::rgb(208, 2, 27);
// The plus menu's titles.
const Color kMenuTitle = Color::rgb(50, 94, 93);
const Color kWhite = Color::whiteColor();
const Color kBlack = Color::black();

// Where the splash picture's wordmark stands: its middle, as a share of the
// picture's height.
constexpr double kSplashWordmarkMiddle = 0.28;
// The walkthrough pages: the see-through navigation bar lies over the top of
// a page, and the caption band begins this far down (as shares of the page's
// height): 100 points of the 320-point square above its bottom on 480-point
// screens, 118 of the 427 points on taller ones, less 5, rounded down.
constexpr double kWalkthroughPageTop = 0.2;
constexpr double kBandTopTall = 0.70;
constexpr double kBandTopSquare = 0.66;

// The icon font (Font Awesome 4.7, from Debian's fonts-font-awesome).
constexpr const char* kIconFont = "FontAwesome";

// The icon font's code points by the pictures' meanings.
enum Glyph : char32_t {
    kChevronLeft = 0xf053, kChevronRight = 0xf054, kChevronUp = 0xf077, kChevronDown = 0xf078,
    kCog = 0xf013, kPlus = 0xf067, kPlusCircle = 0xf055, kArrowUp = 0xf062, kArrowDown = 0xf063,
    kPieChart = 0xf200, kUser = 0xf007, kUsers = 0xf0c0, kCart = 0xf07a, kBasket = 0xf291, kBag = 0xf290,
    kCheck = 0xf00c, kCheckCircle = 0xf058, kTimes = 0xf00d, kTimesCircle = 0xf057, kClock = 0xf017,
    kHourglassEnd = 0xf253, kCreditCard = 0xf09d, kRefresh = 0xf021, kShare = 0xf045, kQuestionCircle = 0xf059,
    kUnlock = 0xf09c, kSearch = 0xf002, kBuilding = 0xf1ad, kTrash = 0xf1f8, kPencil = 0xf040, kMoney = 0xf0d6,
    kFileText = 0xf0f6, kCalendar = 0xf073, kCalendarCheck = 0xf274, kExclamationCircle = 0xf06a,
    kCheckSquare = 0xf14a, kSquare = 0xf096, kCircleOutline = 0xf10c, kDotCircle = 0xf192, kFrown = 0xf119,
    kHandPointer = 0xf25a, kPaperPlane = 0xf1d8, kUserPlus = 0xf234, kArchive = 0xf187, kUndo = 0xf0e2,
};

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

double shorter(Rect box) { return std::min(box.size.width, box.size.height); }

Rect centredSquare(Rect box, double side) {
    return Rect{{box.midX() - side / 2, box.midY() - side / 2}, {side, side}};
}

Rect inset(Rect box, double by) {
    return Rect{{box.origin.x + by, box.origin.y + by},
                {std::max(0.0, box.size.width - 2 * by), std::max(0.0, box.size.height - 2 * by)}};
}

ui::ImageDrawingPtr drawing(ui::ImageDrawing::Draw draw, Color ownInk) {
    return std::make_shared<ui::ImageDrawing>(std::move(draw), ownInk);
}

void glyphIn(Canvas& canvas, char32_t glyph, Rect box, double fraction, const Color& ink) {
    // The font's glyphs stand about 0.86 of their size high; the canvas makes
    // a wider glyph smaller to fit.
    const double side = shorter(box) * fraction;
    canvas.drawSymbol(utf8(glyph), ui::Font::named(kIconFont, side / 0.86), ink, centredSquare(box, side));
}

// A glyph of the icon font filling `fraction` of the box's shorter side, in
// the ink it is tinted with or `ownInk`.
ui::ImageDrawingPtr icon(char32_t glyph, Color ownInk, double fraction = 0.8) {
    return drawing([glyph, fraction](Canvas& canvas, Rect box, const Color& ink) { glyphIn(canvas, glyph, box, fraction, ink); },
                   ownInk);
}

// A round badge of `fill` with the glyph on it in the ink: the placeholders
// of people, groups and businesses.
ui::ImageDrawingPtr badge(char32_t glyph, Color fill, Color ownInk, double fraction = 0.55) {
    return drawing(
        [glyph, fill, fraction](Canvas& canvas, Rect box, const Color& ink) {
            const Rect circle = centredSquare(box, shorter(box));
            canvas.fillEllipse(circle, fill);
            glyphIn(canvas, glyph, circle, fraction, ink);
        },
        ownInk);
}

// The word "kesto" in the app's typeface, as large as the box allows.
void wordmarkIn(Canvas& canvas, Rect box, const Color& ink) {
    canvas.drawSymbol("kesto", look::medium(box.size.height * 1.3), ink, box);
}

ui::ImageDrawingPtr wordmark(Color ownInk) {
    return drawing([](Canvas& canvas, Rect box, const Color& ink) { wordmarkIn(canvas, box, ink); }, ownInk);
}

// A rounded panel (bubbles, buttons, cards), with an optional border.
ui::ImageDrawingPtr panel(Color fill, double radius, std::optional<Color> border = std::nullopt) {
    return drawing(
        [radius, border](Canvas& canvas, Rect box, const Color& ink) {
            canvas.fillRoundedRect(box, radius, ink);
            if (border) canvas.strokeRoundedRect(box, radius, 1, *border);
        },
        fill);
}

// The due list's calendar badges carry their text (a day count, "NOW", a
// date) written over them, so they are frames with room for it, not glyphs
// the text would run into: a ring, or a calendar leaf with a coloured top.
ui::ImageDrawingPtr badgeRing(Color ownInk) {
    return drawing(
        [](Canvas& canvas, Rect box, const Color& ink) {
            const double side = shorter(box);
            canvas.strokeEllipse(inset(centredSquare(box, side), side * 0.05), side * 0.08, ink);
        },
        ownInk);
}

ui::ImageDrawingPtr calendarLeaf(Color ownInk) {
    return drawing(
        [](Canvas& canvas, Rect box, const Color& ink) {
            const Rect leaf = inset(centredSquare(box, shorter(box)), shorter(box) * 0.06);
            const double radius = leaf.size.width * 0.1;
            canvas.fillRoundedRect(leaf, radius, kWhite);
            canvas.fillRoundedRect(Rect{leaf.origin, {leaf.size.width, leaf.size.height * 0.22}}, radius, ink);
            canvas.strokeRoundedRect(leaf, radius, leaf.size.width * 0.05, ink);
        },
        ownInk);
}

// A rounded button picture with a glyph at its left (accept and reject).
ui::ImageDrawingPtr glyphButton(char32_t glyph, Color fill) {
    return drawing(
        [glyph](Canvas& canvas, Rect box, const Color& ink) {
            canvas.fillRoundedRect(box, box.size.height / 2, ink);
            const double side = box.size.height;
            glyphIn(canvas, glyph, Rect{box.origin, {side, side}}, 0.45, kWhite);
        },
        fill);
}

// The launch screen and the task-switcher covers: the wordmark in white on
// the app's teal, with a few pale rings behind it.
ui::ImageDrawingPtr launchScreen() {
    return drawing(
        [](Canvas& canvas, Rect box, const Color& ink) {
            canvas.fillRect(box, ink);
            const double w = box.size.width, h = box.size.height;
            canvas.strokeEllipse(Rect{{-0.35 * w, -0.1 * h}, {0.9 * w, 0.9 * w}}, 2, kWhite.withAlpha(0.12));
            canvas.strokeEllipse(Rect{{0.45 * w, 0.62 * h}, {0.8 * w, 0.8 * w}}, 2, kWhite.withAlpha(0.12));
            canvas.fillEllipse(Rect{{0.72 * w, 0.12 * h}, {0.12 * w, 0.12 * w}}, kOrange.withAlpha(0.9));
            // The wordmark stands in the upper third: the middle of the
            // screen is where "Loading..." and its spinner come at start-up.
            wordmarkIn(canvas, Rect{{0.2 * w, kSplashWordmarkMiddle * h - 0.09 * w}, {0.6 * w, 0.18 * w}}, kWhite);
        },
        kTeal);
}

// A walkthrough page: a phone on the app's pale teal with what the page is
// about on its screen, and a coin beside it. The walkthrough lays its caption
// band over the lower part of the page, from `bandTop` (a share of the
// height) down; the phone, its home button and the coin stand above it,
// below the see-through navigation bar at the top.
ui::ImageDrawingPtr walkthroughPage(std::optional<char32_t> glyph, std::string coin, double bandTop) {
    return drawing(
        [glyph, coin = std::move(coin), bandTop](Canvas& canvas, Rect box, const Color& ink) {
            canvas.fillRect(box, kPaleTeal);
            const double w = box.size.width, h = box.size.height;
            const Rect above{{0, kWalkthroughPageTop * h}, {w, (bandTop - kWalkthroughPageTop) * h - 8}};
            canvas.fillEllipse(centredSquare(above, std::min(0.8 * w, above.size.height)), kWhite.withAlpha(0.6));
            const double phoneHeight = 0.86 * above.size.height, phoneWidth = phoneHeight * 0.52;
            const Rect phone{{above.midX() - phoneWidth / 2, above.midY() - phoneHeight / 2}, {phoneWidth, phoneHeight}};
            canvas.fillRoundedRect(phone, phoneWidth * 0.14, kWhite);
            canvas.strokeRoundedRect(phone, phoneWidth * 0.14, 3, ink);
            const Rect screen{{phone.origin.x + 0.08 * phoneWidth, phone.origin.y + 0.12 * phoneHeight},
                              {0.84 * phoneWidth, 0.72 * phoneHeight}};
            canvas.fillRoundedRect(screen, 3, ink);
            const double button = std::min(8.0, 0.06 * phoneHeight);
            canvas.fillEllipse(Rect{{phone.midX() - button / 2, phone.maxY() - 0.09 * phoneHeight}, {button, button}}, ink);
            if (glyph) glyphIn(canvas, *glyph, screen, 0.5, kWhite);
            else wordmarkIn(canvas, inset(Rect{{screen.origin.x, screen.midY() - 14}, {screen.size.width, 28}}, 4), kWhite);
            if (!coin.empty()) {
                const double d = 0.36 * phoneWidth;
                const Rect disc{{phone.maxX() - d / 3, phone.origin.y + 0.55 * phoneHeight}, {d, d}};
                canvas.fillEllipse(disc, kOrange);
                canvas.drawSymbol(coin, look::medium(d * 0.4), kWhite, disc);
            }
        },
        kTeal);
}

// The loader's 25 frames: an arc that turns a 25th of a circle a frame.
ui::ImageDrawingPtr loaderFrame(int frame) {
    return drawing(
        [frame](Canvas& canvas, Rect box, const Color& ink) {
            const double r = shorter(box) / 2 - 3;
            const double start = 2 * std::numbers::pi * (frame - 1) / 25 - std::numbers::pi / 2;
            canvas.strokeEllipse(centredSquare(box, 2 * r), 3, ink.withAlpha(0.2));
            canvas.strokeArc({box.midX(), box.midY()}, r, start, start + 1.6 * std::numbers::pi * (0.3 + 0.7 * frame / 25.0),
                             3, ink);
        },
        kTeal);
}

// The bottom of a receipt: white paper that ends in a scalloped edge.
ui::ImageDrawingPtr receiptBottom() {
    return drawing(
        [](Canvas& canvas, Rect box, const Color& ink) {
            const double r = 5;
            canvas.fillRect(Rect{box.origin, {box.size.width, box.size.height - r}}, ink);
            const int scallops = std::max(1, static_cast<int>(box.size.width / (2 * r)));
            const double step = box.size.width / scallops;
            for (int i = 0; i < scallops; ++i)
                canvas.fillEllipse(Rect{{box.origin.x + i * step, box.maxY() - 2 * r}, {step, 2 * r}}, ink);
        },
        kWhite);
}

// A card's own picture behind its number and name.
ui::ImageDrawingPtr cardBackground() {
    return drawing(
        [](Canvas& canvas, Rect box, const Color& ink) {
            canvas.fillRoundedRect(box, 10, ink);
            canvas.fillRect(Rect{{box.origin.x, box.origin.y + 0.2 * box.size.height}, {box.size.width, 0.16 * box.size.height}},
                            kWhite.withAlpha(0.15));
            canvas.fillRoundedRect(Rect{{box.origin.x + 20, box.origin.y + 0.48 * box.size.height}, {36, 26}}, 4,
                                   Color::rgb(230, 190, 90));
        },
        kTeal);
}

// The back of a card with its security code, where the code is typed.
ui::ImageDrawingPtr cardBack() {
    return drawing(
        [](Canvas& canvas, Rect box, const Color& ink) {
            canvas.fillRoundedRect(box, 3, ink);
            canvas.fillRect(Rect{{box.origin.x, box.origin.y + 0.2 * box.size.height}, {box.size.width, 0.25 * box.size.height}},
                            kGrey);
            const Rect code{{box.origin.x + 0.45 * box.size.width, box.origin.y + 0.55 * box.size.height},
                            {0.45 * box.size.width, 0.3 * box.size.height}};
            canvas.fillRect(code, kWhite);
            canvas.drawSymbol("123", look::plain(code.size.height), kBlack, code);
        },
        kLightGrey);
}

// The invoice card's picture: an invoice with its lines and "eFaktura" or
// "e-Invoice" in the card's language.
ui::ImageDrawingPtr invoicePicture(std::string word) {
    return drawing(
        [word = std::move(word)](Canvas& canvas, Rect box, const Color& ink) {
            const double h = box.size.height * 0.8, w = h * 0.75;
            const Rect paper{{box.origin.x + box.size.width * 0.12, box.midY() - h / 2}, {w, h}};
            canvas.fillRoundedRect(paper, 4, kWhite);
            for (int line = 0; line < 4; ++line)
                canvas.fillRect(Rect{{paper.origin.x + 0.15 * w, paper.origin.y + (0.2 + 0.17 * line) * h}, {0.7 * w, 3}},
                                line == 0 ? ink : kLightGrey);
            canvas.drawSymbol(word, look::medium(box.size.height * 0.22), kWhite,
                              Rect{{paper.maxX() + 10, box.origin.y}, {box.maxX() - paper.maxX() - 20, box.size.height}});
        },
        kTeal);
}

// The card brands' small marks.
ui::ImageDrawingPtr visaMark() {
    return drawing(
        [](Canvas& canvas, Rect box, const Color& ink) {
            canvas.drawSymbol("VISA", look::plainBold(box.size.height * 1.2), ink, box);
        },
        Color::rgb(26, 31, 113));
}

ui::ImageDrawingPtr mastercardMark() {
    return drawing(
        [](Canvas& canvas, Rect box, const Color&) {
            const double d = std::min(box.size.height, box.size.width * 0.6);
            const Rect left{{box.midX() - d * 0.8, box.midY() - d / 2}, {d, d}};
            canvas.fillEllipse(left, Color::rgb(235, 0, 27));
            canvas.fillEllipse(Rect{{box.midX() - d * 0.2, left.origin.y}, {d, d}}, Color::rgb(247, 158, 27, 0.85));
        },
        Color::rgb(235, 0, 27));
}

// A dot of the info cards' pager: filled for the page shown, a ring for the others.
ui::ImageDrawingPtr dot(bool filled) {
    return drawing(
        [filled](Canvas& canvas, Rect box, const Color& ink) {
            const Rect circle = inset(centredSquare(box, shorter(box)), 1);
            if (filled) canvas.fillEllipse(circle, ink);
            else canvas.strokeEllipse(circle, 1.5, ink);
        },
        kWhite);
}

// A thin line across the box's middle.
ui::ImageDrawingPtr line() {
    return drawing([](Canvas& canvas, Rect box, const Color& ink) { canvas.fillRect(box, ink); }, Color::rgb(205, 205, 205));
}

// The soft ring around a receipt's picture.
ui::ImageDrawingPtr pictureRing() {
    return drawing(
        [](Canvas& canvas, Rect box, const Color& ink) {
            const Rect circle = centredSquare(box, shorter(box));
            canvas.strokeEllipse(inset(circle, 1), 2, ink.withAlpha(0.08));
            canvas.strokeEllipse(inset(circle, 2.5), 1.5, ink.withAlpha(0.12));
        },
        kBlack);
}

// The empty expenses page: a receipt with its lines and a coin on it, in grey.
ui::ImageDrawingPtr emptyExpenses() {
    return drawing(
        [](Canvas& canvas, Rect box, const Color& ink) {
            const double w = box.size.width, h = box.size.height;
            const Rect paper{{box.origin.x + 0.1 * w, box.origin.y + 0.04 * h}, {0.8 * w, 0.84 * h}};
            canvas.strokeRoundedRect(paper, 0.06 * w, 2, ink);
            for (int line = 0; line < 4; ++line)
                canvas.fillRect(Rect{{paper.origin.x + 0.14 * w, paper.origin.y + (0.16 + 0.12 * line) * h}, {0.52 * w, 3}},
                                ink);
            const double d = 0.42 * w;
            const Rect coin{{paper.maxX() - 0.7 * d, box.maxY() - d}, {d, d}};
            canvas.fillEllipse(coin, kWhite);
            canvas.strokeEllipse(inset(coin, 1), 2, ink);
            canvas.drawSymbol("kr", look::medium(d * 0.38), ink, coin);
        },
        Color::rgb(191, 191, 193));
}

struct Entry {
    std::string name;
    ui::Size size;
    ui::ImageDrawingPtr drawing;
};

std::vector<Entry> makeTable() {
    std::vector<Entry> table = {
        // Launch images and the task-switcher covers.
        {"Default.png", {320, 480}, launchScreen()},
        {"splashScreen", {320, 568}, launchScreen()},
        {"iPhone4_multitask image.jpg", {320, 480}, launchScreen()},
        {"multitask image.jpg", {320, 568}, launchScreen()},
        {"sad_smiley", {64, 64}, icon(kFrown, kGrey, 0.9)},
        // The bars: back, settings and plus on the teal bar, the logo as its title.
        // The back arrow is a narrow chevron: the custom back button is only as
        // wide as its title plus 20, and a wider picture would cut the title.
        {"back", {13, 21}, icon(kChevronLeft, kWhite, 1.0)},
        {"settings", {30, 30}, icon(kCog, kWhite, 0.75)},
        {"plussbutton", {30, 30}, icon(kPlus, kWhite, 0.7)},
        {"plussbutton.png", {30, 30}, icon(kPlus, kWhite, 0.7)},
        {"sync", {30, 30}, icon(kRefresh, kWhite, 0.7)},
        {"icnShare", {30, 30}, icon(kShare, kWhite, 0.7)},
        {"forgot_pin_icon", {30, 30}, icon(kQuestionCircle, kTeal, 0.8)},
        {"kestologo_top", {107, 24}, wordmark(kWhite)},
        {"kestologo_green_top", {107, 24}, wordmark(kTeal)},
        // The plus menu's rows: on the menu's pale panel, in its titles' colour.
        {"sendarrow", {30, 30}, icon(kArrowUp, kMenuTitle, 0.7)},
        {"requestarrow", {30, 30}, icon(kArrowDown, kMenuTitle, 0.7)},
        {"split_bill", {30, 30}, icon(kPieChart, kMenuTitle, 0.7)},
        // The tabs, tinted by the tab bar as their titles are.
        {"navIcnPeople", {25, 25}, icon(kUser, kGrey, 0.85)},
        {"navIcnPeopleActive", {25, 25}, icon(kUser, kOrange, 0.85)},
        {"navIcnGroups", {25, 25}, icon(kUsers, kGrey, 0.85)},
        {"navIcnGroupsActive", {25, 25}, icon(kUsers, kOrange, 0.85)},
        {"navIcnPurchases", {25, 25}, icon(kCart, kGrey, 0.85)},
        {"navIcnPurchaseActive", {25, 25}, icon(kCart, kOrange, 0.85)},
        // The home header.
        {"profilenameBg", {40, 50}, panel(kWhite.withAlpha(0.15), 6)},
        // People, groups and businesses without a picture of their own.
        {"kesto_homepage_default_image", {40, 40}, badge(kUser, kLightGrey, kWhite)},
        {"user_default_image", {40, 40}, badge(kUser, kLightGrey, kWhite)},
        {"user_default_image.png", {40, 40}, badge(kUser, kLightGrey, kWhite)},
        {"kesto_contact", {77, 77}, badge(kUser, kLightGrey, kWhite)},
        {"kesto_myprofile", {77, 77}, badge(kUser, kLightGrey, kWhite)},
        {"kesto_myprofile_default_image", {50, 50}, badge(kUser, kLightGrey, kWhite)},
        {"user", {40, 40}, badge(kUser, kLightGrey, kWhite)},
        {"user_small", {30, 30}, badge(kUser, kLightGrey, kWhite)},
        {"p2pDefault_normal", {40, 40}, badge(kUser, kLightGrey, kWhite)},
        {"p2pDefault_seleted", {40, 40}, badge(kUser, kTeal, kWhite)},
        {"P2bDefault_Normal", {40, 40}, badge(kBuilding, kLightGrey, kWhite)},
        {"P2bDefault_Seleted", {40, 40}, badge(kBuilding, kTeal, kWhite)},
        {"Instore_default_Normal", {40, 40}, badge(kBasket, kLightGrey, kWhite)},
        {"Instore_default_Seleted", {40, 40}, badge(kBasket, kTeal, kWhite)},
        {"Default_Group", {40, 40}, badge(kUsers, kTeal, kWhite)},
        {"icngroupdefault", {40, 40}, badge(kUsers, kTeal, kWhite)},
        {"icnbusinessmain", {40, 40}, badge(kBuilding, kLightGrey, kWhite)},
        {"defaultbusiness", {40, 40}, badge(kBuilding, kLightGrey, kWhite)},
        {"PendingTransaction", {40, 40}, badge(kClock, kOrange, kWhite)},
        {"noPeopleIcon", {100, 100}, icon(kUsers, kLightGrey, 0.7)},
        {"kesto_send_contact", {30, 30}, icon(kUserPlus, kTeal, 0.75)},
        // The conversation: bubbles, their tails and arrows, accept and reject.
        {"chat_combined", {263, 70}, panel(kWhite, 12, Color::rgb(220, 220, 220))},
        {"chat_combined_send", {263, 70}, panel(kTeal, 12)},
        // The preview's outgoing bubble, light on the preview's teal ground.
        {"background_chat_cell_right", {263, 70}, panel(kWhite, 12)},
        {"chat_send", {8, 13}, icon(kChevronRight, kLightGrey, 1)},
        {"chat_receive", {8, 13}, icon(kChevronLeft, kLightGrey, 1)},
        {"chat_chevron", {8, 13}, icon(kChevronRight, kLightGrey, 1)},
        {"icngreychevron", {8, 13}, icon(kChevronRight, kLightGrey, 1)},
        {"assosoryArrow", {8, 13}, icon(kChevronRight, kLightGrey, 1)},
        {"arrow", {8, 13}, icon(kChevronRight, kLightGrey, 1)},
        {"arrow_chat_cell", {8, 13}, icon(kChevronRight, kLightGrey, 1)},
        {"arrow_Up_chat_cell", {12, 8}, icon(kChevronUp, kGrey, 1)},
        {"arrow_Down_chat_cell", {12, 8}, icon(kChevronDown, kGrey, 1)},
        {"chat_accept", {125, 39}, glyphButton(kCheck, kTeal)},
        {"chat_reject", {125, 39}, glyphButton(kTimes, kGrey)},
        // Status marks beside payments, requests, invoices and cards.
        {"delivered", {18, 18}, icon(kCheckCircle, kTeal, 0.9)},
        {"pending", {18, 18}, icon(kClock, kOrange, 0.9)},
        {"rejected", {18, 18}, icon(kTimesCircle, kRed, 0.9)},
        {"icnpaymentstatus", {18, 18}, icon(kCheckCircle, kTeal, 0.9)},
        {"icncard", {18, 18}, icon(kCreditCard, kGrey, 0.9)},
        // The marks on the due list's drawer buttons, white on the buttons' red, grey and teal.
        {"icnrejectX", {18, 18}, icon(kTimesCircle, kWhite, 0.9)},
        {"icnAcceptCheck", {18, 18}, icon(kCheckCircle, kWhite, 0.9)},
        {"icnInvoice", {18, 18}, icon(kFileText, kTeal, 0.9)},
        {"icnExpired", {18, 18}, calendarLeaf(kGrey)},
        {"icnEmptyPending", {18, 18}, icon(kClock, kGrey, 0.9)},
        {"icnDuein", {18, 18}, calendarLeaf(kOrange)},
        {"icnDuedate", {18, 18}, icon(kCalendarCheck, kOrange, 0.9)},
        {"icnDue", {18, 18}, badgeRing(kOrange)},
        {"icnArchived", {18, 18}, calendarLeaf(kGrey)},
        {"icnArchiveReceipt", {18, 18}, icon(kArchive, kTeal, 0.9)},
        {"icnHistoryArchive", {18, 18}, icon(kArchive, kGrey, 0.9)},
        {"icnTimeout", {18, 18}, icon(kHourglassEnd, kGrey, 0.9)},
        {"icnrefundnew", {18, 18}, icon(kUndo, kRed, 0.9)},
        {"icn_tick", {18, 18}, icon(kCheck, kTeal, 0.9)},
        {"Unsecure", {18, 18}, icon(kUnlock, kOrange, 0.9)},
        {"InAppPaymentProgressSuccess", {60, 60}, icon(kCheckCircle, kTeal, 0.9)},
        {"InAppPaymentProgressFailed", {60, 60}, icon(kTimesCircle, kRed, 0.9)},
        // A payment whose answer was lost: neither the tick nor the cross.
        {"InAppPaymentProgressUnknown", {60, 60}, icon(kQuestionCircle, kOrange, 0.9)},
        // The receipt.
        {"imgbottomreceipt", {290, 100}, receiptBottom()},
        {"imgbottomreceiptsmall", {290, 60}, receiptBottom()},
        {"imageShadow", {84, 84}, pictureRing()},
        // Cards and their brands.
        {"logo_visa_small", {36, 12}, visaMark()},
        {"logo_visa", {50, 16}, visaMark()},
        {"logo_mastercard_small", {30, 18}, mastercardMark()},
        {"logo_mastercard", {40, 24}, mastercardMark()},
        {"AddedCardBG", {290, 180}, cardBackground()},
        // An empty card, where the plus sign and "add card" stand.
        {"addCard", {290, 180}, panel(kPaleTeal, 10, kTeal)},
        {"plussbuttoncard", {30, 30}, icon(kPlus, kTeal, 0.7)},
        {"icondelete", {24, 24}, icon(kTrash, kGrey, 0.8)},
        {"CardTypeImage_VISA.png", {30, 20}, icon(kCreditCard, kGrey, 0.9)},
        {"CVC_Image.png", {30, 20}, cardBack()},
        // On the card settings' teal bar, as the bar's other buttons.
        {"icnEditCard", {24, 24}, icon(kPencil, kWhite, 0.8)},
        // The info and invoice action cards.
        {"InfoCard_ActivePageIndicatorImage", {10, 10}, dot(true)},
        {"InfoCard_InActivePageIndicatorImage", {10, 10}, dot(false)},
        {"InfoCard_CloseButtonImage", {40, 40}, icon(kTimes, kWhite, 0.5)},
        {"checked-black", {30, 30}, icon(kCheckSquare, kBlack, 0.7)},
        {"uncheckBold", {30, 30}, icon(kSquare, kBlack, 0.7)},
        {"uncheckNormal", {30, 30}, icon(kSquare, kGrey, 0.7)},
        {"infocard_Invoice_NO", {280, 120}, invoicePicture("eFaktura")},
        {"infocard_Invoice_EN", {280, 120}, invoicePicture("e-Invoice")},
        {"infocard_Invoice_NO_4s", {280, 90}, invoicePicture("eFaktura")},
        {"infocard_Invoice_EN_4s", {280, 90}, invoicePicture("e-Invoice")},
        // Controls and lists.
        {"searchPeople", {20, 20}, icon(kSearch, kGrey, 0.75)},
        {"Clear", {22, 22}, icon(kTimesCircle, kLightGrey, 0.75)},
        {"x", {20, 20}, icon(kTimes, kWhite, 0.7)},
        // A light face: the screens that use it write their title in teal on it.
        {"buttonBackground", {280, 44}, panel(kWhite, 5)},
        {"Separator", {320, 1}, line()},
        {"loyaltyBgGroup", {80, 56}, panel(kWhite, 6, Color::rgb(220, 220, 220))},
        {"shoppingcartwhite", {25, 25}, icon(kCart, kWhite, 0.8)},
        {"shoppingcartgrey", {25, 25}, icon(kCart, kGrey, 0.8)},
        {"unchecked.png", {22, 22}, icon(kCircleOutline, kLightGrey, 0.85)},
        {"checked_orange.png", {22, 22}, icon(kCheckCircle, kOrange, 0.85)},
        {"radio_selected", {22, 22}, icon(kDotCircle, kTeal, 0.85)},
        {"radio_unselected", {22, 22}, icon(kCircleOutline, kLightGrey, 0.85)},
        {"expences_orange", {30, 30}, icon(kMoney, kOrange, 0.75)},
        {"expense_green", {30, 30}, icon(kMoney, kTeal, 0.75)},
        // Split bill: the group's settings gear (white, on the teal circle the
        // screen puts under it), the settlement row's send and request icons
        // in white on their buttons, the payer list's marks, the empty expenses page.
        {"splitt_bill_settings", {16, 16}, icon(kCog, kWhite, 0.95)},
        {"send", {22, 22}, icon(kArrowUp, kWhite, 0.85)},
        {"requestbtn", {22, 22}, icon(kArrowDown, kWhite, 0.85)},
        {"unchecked", {40, 40}, icon(kCircleOutline, kLightGrey, 0.7)},
        {"checked_orange", {40, 40}, icon(kCheckCircle, kOrange, 0.7)},
        {"cin_expense_empty", {99, 135}, emptyExpenses()},
        // The three ways to pay a business, chosen and not.
        {"tapToPayActive", {60, 60}, badge(kHandPointer, kTeal, kWhite, 0.5)},
        {"tapToPayInactive", {60, 60}, badge(kHandPointer, kLightGrey, kWhite, 0.5)},
        {"onlineShoppingActive", {60, 60}, badge(kBag, kTeal, kWhite, 0.5)},
        {"onlineShoppingInactive", {60, 60}, badge(kBag, kLightGrey, kWhite, 0.5)},
        {"kestoFriendsActive", {60, 60}, badge(kUsers, kTeal, kWhite, 0.5)},
        {"kestoFriendsInactive", {60, 60}, badge(kUsers, kLightGrey, kWhite, 0.5)},
        // The walkthrough's pages, for tall and for 480-point screens.
        {"img1.jpg", {320, 427}, walkthroughPage(std::nullopt, "", kBandTopTall)},
        {"iPhone4_img1.jpg", {320, 320}, walkthroughPage(std::nullopt, "", kBandTopSquare)},
        {"tutorial_pay.jpg", {320, 427}, walkthroughPage(kPaperPlane, "kr", kBandTopTall)},
        {"iPhone4_tutorial_pay.jpg", {320, 320}, walkthroughPage(kPaperPlane, "kr", kBandTopSquare)},
        {"tutorial_request.jpg", {320, 427}, walkthroughPage(kHandPointer, "kr", kBandTopTall)},
        {"iPhone4_tutorial_request.jpg", {320, 320}, walkthroughPage(kHandPointer, "kr", kBandTopSquare)},
        {"tutorial_split.jpg", {320, 427}, walkthroughPage(kPieChart, "", kBandTopTall)},
        {"iPhone4_tutorial_split.jpg", {320, 320}, walkthroughPage(kPieChart, "", kBandTopSquare)},
    };
    // The loader's animation frames.
    for (int frame = 1; frame <= 25; ++frame) table.push_back({"morph_shape_" + std::to_string(frame), {30, 30}, loaderFrame(frame)});
    return table;
}

const std::vector<Entry>& table() {
    static const std::vector<Entry> entries = makeTable();
    return entries;
}

const Entry* find(const std::string& name) {
    for (const auto& entry : table())
        if (entry.name == name) return &entry;
    return nullptr;
}

}  // namespace

std::vector<std::string> names() {
    std::vector<std::string> all;
    for (const auto& entry : table()) all.push_back(entry.name);
    return all;
}

platform::ui::Size sizeOf(const std::string& name) {
    const Entry* entry = find(name);
    return entry ? entry->size : platform::ui::Size{};
}

platform::ui::ImageDrawingPtr drawingOf(const std::string& name) {
    const Entry* entry = find(name);
    return entry ? entry->drawing : nullptr;
}

void registerAll() {
    auto& images = platform::ui::ImageRegistry::shared();
    for (const auto& entry : table()) images.add(entry.name, entry.size);
    images.setDrawings(drawingOf);
}

}  // namespace kesto::AppPictures

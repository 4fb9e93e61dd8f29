#pragma once
// The app's look: the faces its text is set in and its brand colour, named
// once for every screen, cell and picture of the app. The platform's own
// controls (alerts, the share sheet, bar items left as they are) keep the
// platform's faces.
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace kesto::look {

// The faces, by the part each plays.
// Running text, values, buttons and bar titles.
inline constexpr const char* kBook = "FedraSansAltPro-Book";
// Secondary lines, messages and captions.
inline constexpr const char* kLight = "FedraSansStd-Light";
// Headings, names and amounts that stand out.
inline constexpr const char* kMedium = "FedraSansStd-Medium";
// The card screens' light and medium lines.
inline constexpr const char* kAltLight = "FedraSansAltPro-Light";
inline constexpr const char* kAltMedium = "FedraSansAltPro-Medium";
// A contact's name in the bank's customer list.
inline constexpr const char* kStdBook = "FedraSansStd-Book";
// Small print (receipts' time stamps and ids, tags) and the search field.
inline constexpr const char* kPlain = "Helvetica";
inline constexpr const char* kPlainBold = "Helvetica-Bold";

inline platform::ui::Font book(double size) { return platform::ui::Font::named(kBook, size); }
inline platform::ui::Font light(double size) { return platform::ui::Font::named(kLight, size); }
inline platform::ui::Font medium(double size) { return platform::ui::Font::named(kMedium, size); }
inline platform::ui::Font altLight(double size) { return platform::ui::Font::named(kAltLight, size); }
inline platform::ui::Font altMedium(double size) { return platform::ui::Font::named(kAltMedium, size); }
inline platform::ui::Font stdBook(double size) { return platform::ui::Font::named(kStdBook, size); }
inline platform::ui::Font plain(double size) { return platform::ui::Font::named(kPlain, size); }
inline platform::ui::Font plainBold(double size) { return platform::ui::Font::named(kPlainBold, size); }

// The brand colour: bars, the launch and service-down grounds, switches' on
// tint, links and the amounts and marks of money sent.
inline constexpr platform::ui::Color kBrand = platform::ui::Color::rgb(0, 114, 114);

}  // namespace kesto::look

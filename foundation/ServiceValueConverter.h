#pragma once
// The small value converters reply parsers and screens use on texts, on values
// of any kind and on bytes: flags, status codes, Norwegian mobile-number forms,
// minor units to display amounts, web-address checks and UTF-8 text of bytes.
// Stateless free functions; the receiver is the first argument.

#include <string>
#include <string_view>

#include "foundation/Types.h"
#include "platform/Decimal.h"
#include "platform/Value.h"

namespace kesto::ServiceValueConverter {

// Texts.

// YES for "true", "yes", "1" or "y" in any letter case; NO otherwise.
bool toBool(std::string_view text);
// The texts are equal ignoring case; NO when the other text is nil.
bool isEqualToStringCaseInsencitive(std::string_view text, const Text& other);
// The receiver when it is a Norwegian mobile number in one of its four forms
// (by length: 8 starting "4"/"9"; 10 starting "474"/"479"; 11 starting
// "+474"/"+479"; 12 starting "00474"/"00479"), else "". Only the prefix is tested.
std::string getNorwaygianMobileNumber(const std::string& text);
// Øre text to a display amount with a decimal comma: "123456" gives "1234,56".
std::string convertOerAmountToDecimal(std::string_view oere);
// "ITEM_ALREADY_CHECKED_OUT" 0, "ITEM_NOT_CHECKED_OUT" 1, "CHECKOUT_NOT_APPLICABLE" 2,
// anything else 3.
int toCheckOutStatus(std::string_view text);
// The whole text is an http or https address of the app's pattern.
bool validateUrl(std::string_view text);
// The text as a decimal number ("." as the decimal point, never localised).
platform::Decimal decimalNumberWithString(std::string_view text);
// The UTF-8 bytes of the text.
Bytes convertToData(std::string_view text);

// Values of any kind (nil is nullopt).

// toBool of a text; NO for every other kind and for nil.
bool getBoolValue(const std::optional<platform::Value>& value);
// The text itself; "" for every other kind; nil for nil.
Text getStringValue(const std::optional<platform::Value>& value);
// A reply's number that names something (a serial number, a member id) as
// text to show: a text as it stands, a number as its digits; "" for nil, a
// null, a flag, a list, a dictionary, a number that is none (NaN, infinite)
// and the texts that stand for no value ("NaN", "<null>", "(null)" in any
// letter case).
std::string getIdentifierText(const std::optional<platform::Value>& value);
// Merchant account status: "100" gives 100, "400" gives 200, "200" gives 400,
// anything else (a value that is not text counts as "") 300.
int getAccountStatus(const std::optional<platform::Value>& value);

// Bytes (nil is nullopt).

enum class StringEncoding { UTF8, ASCII };

// The bytes as text in the encoding: "" for no bytes, nil for nil and for bytes
// that are not valid in the encoding.
Text toStringWithEncoding(const std::optional<Bytes>& data, StringEncoding encoding);
// toStringWithEncoding in UTF-8.
Text toString(const std::optional<Bytes>& data);

}  // namespace kesto::ServiceValueConverter

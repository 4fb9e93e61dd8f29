#pragma once
// How the merchant records read a reply dictionary: a key counts only when it
// is present and not JSON null, so a record keeps what a reply does not carry;
// the value is then taken as text (ReplyText::asItComes.textOrEmpty), as an
// integer or as a flag, whatever kind the service sent it as (a number as
// text, a text as a number). Nothing here raises for a value of an unexpected
// kind: a list or dictionary reads as "" or 0. Stateless.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace kesto::MerchantReplyFields {

// The value under `key` when `object` is a dictionary holding it and it is
// not null; nullptr otherwise.
const platform::Value* present(const platform::Value& object, std::string_view key);
// A number's integer value (32-bit), a text's leading integer, a flag 0/1; 0
// for anything else.
int32_t integer(const platform::Value& value);
// The same, 64-bit.
int64_t integer64(const platform::Value& value);
// A flag, or the flag of a text or number ("true", "1", "YES"); NO otherwise.
bool flag(const platform::Value& value);

}  // namespace kesto::MerchantReplyFields

// The card pages' reading of an address against the provider's return
// address: under it or not (letter case ignored, an empty return address
// never matches), the outcome as the last "&"-part, and the transaction id
// from the first part.
#include <gtest/gtest.h>

#include "cards/psp/RedirectionOutcome.h"

namespace kesto::psp {
namespace {

constexpr const char* kReturn = "https://www.kesto.test/psp/return";

// One address and what reading it should give. The strings own their text because several
// addresses are joined at run time from kReturn.
struct Case {
    const char* name;
    std::string address;
    std::string redirection;
    bool under;
    bool ok;
    bool cancel;
    std::optional<std::string> transactionId;
};

TEST(RedirectionOutcomeTest, ReadsAddressesAsTheCardPagesDo) {
    // The rows pin down edges. In "only a query item" there is no "&", so the last part is the
    // whole address and not the bare "responseCode=OK": the outcome is not ok, yet the text after
    // "?" still comes back as the transaction id. In "ok not last" the final part is "more=2", so
    // the OK before it does not count. A return address found in the middle of another page's
    // query still counts as under it.
    const Case cases[] = {
        {"ok with a pair, return address in another case", "HTTPS://WWW.KESTO.TEST/psp/return?tx=42&responseCode=OK",
         kReturn, true, true, false, std::string("tx=42")},
        {"ok without a query mark", std::string(kReturn) + "&responseCode=OK", kReturn, true, true, false,
         std::nullopt},
        {"only a query item", std::string(kReturn) + "?responseCode=OK", kReturn, true, false, false,
         std::string("responseCode=OK")},
        {"ok in lower case", std::string(kReturn) + "?tx=1&responseCode=ok", kReturn, true, false, false,
         std::string("tx=1")},
        {"ok not last", std::string(kReturn) + "?tx=1&responseCode=OK&more=2", kReturn, true, false, false,
         std::string("tx=1")},
        {"cancel", std::string(kReturn) + "?tx=1&responseCode=Cancel", kReturn, true, false, true,
         std::string("tx=1")},
        {"return address inside another page's query",
         std::string("https://issuer.test/acs?back=") + kReturn + "&responseCode=OK", kReturn, true, true, false,
         std::string("back=https://www.kesto.test/psp/return")},
        {"another page", "https://issuer.test/acs?responseCode=OK&x=1", kReturn, false, false, false, std::nullopt},
        {"empty return address", std::string(kReturn) + "?tx=1&responseCode=OK", "", false, false, false,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = readRedirection(c.address, c.redirection);
        EXPECT_EQ(outcome.underRedirection, c.under);
        EXPECT_EQ(outcome.isOk(), c.ok);
        EXPECT_EQ(outcome.isCancel(), c.cancel);
        // The id is compared only for addresses under the return address; in the other rows the
        // expected std::nullopt is just a filler.
        if (c.under) {
            EXPECT_EQ(outcome.transactionId, c.transactionId);
        }
    }
}

}  // namespace
}  // namespace kesto::psp

// Open and finalize a key-agreement channel: the server offers the group and
// its public value (OpenSSL big numbers), then derives the channel key from
// the app's public value and nonce.
#include <openssl/bn.h>
#include <openssl/crypto.h>

#include <memory>

#include "platform/Crypto.h"
#include "sim/server/FieldCipher.h"
#include "sim/server/session/SessionEndpoints.h"

namespace kesto::sim {

using platform::Value;

namespace {

// Runs a Diffie-Hellman exchange in two calls tied together by deviceID. openChannel draws a
// secret exponent and keeps it, with the matching public value, as decimal text in the session's
// channels; finalize looks that channel up, checks the app's public value against the group and
// turns the shared number into the channel key. Opening has to come first, and opening again
// replaces the channel together with a key agreed on it. The OpenSSL numbers sit in unique_ptr
// wrappers, so an early return frees them.
struct BnFree {
    void operator()(BIGNUM* n) const { BN_free(n); }
};
struct CtxFree {
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;
using BnCtx = std::unique_ptr<BN_CTX, CtxFree>;

// Digits are checked by hand because BN_dec2bn stops at the first character that is no digit, so
// "12x" would pass as 12, and because it accepts a leading minus sign.
Bn bnFromDecimal(const std::string& text) {
    if (text.empty()) return nullptr;
    for (char c : text)
        if (c < '0' || c > '9') return nullptr;
    BIGNUM* number = nullptr;
    if (!BN_dec2bn(&number, text.c_str())) return nullptr;
    return Bn(number);
}

std::string decimalOf(const BIGNUM* number) {
    char* digits = BN_bn2dec(number);
    std::string text = digits ? digits : "";
    // BN_bn2dec allocates its string, so it is released here, after the copy; OPENSSL_free accepts
    // null.
    OPENSSL_free(digits);
    return text;
}

Value openChannel(EndpointCall& call) {
    const auto deviceId = call.text("deviceID");
    if (!deviceId || deviceId->empty()) return badBody(call, "no deviceID");
    const DiffieHellmanGroup& group = call.world.session.group;
    const Bn p = bnFromDecimal(group.primeDecimal);
    const Bn g = bnFromDecimal(group.generatorDecimal);
    Bn secret(BN_new());
    Bn serverPublic(BN_new());
    BnCtx ctx(BN_CTX_new());
    // The pointers are tested before the calls that use them, and || stops at the first failure.
    // BN_RAND_TOP_ONE sets the highest bit, so the secret is exactly 256 bits long.
    if (!p || !g || !ctx || !secret || !serverPublic ||
        !BN_priv_rand(secret.get(), 256, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ANY) ||
        !BN_mod_exp(serverPublic.get(), g.get(), secret.get(), p.get(), ctx.get())) {
        return badBody(call, "key agreement failed");
    }
    Channel channel{decimalOf(secret.get()), decimalOf(serverPublic.get()), std::nullopt};
    const std::string publicDecimal = channel.serverPublicDecimal;
    call.world.session.channels[*deviceId] = std::move(channel);
    return EndpointCall::success({
        {"modulo", FieldCipher::base64(group.primeDecimal)},
        {"primitiveRootModulo", FieldCipher::base64(group.generatorDecimal)},
        {"publicKey", FieldCipher::base64(publicDecimal)},
        {"length", group.length},
    });
}

Value finalize(EndpointCall& call) {
    const auto deviceId = call.text("deviceID");
    const auto publicKey = call.text("publicKey");
    const auto cnonce = call.text("cNonce");
    if (!deviceId || !publicKey || !cnonce) return badBody(call, "finalize misses a value");
    auto found = call.world.session.channels.find(*deviceId);
    if (found == call.world.session.channels.end()) return badBody(call, "no channel open for the device");
    Channel& channel = found->second;
    const auto publicDigits = FieldCipher::unbase64(*publicKey);
    const auto salt = FieldCipher::unbase64(*cnonce);
    if (!publicDigits || !salt || salt->size() != 16) return badBody(call, "publicKey or cNonce unreadable");
    const Bn p = bnFromDecimal(call.world.session.group.primeDecimal);
    const Bn a = bnFromDecimal(std::string(publicDigits->begin(), publicDigits->end()));
    const Bn secret = bnFromDecimal(channel.secretDecimal);
    if (!p || !a || !secret) return badBody(call, "publicKey is not a decimal number");
    Bn pMinusTwo(BN_dup(p.get()));
    BN_sub_word(pMinusTwo.get(), 2);
    // Accepts 2 to p - 2; with p = 23 that is 2 to 21. The values 0, 1 and p - 1 would make the
    // shared number predictable whatever the secret is.
    if (BN_cmp(a.get(), BN_value_one()) <= 0 || BN_cmp(a.get(), pMinusTwo.get()) > 0)
        return badBody(call, "publicKey outside the group");
    Bn shared(BN_new());
    BnCtx ctx(BN_CTX_new());
    if (!shared || !ctx || !BN_mod_exp(shared.get(), a.get(), secret.get(), p.get(), ctx.get()))
        return badBody(call, "key agreement failed");
    const std::string sharedSecret = decimalOf(shared.get());
    // The key is derived from the decimal digits of the shared number as characters, not from its
    // binary bytes, so the app must feed in the same text to reach the same key.
    auto key = platform::Crypto::pbkdf2HmacSha1(std::vector<uint8_t>(sharedSecret.begin(), sharedSecret.end()),
                                                *salt, 256, 32);
    if (!key) return badBody(call, "key derivation failed");
    channel.key = *key;
    call.record.deciphered["channelKey"] = FieldCipher::base64(*key);
    return EndpointCall::success();
}

}  // namespace

void registerKeyAgreementEndpoints(EndpointTable& table) {
    table.add("OPEN_CHANNEL_FOR_DHA_URL", openChannel);
    table.add("FINALIZE_CHANNEL_FOR_DHA_URL", finalize);
}

}  // namespace kesto::sim

/*
 * Builds X.509 certificates with fresh P-256 keys, for authorities and servers alike. Self-signing
 * and issuing share one path, which differs only in whose name goes in as issuer and whose key
 * signs. That path fills in the basic fields, then the extensions, and signs last, because the
 * signature covers everything before it. A failed step yields nullptr rather than a partly built
 * certificate. The finished object can be exported as DER or PEM.
 */
#include "sim/server/TestCertificate.h"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

namespace kesto::sim {

namespace {

bool addExtension(X509* certificate, X509V3_CTX* context, int nid, const std::string& value) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, context, nid, value.c_str());
    if (extension == nullptr) return false;
    // X509_add_ext stores a copy, so the extension made here is freed whether or not adding it
    // worked; -1 appends it, which keeps the order of the calls.
    const bool ok = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return ok;
}

bool setRandomSerial(X509* certificate) {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return false;
    // Clearing the top bit (0xff becomes 0x7f) keeps the serial within 16 bytes in DER, where a
    // set top bit would need an extra zero byte to stay positive.
    bytes[0] &= 0x7f;
    BIGNUM* number = BN_bin2bn(bytes, sizeof bytes, nullptr);
    if (number == nullptr) return false;
    const bool ok = BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate)) != nullptr;
    BN_free(number);
    return ok;
}

}  // namespace

TestCertificate::~TestCertificate() {
    X509_free(certificate_);
    EVP_PKEY_free(key_);
}

std::shared_ptr<TestCertificate> TestCertificate::selfSigned(const Options& options) {
    return make(options, nullptr);
}

std::shared_ptr<TestCertificate> TestCertificate::issue(const Options& options) const {
    return make(options, this);
}

std::shared_ptr<TestCertificate> TestCertificate::make(const Options& options,
                                                       const TestCertificate* issuer) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    // Nothing owns the two objects yet, so they are freed by hand; both free functions accept
    // null, whichever allocation failed.
    if (key == nullptr || certificate == nullptr) {
        EVP_PKEY_free(key);
        X509_free(certificate);
        return nullptr;
    }
    // From here the shared pointer owns key and certificate, so each later return of nullptr frees
    // both. The private constructor rules out make_shared.
    std::shared_ptr<TestCertificate> made(new TestCertificate(certificate, key));

    X509_NAME* name = X509_get_subject_name(certificate);
    // The chain runs left to right and stops at the first failure. The common name must go in
    // before the issuer is set: `name` points into the certificate, and a self-signed one copies
    // it as its issuer. Days become seconds relative to now, so -1 gives -86400, a start one day
    // ago.
    const bool named =
        X509_set_version(certificate, X509_VERSION_3) == 1 && setRandomSerial(certificate) &&
        X509_gmtime_adj(X509_getm_notBefore(certificate), options.validFromDays * 24 * 3600) != nullptr &&
        X509_gmtime_adj(X509_getm_notAfter(certificate), options.validUntilDays * 24 * 3600) != nullptr &&
        X509_set_pubkey(certificate, key) == 1 &&
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(options.commonName.c_str()), -1, -1,
                                   0) == 1 &&
        X509_set_issuer_name(certificate,
                             issuer != nullptr ? X509_get_subject_name(issuer->certificate_) : name) == 1;
    if (!named) return nullptr;

    X509V3_CTX context;
    // The context tells OpenSSL which certificates the key identifier extensions are computed
    // from; a self-signed certificate is its own issuer.
    X509V3_set_ctx(&context, issuer != nullptr ? issuer->certificate_ : certificate, certificate, nullptr,
                   nullptr, 0);
    std::string alternativeNames;
    auto addName = [&alternativeNames](const char* kind, const std::string& value) {
        if (!alternativeNames.empty()) alternativeNames.push_back(',');
        alternativeNames.append(kind);
        alternativeNames.append(value);
    };
    for (const auto& dns : options.dnsNames) addName("DNS:", dns);
    for (const auto& ip : options.ipAddresses) addName("IP:", ip);
    // The subject key identifier has to come before the authority one: when self-signed,
    // "keyid:always" reads the identifier just added to this same certificate and fails if there
    // is none.
    bool extended = addExtension(certificate, &context, NID_basic_constraints,
                                 options.isAuthority ? "critical,CA:TRUE" : "critical,CA:FALSE") &&
                    addExtension(certificate, &context, NID_key_usage,
                                 options.isAuthority ? "critical,keyCertSign,cRLSign"
                                                     : "critical,digitalSignature,keyAgreement") &&
                    addExtension(certificate, &context, NID_subject_key_identifier, "hash") &&
                    addExtension(certificate, &context, NID_authority_key_identifier, "keyid:always");
    if (!options.isAuthority) {
        extended = extended && addExtension(certificate, &context, NID_ext_key_usage, "serverAuth");
    }
    if (!alternativeNames.empty()) {
        extended = extended && addExtension(certificate, &context, NID_subject_alt_name, alternativeNames);
    }
    EVP_PKEY* signer = issuer != nullptr ? issuer->key_ : key;
    // X509_sign returns the signature's size, or 0 on failure. Clearing the error queue keeps a
    // failure here from surfacing in a later OpenSSL call on this thread.
    if (!extended || X509_sign(certificate, signer, EVP_sha256()) == 0) {
        ERR_clear_error();
        return nullptr;
    }
    return made;
}

std::vector<uint8_t> TestCertificate::der() const {
    // Starting from null makes i2d_X509 allocate the buffer itself, which is why it must be
    // released with OPENSSL_free.
    unsigned char* out = nullptr;
    const int length = i2d_X509(certificate_, &out);
    if (length <= 0) return {};
    std::vector<uint8_t> bytes(out, out + length);
    OPENSSL_free(out);
    return bytes;
}

std::string TestCertificate::pem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    if (bio == nullptr) return {};
    std::string text;
    if (PEM_write_bio_X509(bio, certificate_) == 1) {
        // The memory belongs to the BIO, so the text is copied out before the BIO is freed.
        char* data = nullptr;
        const long length = BIO_get_mem_data(bio, &data);
        text.assign(data, static_cast<size_t>(length));
    }
    BIO_free(bio);
    return text;
}

}  // namespace kesto::sim

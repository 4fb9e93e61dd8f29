/*
 * Judges a certificate chain with OpenSSL against a store of given authorities and, if wanted, the
 * machine's own. The evaluate() that takes DER parses it and passes it to the one that takes X509
 * objects, which calls verify() once, and a second time after readBundle() if the chain was not
 * trusted. The bundle goes into the same store, so one evaluation's reading of it serves those
 * that follow.
 */
#include "platform/TrustStore.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace platform {

namespace {

// The parser doubles as the test: it gives null for text that is not an IP address.
bool isIpLiteral(const std::string& host) {
    ASN1_OCTET_STRING* ip = a2i_IPADDRESS(host.c_str());
    if (ip == nullptr) return false;
    ASN1_OCTET_STRING_free(ip);
    return true;
}

// Frees the stack together with its certificates on every way out, including the early return for
// an unreadable one.
struct StackOwner {
    STACK_OF(X509) * stack = nullptr;
    ~StackOwner() {
        if (stack != nullptr) sk_X509_pop_free(stack, X509_free);
    }
};

}  // namespace

std::vector<uint8_t> certificateDer(X509* certificate) {
    unsigned char* out = nullptr;
    // Given a null pointer, i2d_X509 allocates the buffer itself, which is why it is released with
    // OPENSSL_free after copying.
    const int length = i2d_X509(certificate, &out);
    if (length <= 0) return {};
    std::vector<uint8_t> der(out, out + length);
    OPENSSL_free(out);
    return der;
}

TrustStore::~TrustStore() { X509_STORE_free(store_); }

std::shared_ptr<TrustStore> TrustStore::create(bool useSystemAuthorities,
                                               const std::vector<std::string>& extraAuthoritiesPem) {
    X509_STORE* store = X509_STORE_new();
    if (store == nullptr) return nullptr;
    // From here the object owns the store, so the early returns below free it through the
    // destructor.
    std::shared_ptr<TrustStore> trust(new TrustStore(store, useSystemAuthorities));
    if (useSystemAuthorities) {
        // The machine's folder (SSL_CERT_DIR or OpenSSL's own), read by
        // subject hash when a chain asks for an issuer. A machine without one
        // trusts nothing of its own there; that is an answer, not an error.
        X509_LOOKUP* folder = X509_STORE_add_lookup(store, X509_LOOKUP_hash_dir());
        if (folder == nullptr || X509_LOOKUP_add_dir(folder, nullptr, X509_FILETYPE_DEFAULT) != 1) ERR_clear_error();
    }
    for (const auto& pem : extraAuthoritiesPem) {
        // The BIO reads the string in place without copying it, so the text must outlive the BIO.
        BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
        if (bio == nullptr) return nullptr;
        int added = 0;
        while (X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
            const bool ok = X509_STORE_add_cert(store, certificate) == 1;
            // The store keeps a reference of its own, so this one is released whether or not the
            // add succeeded.
            X509_free(certificate);
            if (!ok) {
                BIO_free(bio);
                return nullptr;
            }
            ++added;
        }
        BIO_free(bio);
        ERR_clear_error();  // the end of the PEM text leaves a "no start line" error
        // A text that yields no certificate fails the whole creation, so a misconfigured authority
        // does not go unnoticed.
        if (added == 0) return nullptr;
    }
    return trust;
}

std::shared_ptr<TrustStore> TrustStore::system() {
    // Built at the first call and kept for the process; a failed creation is kept as null too.
    static const std::shared_ptr<TrustStore> shared = create(true, {});
    return shared;
}

bool TrustStore::readBundle() const {
    if (!bundleWanted_) return false;
    // Threads that arrive during the load wait here until it is done, so none verifies again too
    // early.
    std::call_once(bundleRead_, [this] {
        // SSL_CERT_FILE or OpenSSL's own bundle; none is an answer too.
        X509_LOOKUP* bundle = X509_STORE_add_lookup(store_, X509_LOOKUP_file());
        if (bundle == nullptr || X509_LOOKUP_load_file(bundle, nullptr, X509_FILETYPE_DEFAULT) != 1) ERR_clear_error();
    });
    // True even when the bundle was read earlier or could not be loaded: it tells the caller to
    // try again, not that anything was added.
    return true;
}

TrustEvaluation TrustStore::evaluate(X509* leaf, STACK_OF(X509) * presented, const std::string& host) const {
    TrustEvaluation evaluation;
    evaluation.result = TrustResult::otherError;
    if (presented != nullptr) {
        for (int i = 0; i < sk_X509_num(presented); ++i) {
            evaluation.chain.push_back(certificateDer(sk_X509_value(presented, i)));
        }
    }
    if (leaf == nullptr) {
        evaluation.failureReason = "no certificate";
        return evaluation;
    }
    // The reported chain starts with the leaf: a presented list of just the issuer becomes leaf,
    // issuer, while leaf, issuer stays as it is.
    if (evaluation.chain.empty() || evaluation.chain.front() != certificateDer(leaf)) {
        evaluation.chain.insert(evaluation.chain.begin(), certificateDer(leaf));
    }

    // A chain not trusted by the given authorities and the machine's folder
    // is evaluated again with the machine's bundle read (by this evaluation
    // or by one before it, which may have read it after this one began).
    if (!verify(leaf, presented, host, evaluation) && evaluation.result == TrustResult::recoverableTrustFailure &&
        readBundle())
        verify(leaf, presented, host, evaluation);
    return evaluation;
}

// On success the chain is replaced by the one OpenSSL built, up to its trust anchor; on failure
// the presented chain stays. A failed setup leaves the result untouched, so a first try remains
// otherError and is not repeated with the bundle.
bool TrustStore::verify(X509* leaf, STACK_OF(X509) * presented, const std::string& host,
                        TrustEvaluation& evaluation) const {
    X509_STORE_CTX* context = X509_STORE_CTX_new();
    if (context == nullptr || X509_STORE_CTX_init(context, store_, leaf, presented) != 1) {
        X509_STORE_CTX_free(context);
        evaluation.failureReason = "cannot set up the evaluation";
        return false;
    }
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(context);
    X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
    if (!host.empty()) {
        // Certificates list IP addresses apart from DNS names, so each kind of host needs its own
        // check.
        if (isIpLiteral(host)) {
            X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
        } else {
            X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
        }
    }
    const bool trusted = X509_verify_cert(context) == 1;
    if (trusted) {
        evaluation.result = TrustResult::unspecified;
        evaluation.chain.clear();
        // This chain belongs to the context, so its certificates are encoded before the context is
        // freed.
        STACK_OF(X509)* verified = X509_STORE_CTX_get0_chain(context);
        for (int i = 0; i < sk_X509_num(verified); ++i) {
            evaluation.chain.push_back(certificateDer(sk_X509_value(verified, i)));
        }
    } else {
        evaluation.result = TrustResult::recoverableTrustFailure;
        evaluation.failureReason = X509_verify_cert_error_string(X509_STORE_CTX_get_error(context));
    }
    X509_STORE_CTX_free(context);
    // OpenSSL's error queue belongs to the thread, and a leftover entry could be taken for the
    // failure of a later call.
    ERR_clear_error();
    return trusted;
}

TrustEvaluation TrustStore::evaluate(const std::vector<std::vector<uint8_t>>& chainDer,
                                     const std::string& host) const {
    StackOwner presented;
    presented.stack = sk_X509_new_null();
    for (const auto& der : chainDer) {
        // d2i_X509 moves the pointer it is given past what it read, so it gets a copy.
        const unsigned char* cursor = der.data();
        X509* certificate = d2i_X509(nullptr, &cursor, static_cast<long>(der.size()));
        if (certificate == nullptr) {
            TrustEvaluation bad;
            bad.result = TrustResult::otherError;
            bad.chain = chainDer;
            bad.failureReason = "unreadable certificate";
            ERR_clear_error();
            return bad;
        }
        // The stack now owns the certificate and frees it at the end.
        sk_X509_push(presented.stack, certificate);
    }
    // The first certificate is taken as the leaf, borrowed from the stack; an empty list gives
    // null, which is answered with "no certificate".
    X509* leaf = sk_X509_num(presented.stack) > 0 ? sk_X509_value(presented.stack, 0) : nullptr;
    return evaluate(leaf, presented.stack, host);
}

}  // namespace platform

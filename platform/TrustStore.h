#pragma once
// The system's trust evaluation for server certificates: a store of trusted
// authorities (the machine's CA bundle, plus extra authorities that tests or a
// deployment add) and the evaluation of a presented chain against it for a
// host, answering the platform's trust result and the evaluated chain.
//
// The machine's authorities are looked up one by one, by the subject a chain
// names, in the machine's folder of hashed authorities; the machine's whole
// bundle (about 150 certificates, the larger part of a launch when it was
// parsed up front) is read only when a chain is not trusted without it, so the
// store trusts exactly what the folder and the bundle together trust.
//
// A TrustStore is shared (shared_ptr) between the transport's worker thread
// and whoever made it; evaluation is thread-safe (the bundle is read once,
// under a once flag, into the store, which locks itself).
#include <openssl/x509.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/UrlLoading.h"

namespace platform {

struct TrustEvaluation {
    TrustResult result = TrustResult::invalid;
    // DER, leaf first: the evaluated chain up to the trusted anchor when the
    // chain is trusted, otherwise the certificates as presented.
    std::vector<std::vector<uint8_t>> chain;
    std::string failureReason;  // OpenSSL's reason when not trusted
};

class TrustStore {
public:
    ~TrustStore();
    TrustStore(const TrustStore&) = delete;
    TrustStore& operator=(const TrustStore&) = delete;

    // `useSystemAuthorities` loads the machine's default CA locations;
    // `extraAuthoritiesPem` holds further CA certificates in PEM text. Answers
    // nullptr when an extra certificate cannot be read.
    static std::shared_ptr<TrustStore> create(bool useSystemAuthorities,
                                              const std::vector<std::string>& extraAuthoritiesPem);
    // The machine's authorities alone: one store per process, read on first
    // use and shared by every connection that brings no store of its own.
    static std::shared_ptr<TrustStore> system();

    // Evaluates `leaf` with the untrusted intermediates `presented` (which may
    // hold the leaf too) for `host` (a name or an IP literal; empty skips the
    // name check), for use as a TLS server certificate.
    TrustEvaluation evaluate(X509* leaf, STACK_OF(X509) * presented, const std::string& host) const;
    // The same for a chain given as DER, leaf first.
    TrustEvaluation evaluate(const std::vector<std::vector<uint8_t>>& chainDer,
                             const std::string& host) const;

private:
    TrustStore(X509_STORE* store, bool bundleWanted) : store_(store), bundleWanted_(bundleWanted) {}
    // One evaluation against the store as it stands; true when trusted.
    bool verify(X509* leaf, STACK_OF(X509) * presented, const std::string& host, TrustEvaluation& evaluation) const;
    // Makes sure the machine's bundle is in the store (read once, by the
    // first to ask); false when the store does not take the machine's authorities.
    bool readBundle() const;

    X509_STORE* store_;
    const bool bundleWanted_;
    mutable std::once_flag bundleRead_;
};

// DER bytes of a certificate (empty when it cannot be encoded).
std::vector<uint8_t> certificateDer(X509* certificate);

}  // namespace platform

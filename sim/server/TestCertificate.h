#pragma once
// Certificates made at run time for the back-end double and the tests: an
// authority, intermediates and server certificates (EC P-256, SHA-256), built
// with OpenSSL's current API only. A TestCertificate owns its key and its
// certificate; it is shared (shared_ptr) by whoever serves or pins it.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kesto::sim {

class TestCertificate {
public:
    struct Options {
        std::string commonName;
        std::vector<std::string> dnsNames;     // subject alternative names
        std::vector<std::string> ipAddresses;  // subject alternative names
        bool isAuthority = false;              // may sign further certificates
        long validFromDays = -1;               // relative to now
        long validUntilDays = 30;              // relative to now
    };

    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    // A certificate signed by its own key (a root authority, or an
    // untrusted self-signed server certificate). nullptr on failure.
    static std::shared_ptr<TestCertificate> selfSigned(const Options& options);
    // A certificate signed by this one (which must be an authority).
    std::shared_ptr<TestCertificate> issue(const Options& options) const;

    X509* certificate() const { return certificate_; }
    EVP_PKEY* key() const { return key_; }
    std::vector<uint8_t> der() const;
    std::string pem() const;

private:
    TestCertificate(X509* certificate, EVP_PKEY* key) : certificate_(certificate), key_(key) {}
    static std::shared_ptr<TestCertificate> make(const Options& options, const TestCertificate* issuer);

    X509* certificate_;
    EVP_PKEY* key_;
};

}  // namespace kesto::sim

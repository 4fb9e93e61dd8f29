/*
 * Creates one fixed set of test certificates and pairs a chosen leaf with the chain a server
 * should present. The order of creation follows the signing: root, then intermediate, then the
 * leaves, since each issuer must exist before it can sign. The self-signed leaf stands outside
 * that chain.
 */
#include "sim/server/TestPki.h"

namespace kesto::sim {

namespace {

TestCertificate::Options serverOptions(const std::string& commonName, const std::string& host) {
    TestCertificate::Options options;
    options.commonName = commonName;
    options.dnsNames = {host, "localhost"};
    options.ipAddresses = {"127.0.0.1"};
    return options;
}

TestPki make() {
    TestPki pki;
    TestCertificate::Options rootOptions;
    rootOptions.commonName = "Kesto Test Root";
    rootOptions.isAuthority = true;
    rootOptions.validUntilDays = 3650;
    pki.root = TestCertificate::selfSigned(rootOptions);

    // Copying the root's options carries over the authority flag and the 3650 days; only the name
    // changes.
    TestCertificate::Options intermediateOptions = rootOptions;
    intermediateOptions.commonName = "Kesto Test Intermediate";
    pki.intermediate = pki.root->issue(intermediateOptions);

    pki.restLeaf = pki.intermediate->issue(serverOptions("rest current", TestPki::restHost));
    pki.olderRestLeaf = pki.intermediate->issue(serverOptions("rest older", TestPki::restHost));
    pki.otherRestLeaf = pki.intermediate->issue(serverOptions("rest unpinned", TestPki::restHost));
    pki.selfSignedRestLeaf =
        TestCertificate::selfSigned(serverOptions("rest self-signed", TestPki::restHost));
    auto expired = serverOptions("rest expired", TestPki::restHost);
    // The validity window opened 20 days ago and closed 10 days ago, so the certificate is out of
    // date from the moment it is made.
    expired.validFromDays = -20;
    expired.validUntilDays = -10;
    pki.expiredRestLeaf = pki.intermediate->issue(expired);
    pki.publicLeaf = pki.intermediate->issue(serverOptions("public web", TestPki::publicHost));
    pki.collectorLeaf = pki.intermediate->issue(serverOptions("collector", TestPki::collectorHost));
    return pki;
}

}  // namespace

const TestPki& TestPki::shared() {
    // A function-local static is initialized once even when several threads arrive together, so
    // callers all see the same keys and certificates.
    static const TestPki pki = make();
    return pki;
}

ServerIdentity TestPki::identity(const std::shared_ptr<TestCertificate>& leaf) const {
    ServerIdentity identity;
    identity.leaf = leaf;
    // The match is by pointer, not content. The root is left out of the chain, so a client must
    // already hold it to verify the leaf.
    if (leaf != selfSignedRestLeaf) identity.chain.push_back(intermediate);
    return identity;
}

}  // namespace kesto::sim

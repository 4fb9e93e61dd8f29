#pragma once
// The certificates the back-end double and the tests use, made once per
// process: a root authority, an intermediate below it, and server
// certificates for the REST host (the one the app pins, an older one, and
// another one the app does not pin, all from the same authority), a
// self-signed and an expired one for the REST host, and one for the bank's
// public web host. All of them also name "localhost" and 127.0.0.1.
#include <memory>
#include <string>

#include "sim/server/HttpsServer.h"
#include "sim/server/TestCertificate.h"

namespace kesto::sim {

struct TestPki {
    static constexpr const char* restHost = "rest.kesto.test";
    static constexpr const char* publicHost = "www.kesto.test";
    static constexpr const char* collectorHost = "collector.kesto.test";

    std::shared_ptr<TestCertificate> root;
    std::shared_ptr<TestCertificate> intermediate;
    std::shared_ptr<TestCertificate> restLeaf;       // the pinned one
    std::shared_ptr<TestCertificate> olderRestLeaf;  // the older pinned one
    std::shared_ptr<TestCertificate> otherRestLeaf;  // same authority, not pinned
    std::shared_ptr<TestCertificate> selfSignedRestLeaf;
    std::shared_ptr<TestCertificate> expiredRestLeaf;
    std::shared_ptr<TestCertificate> publicLeaf;
    std::shared_ptr<TestCertificate> collectorLeaf;  // the analytics collection server

    // Made on first use; shared by every test of the process.
    static const TestPki& shared();

    // A server identity presenting `leaf` with the intermediate after it.
    ServerIdentity identity(const std::shared_ptr<TestCertificate>& leaf) const;
};

}  // namespace kesto::sim

// The trust store's own authorities and the machine's: the machine's folder
// of hashed authorities is asked by subject, and the machine's bundle is read
// only when a chain is not trusted without it (after the store was made, not
// when it is made).
#include <gtest/gtest.h>

#include <openssl/x509.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/TrustStore.h"
#include "sim/server/TestPki.h"

namespace {

using kesto::sim::TestPki;
using platform::TrustResult;

const TestPki& pki() { return TestPki::shared(); }

// An environment variable set for one test and put back after it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class TrustStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("kesto-trust-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "certs");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static void write(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // The rest host's leaf as a server presents it, with its intermediate.
    static platform::TrustEvaluation evaluateRestChain(const platform::TrustStore& trust) {
        return trust.evaluate({pki().restLeaf->der(), pki().intermediate->der()}, TestPki::restHost);
    }

    std::filesystem::path folder;
};

TEST_F(TrustStoreTest, TheMachinesFolderIsAskedForTheIssuerByItsSubject) {
    // The root under its subject's hash, as the machine's folder keeps its authorities.
    char name[16];
    std::snprintf(name, sizeof name, "%08lx.0", X509_NAME_hash_ex(X509_get_subject_name(pki().root->certificate()),
                                                                  nullptr, nullptr, nullptr));
    write(folder / "certs" / name, pki().root->pem());
    const ScopedVariable dir("SSL_CERT_DIR", (folder / "certs").string());
    const ScopedVariable bundle("SSL_CERT_FILE", (folder / "no-bundle.pem").string());

    const auto machine = platform::TrustStore::create(true, {});
    ASSERT_TRUE(machine);
    const auto trusted = evaluateRestChain(*machine);
    EXPECT_EQ(trusted.result, TrustResult::unspecified) << trusted.failureReason;
    ASSERT_EQ(trusted.chain.size(), 3u);
    EXPECT_EQ(trusted.chain.back(), pki().root->der());

    // A store without the machine's authorities does not look there.
    const auto own = platform::TrustStore::create(false, {pki().selfSignedRestLeaf->pem()});
    ASSERT_TRUE(own);
    EXPECT_EQ(evaluateRestChain(*own).result, TrustResult::recoverableTrustFailure);
}

TEST_F(TrustStoreTest, TheMachinesBundleIsReadWhenAChainNeedsIt) {
    const ScopedVariable dir("SSL_CERT_DIR", (folder / "certs").string());
    const auto bundlePath = folder / "bundle.pem";
    const ScopedVariable bundle("SSL_CERT_FILE", bundlePath.string());

    // Made before the machine has a bundle: read at making, it would trust
    // nothing of the machine's.
    const auto machine = platform::TrustStore::create(true, {});
    ASSERT_TRUE(machine);
    write(bundlePath, pki().root->pem());
    const auto trusted = evaluateRestChain(*machine);
    EXPECT_EQ(trusted.result, TrustResult::unspecified) << trusted.failureReason;
    ASSERT_EQ(trusted.chain.size(), 3u);
    EXPECT_EQ(trusted.chain.back(), pki().root->der());

    // A store with the root among its own authorities needs no bundle.
    const auto withRoot = platform::TrustStore::create(true, {pki().root->pem()});
    ASSERT_TRUE(withRoot);
    std::filesystem::remove(bundlePath);
    EXPECT_EQ(evaluateRestChain(*withRoot).result, TrustResult::unspecified);
    // Nothing trusts a chain whose root is nowhere, bundle or folder.
    const auto failed = withRoot->evaluate({pki().selfSignedRestLeaf->der()}, TestPki::restHost);
    EXPECT_EQ(failed.result, TrustResult::recoverableTrustFailure);
    EXPECT_FALSE(failed.failureReason.empty());
    ASSERT_EQ(failed.chain.size(), 1u);
    EXPECT_EQ(failed.chain.front(), pki().selfSignedRestLeaf->der());
}

}  // namespace

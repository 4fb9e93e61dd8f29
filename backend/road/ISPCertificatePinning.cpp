/*
 * Stores the pin set as a property list and later checks a server's certificates against it. The
 * file is the only link between the two: the test reads it on each call, so a newly written set
 * counts from the next challenge on.
 */
#include "backend/road/ISPCertificatePinning.h"

#include "platform/FileSystem.h"
#include "platform/PropertyList.h"
#include "platform/Sandbox.h"

namespace kesto::ISPCertificatePinning {

using platform::Value;

std::filesystem::path pinFilePath() {
    return platform::Sandbox::current()->expandTilde("~/Library/SSLPins.plist");
}

bool setupSSLPinsUsingDictionnary(const std::optional<Value>& pins) {
    if (!pins || !pins->isObject()) return false;
    // Turned into text before the file is touched, so a set that cannot be written leaves the
    // earlier pin file in place.
    const auto text = platform::PropertyList::write(*pins);
    if (!text) return false;
    // The pin list is set up at every launch: that is when the copies a
    // killed write left beside it go.
    platform::FileSystem::removeStaleTemporaries(pinFilePath());
    return platform::FileSystem::writeAtomically(pinFilePath(), *text);
}

bool verifyPinnedCertificateForTrust(const platform::TrustChallenge* trust,
                                     const std::optional<std::string>& domain) {
    if (trust == nullptr || !domain) return false;
    const auto file = platform::PropertyList::readFile(pinFilePath());
    if (!file.ok() || !file.value->isObject()) return false;
    const Value* pinned = file.value->find(*domain);
    if (pinned == nullptr || !pinned->isArray() || pinned->count() == 0) return false;
    for (const Value& certificate : pinned->elements()) {
        const auto* bytes = certificate.asBytes();
        // An entry that is not bytes is skipped; the host's other pins still count.
        if (bytes == nullptr) continue;
        for (const auto& presented : trust->certificateChain) {
            // One match is enough: with two pins and a chain of three, at most six comparisons are
            // made.
            if (presented == *bytes) return true;
        }
    }
    return false;
}

}  // namespace kesto::ISPCertificatePinning

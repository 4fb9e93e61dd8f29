/*
 * Keeps pinned certificates in a property list on disk and checks a server's certificate chain
 * against it. Setting up writes the whole dictionary, keyed by domain; verifying reads the file
 * afresh on each call, so new pins count at once. Both sides take the path from pinFilePath(), so
 * a folder override must be set before either runs.
 */
#include "backend/ISPCertificatePinning.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/PropertyList.h"

namespace kesto::ISPCertificatePinning {

using platform::Value;

namespace {

std::optional<std::filesystem::path>& libraryFolder() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

// Writes beside the target, then renames over it, so a reader sees either
// the old file or the new one, never half of one.
bool writeAtomically(const std::filesystem::path& path, const std::string& text) {
    // The error is not tested here: if the folder is missing, opening the file below fails
    // instead.
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // Gives a name such as ".SSLPins.plist.4242". It lies in the target's folder because a rename
    // cannot cross file systems, and the process id keeps two processes from writing to one
    // temporary file.
    std::string temporaryName = ".";
    temporaryName += path.filename().string();
    temporaryName += '.';
    temporaryName += std::to_string(::getpid());
    const auto temporary = path.parent_path() / temporaryName;
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file << text;
        file.flush();
        if (!file) {
            file.close();
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    // The block above has closed the stream by now, so the complete text is on file before it
    // takes the target's name.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace

std::filesystem::path pinFilePath() {
    if (libraryFolder()) return *libraryFolder() / "SSLPins.plist";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / "Library" / "SSLPins.plist";
}

void setLibraryFolder(std::optional<std::filesystem::path> folder) { libraryFolder() = std::move(folder); }

bool setupSSLPinsUsingDictionnary(const std::optional<Value>& pins) {
    if (!pins || !pins->isObject()) return false;
    // Text is produced before the file is touched, so pins that cannot be written leave the old
    // file in place.
    const auto text = platform::PropertyList::write(*pins);
    if (!text) return false;
    return writeAtomically(pinFilePath(), *text);
}

bool verifyPinnedCertificateForTrust(const platform::TrustChallenge* trust,
                                     const std::optional<std::string>& domain) {
    // Every doubtful case refuses: no trust, no domain, an unreadable file, or no pins for the
    // domain.
    if (trust == nullptr || !domain) return false;
    const auto file = platform::PropertyList::readFile(pinFilePath());
    if (!file.ok() || !file.value->isObject()) return false;
    const Value* pinned = file.value->find(*domain);
    if (pinned == nullptr || !pinned->isArray() || pinned->count() == 0) return false;
    for (const Value& certificate : pinned->elements()) {
        const auto* bytes = certificate.asBytes();
        // An entry that is not bytes is passed over, and the remaining pins still count.
        if (bytes == nullptr) continue;
        for (const auto& presented : trust->certificateChain) {
            // One match anywhere in the chain is enough. Whole certificates are compared, so a
            // renewed certificate needs a new pin.
            if (presented == *bytes) return true;
        }
    }
    return false;
}

}  // namespace kesto::ISPCertificatePinning

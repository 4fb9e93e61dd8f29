/*
 * Builds the folder tree on disk, resolves tilde paths into it and holds the one process-wide
 * sandbox. The holder is filled by the first current() call after start or reset, and its mutex
 * guards each read and swap. Callers get a shared_ptr, so a sandbox they hold stays valid after
 * setCurrent() replaces it.
 */
#include "platform/Sandbox.h"

#include "platform/FileSystem.h"
#include "platform/ThreadSafety.h"

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace platform {

namespace {

struct CurrentSandbox {
    Mutex mutex;
    std::shared_ptr<Sandbox> sandbox KESTO_GUARDED_BY(mutex);
};

CurrentSandbox& currentState() {
    static CurrentSandbox s;
    return s;
}

}  // namespace

std::shared_ptr<Sandbox> Sandbox::create(Path root) {
    std::shared_ptr<Sandbox> sandbox(new Sandbox(std::move(root)));
    sandbox->ensureFolders();
    return sandbox;
}

Sandbox::Path Sandbox::expandTilde(std::string_view path) const {
    if (path == "~") return root_;
    // With this, "~/a/b" becomes root_/a/b, while "~name/a" falls through and is returned
    // unchanged.
    if (path.size() >= 2 && path.substr(0, 2) == "~/") return root_ / std::string(path.substr(2));
    return Path(std::string(path));
}

bool Sandbox::ensureFolders() const {
    const bool madeRoot = FileSystem::createDirectories(root_);
    if (madeRoot) ::chmod(root_.c_str(), 0700);
    bool ok = madeRoot;
    for (const auto& folder : {documents(), library(), caches(), tmp()}) {
        // The call stands before ok so that one failed folder does not stop the rest from being
        // created.
        ok = FileSystem::createDirectories(folder) && ok;
    }
    return ok;
}

bool Sandbox::removeAll() const { return FileSystem::removeItem(root_); }

std::shared_ptr<Sandbox> Sandbox::current() {
    auto& s = currentState();
    MutexLock lock(s.mutex);
    // Creating under the lock makes threads that race here on first use share one sandbox.
    if (!s.sandbox) s.sandbox = create(defaultRoot());
    return s.sandbox;
}

void Sandbox::setCurrent(std::shared_ptr<Sandbox> sandbox) {
    auto& s = currentState();
    MutexLock lock(s.mutex);
    s.sandbox = std::move(sandbox);
}

void Sandbox::resetForTests() { setCurrent(nullptr); }

Sandbox::Path Sandbox::defaultRoot() {
    // A variable set to an empty string counts as unset.
    if (const char* root = std::getenv("KESTO_SANDBOX_ROOT"); root && *root) return root;
    return FileSystem::userDataFolder() / "kesto" / "sandbox";
}

}  // namespace platform

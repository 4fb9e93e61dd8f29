#pragma once
// The installed app's own folder tree: everything the app writes lives under one
// root, laid out as on the phone (Documents, Library, Library/Caches, tmp). Removing
// the root is uninstalling the app: the user defaults and the install's vendor
// identifier go with it, while the keychain (kept outside) survives.
// The root is configurable; tests put it in a temporary folder. The current sandbox
// is process-wide, shared (shared_ptr) and resettable.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Sandbox {
public:
    using Path = std::filesystem::path;

    // A sandbox at `root`, with its folders created (mode 0700 for the root).
    static std::shared_ptr<Sandbox> create(Path root);

    const Path& root() const { return root_; }
    // The home folder ("~"): the root itself.
    const Path& home() const { return root_; }
    Path documents() const { return root_ / "Documents"; }
    Path library() const { return root_ / "Library"; }
    Path caches() const { return root_ / "Library" / "Caches"; }
    Path tmp() const { return root_ / "tmp"; }

    // "~" or "~/x" becomes a path under the home folder; anything else is unchanged.
    Path expandTilde(std::string_view path) const;
    // Creates the folders again if they went missing; true when all exist.
    bool ensureFolders() const;
    // Uninstalls: removes the root with everything in it.
    bool removeAll() const;

    // The current sandbox; made on first use at defaultRoot().
    static std::shared_ptr<Sandbox> current();
    static void setCurrent(std::shared_ptr<Sandbox> sandbox);
    static void resetForTests();
    // $KESTO_SANDBOX_ROOT when set; else "kesto/sandbox" under $XDG_DATA_HOME
    // (default ~/.local/share).
    static Path defaultRoot();

private:
    explicit Sandbox(Path root) : root_(std::move(root)) {}
    Path root_;
};

}  // namespace platform

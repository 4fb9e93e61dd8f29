/*
 * Loads the endpoint list from the app's resources and looks it up both ways; entries that are not
 * text are left out.
 */
#include "sim/server/ServiceUrlTable.h"

#include "platform/Resources.h"

namespace kesto::sim {

ServiceUrlTable::ServiceUrlTable() {
    auto list = platform::Resources::main().propertyList("ServiceURL");
    if (!list) return;
    for (const auto& [key, value] : list->entries())
        if (const auto* path = value.asText()) paths_[key] = *path;
}

std::optional<std::string> ServiceUrlTable::keyForPath(const std::string& requestPath) const {
    const std::string base = p2pBasePath;
    if (requestPath.rfind(base, 0) != 0) return std::nullopt;
    const std::string rest = requestPath.substr(base.size());
    // The rest must equal a listed path exactly. If two keys share a path, the one that sorts
    // first is returned.
    for (const auto& [key, path] : paths_)
        if (path == rest) return key;
    return std::nullopt;
}

std::optional<std::string> ServiceUrlTable::pathForKey(const std::string& key) const {
    auto found = paths_.find(key);
    if (found == paths_.end()) return std::nullopt;
    return found->second;
}

}  // namespace kesto::sim

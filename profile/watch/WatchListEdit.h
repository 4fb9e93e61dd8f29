#pragma once
// The list the favourites and the message texts screens edit for the watch:
// the entries the watch settings store holds (what the watch has since the
// last confirmed sync) and the entries added since, in the order shown; a
// stored entry removed since waits apart until the watch confirmed its
// removal. What is the same and what each screen decides for itself: an
// entry is the screen's own record of two members, `stored` (its store row,
// null for an entry added since the last sync) and what was added; the screen says when
// two entries are the same (a phone number, a text) and shows its own alerts.
//
// A plain value inside its screen. Main thread only.
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "profile/watch/WatchScreens.h"

namespace kesto {

template <class Entry>
class WatchListEdit {
public:
    using StoredRow = decltype(Entry::stored);

    const std::vector<Entry>& entries() const { return entries_; }
    const std::vector<StoredRow>& removals() const { return removals_; }
    bool isEmpty() const { return entries_.empty(); }
    // The list holds as many entries as the watch takes.
    bool isFull() const { return entries_.size() >= static_cast<size_t>(WatchScreens::kMaximumEntries); }
    // Something the watch does not have yet: an entry added or one removed.
    bool changesWaiting() const {
        return !removals_.empty() || std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stored; });
    }

    // The list becomes the store's rows (none when the store could not be read).
    void load(const std::optional<std::vector<StoredRow>>& rows) {
        entries_.clear();
        if (rows)
            for (const auto& row : *rows) entries_.push_back(Entry{row, {}});
    }

    template <class Same>
    bool contains(Same same) const {
        return std::any_of(entries_.begin(), entries_.end(), same);
    }

    // Adds `entry` at the end; when `sameAsRemoved` finds a stored row removed
    // since the last sync, that row comes back instead (the watch still has
    // it). True when a removed row came back.
    template <class Same>
    bool add(Entry entry, Same sameAsRemoved) {
        auto removed = std::find_if(removals_.begin(), removals_.end(), sameAsRemoved);
        if (removed != removals_.end()) {
            entries_.push_back(Entry{*removed, {}});
            removals_.erase(removed);
            return true;
        }
        entries_.push_back(std::move(entry));
        return false;
    }

    // Takes the entry of `row` off the list; a stored one waits for the sync.
    void remove(int row) {
        if (row < 0 || row >= static_cast<int>(entries_.size())) return;
        if (auto stored = entries_[static_cast<size_t>(row)].stored) removals_.push_back(stored);
        entries_.erase(entries_.begin() + row);
    }

    // The entries added since the last sync, in their order.
    std::vector<Entry> added() const {
        std::vector<Entry> fresh;
        for (const auto& entry : entries_)
            if (!entry.stored) fresh.push_back(entry);
        return fresh;
    }

    // The removals waiting are done with: confirmed by the watch, or they
    // belonged to a store that was cleared.
    void dropRemovals() { removals_.clear(); }
    void clear() {
        entries_.clear();
        removals_.clear();
    }

private:
    std::vector<Entry> entries_;
    std::vector<StoredRow> removals_;
};

}  // namespace kesto

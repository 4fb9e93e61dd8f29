#pragma once
// The most recent records of what a part of the double saw, up to a limit:
// tests read the last few requests, while a long run (the simulated device,
// a soak test) would otherwise keep every body it was ever sent. The oldest
// record goes first; how many were dropped is counted. Not thread-safe: its
// owner guards it.
#include <cstddef>
#include <deque>
#include <vector>

namespace kesto::sim {

template <class Record>
class RecentRecords {
public:
    static constexpr size_t kDefaultLimit = 256;

    explicit RecentRecords(size_t limit = kDefaultLimit) : limit_(limit == 0 ? 1 : limit) {}

    void add(Record record) {
        records_.push_back(std::move(record));
        while (records_.size() > limit_) {
            records_.pop_front();
            ++dropped_;
        }
    }
    // At least one record is always kept.
    void setLimit(size_t limit) {
        limit_ = limit == 0 ? 1 : limit;
        while (records_.size() > limit_) {
            records_.pop_front();
            ++dropped_;
        }
    }
    void clear() { records_.clear(); }

    std::vector<Record> list() const { return {records_.begin(), records_.end()}; }
    // The records from the `first` on.
    std::vector<Record> list(size_t first) const {
        if (first >= records_.size()) return {};
        return {records_.begin() + static_cast<std::ptrdiff_t>(first), records_.end()};
    }
    const std::deque<Record>& all() const { return records_; }
    size_t size() const { return records_.size(); }
    size_t limit() const { return limit_; }
    size_t dropped() const { return dropped_; }

private:
    size_t limit_;
    size_t dropped_ = 0;
    std::deque<Record> records_;
};

}  // namespace kesto::sim

#pragma once
// The main loop's timers in fire order: earliest fire date first, equal dates
// in scheduling order. Used by MainLoop under its lock; not thread-safe.
//
// Timers made with the same interval at times that do not go back have fire
// dates that do not go back either, so each interval keeps a first-in
// first-out run of its entries, and a small heap orders the runs by their
// first entries: adding and taking the earliest entry cost a constant plus
// the logarithm of the number of distinct intervals, not of timers. An entry
// that would break its run's order (a repeating timer rescheduled behind later
// ones) goes to a heap of its own.
//
// An entry is dead once its timer is invalidated or moved to another fire
// date; dead entries stay until taken or until dropDead().

#include "platform/Timer.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

class TimerSchedule {
public:
    struct Entry {
        double fireDate;
        uint64_t sequence;
        std::shared_ptr<Timer> timer;
        bool dead() const { return !timer->isValid() || timer->fireDate() != fireDate; }
    };

    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    void push(Entry entry);
    // The earliest entry; the schedule must not be empty.
    const Entry& top() const;
    Entry pop();
    // Removes every dead entry.
    void dropDead();
    // Hands over every entry (in no particular order) and empties the schedule.
    std::vector<Entry> takeAll();

    template <typename Visit>
    void forEach(Visit&& visit) const {
        for (const Entry& entry : loose_) visit(entry);
        for (uint32_t run : fronts_)
            for (size_t i = runs_[run].first; i < runs_[run].entries.size(); ++i) visit(runs_[run].entries[i]);
    }

private:
    // A first-in first-out queue on a vector: entries before `first` were taken
    // and are cleared away once they are half of it.
    struct Run {
        double interval = 0;
        std::vector<Entry> entries;  // in fire order from `first` on
        size_t first = 0;
        bool empty() const { return first == entries.size(); }
        const Entry& front() const { return entries[first]; }
    };
    // Heap order of the runs by their first entries: true when run a's fires after run b's.
    struct LaterRun {
        const std::vector<Run>* runs;
        bool operator()(uint32_t a, uint32_t b) const;
    };
    bool topIsLoose() const;
    void releaseRun(uint32_t run);

    std::vector<Run> runs_;              // slots; the empty ones are listed in freeRuns_
    std::vector<uint32_t> freeRuns_;
    // Intervals are positive numbers (never NaN or a signed zero), so equal
    // ones have equal bits and their bits can be the hash.
    struct IntervalHash {
        size_t operator()(double interval) const { return std::hash<uint64_t>{}(std::bit_cast<uint64_t>(interval)); }
    };
    std::unordered_map<double, uint32_t, IntervalHash> runOfInterval_;
    std::vector<uint32_t> fronts_;       // heap of the runs that hold entries
    std::vector<Entry> loose_;           // heap of the entries outside any run
    size_t count_ = 0;
};

}  // namespace platform

/*
 * Entries sit in one run per interval or in the loose heap, and the earliest is found by comparing
 * the tops of two heaps. fronts_ orders run numbers by each run's first entry, so that entry may
 * change only while the run is out of the heap or before the heap is rebuilt. count_ is kept by
 * hand and includes dead entries until dropDead() counts afresh.
 */
#include "platform/TimerSchedule.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace platform {

namespace {

// True when `a` fires before `b`: earlier fire date, then scheduling order.
bool firesBefore(const TimerSchedule::Entry& a, const TimerSchedule::Entry& b) {
    return a.fireDate < b.fireDate || (a.fireDate == b.fireDate && a.sequence < b.sequence);
}

// Heap order of loose entries: true when `a` fires after `b`.
struct Later {
    // The standard heap functions put the greatest element first, so the order is reversed to
    // bring the earliest there.
    bool operator()(const TimerSchedule::Entry& a, const TimerSchedule::Entry& b) const { return firesBefore(b, a); }
};

}  // namespace

bool TimerSchedule::LaterRun::operator()(uint32_t a, uint32_t b) const {
    // Both runs must hold entries, because front() does no check.
    return firesBefore((*runs)[b].front(), (*runs)[a].front());
}

void TimerSchedule::push(Entry entry) {
    const double interval = entry.timer->timeInterval();
    // The 0 only holds the place: a new interval gets its slot number just below.
    auto [found, fresh] = runOfInterval_.try_emplace(interval, 0);
    if (fresh) {
        if (freeRuns_.empty()) {
            found->second = static_cast<uint32_t>(runs_.size());
            runs_.emplace_back();
        } else {
            found->second = freeRuns_.back();
            freeRuns_.pop_back();
        }
        runs_[found->second].interval = interval;
    }
    const uint32_t index = found->second;
    Run& run = runs_[index];
    if (run.empty()) {
        run.entries.push_back(std::move(entry));
        fronts_.push_back(index);
        std::push_heap(fronts_.begin(), fronts_.end(), LaterRun{&runs_});
    } else if (!firesBefore(entry, run.entries.back())) {
        // Adding at the back leaves the run's first entry alone, so fronts_ needs no change. After
        // a last entry at 5.0, one at 6.0 goes here and one at 4.0 goes to the loose heap.
        run.entries.push_back(std::move(entry));
    } else {
        loose_.push_back(std::move(entry));
        std::push_heap(loose_.begin(), loose_.end(), Later{});
    }
    ++count_;
}

bool TimerSchedule::topIsLoose() const {
    if (fronts_.empty()) return true;
    return !loose_.empty() && firesBefore(loose_.front(), runs_[fronts_.front()].front());
}

const TimerSchedule::Entry& TimerSchedule::top() const {
    return topIsLoose() ? loose_.front() : runs_[fronts_.front()].front();
}

TimerSchedule::Entry TimerSchedule::pop() {
    --count_;
    if (topIsLoose()) {
        std::pop_heap(loose_.begin(), loose_.end(), Later{});
        Entry entry = std::move(loose_.back());
        loose_.pop_back();
        return entry;
    }
    // The run leaves the heap under its present first entry and comes back
    // under its next one.
    std::pop_heap(fronts_.begin(), fronts_.end(), LaterRun{&runs_});
    // pop_heap has moved the run's number to the back, where it stays outside the heap while its
    // first entry changes.
    const uint32_t index = fronts_.back();
    Run& run = runs_[index];
    Entry entry = std::move(run.entries[run.first++]);
    if (run.empty()) {
        fronts_.pop_back();
        releaseRun(index);
    } else {
        // Clearing this rarely keeps the cost of moving entries small per take. Of 65 entries, the
        // 33rd take clears (66 > 65); of 66, the 34th does.
        if (run.first > 32 && 2 * run.first > run.entries.size()) {
            run.entries.erase(run.entries.begin(), run.entries.begin() + static_cast<std::ptrdiff_t>(run.first));
            run.first = 0;
        }
        std::push_heap(fronts_.begin(), fronts_.end(), LaterRun{&runs_});
    }
    return entry;
}

// The caller must also take the number out of fronts_, since the slot is empty now and may next
// serve another interval.
void TimerSchedule::releaseRun(uint32_t index) {
    // An interval without entries is forgotten, so intervals used once do not pile up.
    runOfInterval_.erase(runs_[index].interval);
    runs_[index].entries.clear();
    runs_[index].first = 0;
    freeRuns_.push_back(index);
}

void TimerSchedule::dropDead() {
    const auto dead = [](const Entry& entry) { return entry.dead(); };
    std::erase_if(loose_, dead);
    std::make_heap(loose_.begin(), loose_.end(), Later{});
    count_ = loose_.size();
    std::vector<uint32_t> kept;
    for (uint32_t index : fronts_) {
        Run& run = runs_[index];
        // Taken entries go first: their timers were moved out, and dead() would follow a null
        // pointer.
        run.entries.erase(run.entries.begin(), run.entries.begin() + static_cast<std::ptrdiff_t>(run.first));
        run.first = 0;
        std::erase_if(run.entries, dead);
        if (run.empty()) {
            releaseRun(index);
        } else {
            kept.push_back(index);
            count_ += runs_[index].entries.size();
        }
    }
    fronts_ = std::move(kept);
    // Removing dead entries may have changed which entry comes first in a run, so the old heap
    // order no longer holds.
    std::make_heap(fronts_.begin(), fronts_.end(), LaterRun{&runs_});
}

std::vector<TimerSchedule::Entry> TimerSchedule::takeAll() {
    std::vector<Entry> all = std::move(loose_);
    loose_.clear();
    for (uint32_t index : fronts_) {
        Run& run = runs_[index];
        for (size_t i = run.first; i < run.entries.size(); ++i) all.push_back(std::move(run.entries[i]));
    }
    runs_.clear();
    freeRuns_.clear();
    runOfInterval_.clear();
    fronts_.clear();
    count_ = 0;
    return all;
}

}  // namespace platform

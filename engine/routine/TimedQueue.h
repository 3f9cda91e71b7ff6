#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

// Wake-up times of waiting routines. Routines that wait the same span from the same frame
// share one exact time, so they are kept in one bucket per time and only the distinct
// times sit in a list sorted latest first: a frame touches the routines that wake plus the
// times that come due. Within a time, entries come out in the order they went in. Buckets
// and the list keep their storage, so waiting again allocates nothing.
template <class Id>
class TimedQueue {
 public:
  TimedQueue() {
    times_.reserve(64);
    buckets_.reserve(64);
    freeBuckets_.reserve(64);
  }

  void Push(double at, Id id) {
    // Routines resumed together mostly wait again together: skip the lookup for a run.
    if (hasLast_ && at == lastAt_) {
      buckets_[lastBucket_].push_back(id);
      ++size_;
      return;
    }
    auto it = std::lower_bound(times_.begin(), times_.end(), at,
                               [](const Entry& e, double t) { return e.at > t; });
    uint32_t bucket;
    if (it != times_.end() && it->at == at) {
      bucket = it->bucket;
    } else {
      if (freeBuckets_.empty()) {
        bucket = static_cast<uint32_t>(buckets_.size());
        buckets_.emplace_back().reserve(16);
      } else {
        bucket = freeBuckets_.back();
        freeBuckets_.pop_back();
      }
      times_.insert(it, {at, bucket});
    }
    buckets_[bucket].push_back(id);
    ++size_;
    hasLast_ = true;
    lastAt_ = at;
    lastBucket_ = bucket;
  }

  // Moves every entry due at `now` to out, earliest first.
  template <class Out>
  void PopDue(double now, Out& out) {
    while (!times_.empty() && times_.back().at <= now) {
      Entry e = times_.back();
      times_.pop_back();
      if (e.at == lastAt_) hasLast_ = false;
      auto& bucket = buckets_[e.bucket];
      out.insert(out.end(), bucket.begin(), bucket.end());
      size_ -= bucket.size();
      bucket.clear();
      freeBuckets_.push_back(e.bucket);
    }
  }

  // Drops the entries for which stale(id) holds.
  template <class Stale>
  void EraseIf(Stale stale) {
    for (const Entry& e : times_) size_ -= std::erase_if(buckets_[e.bucket], stale);
  }

  size_t size() const { return size_; }

 private:
  struct Entry {
    double at;
    uint32_t bucket;
  };
  std::vector<Entry> times_;  // distinct times, latest first
  std::vector<std::vector<Id>> buckets_;
  std::vector<uint32_t> freeBuckets_;
  size_t size_ = 0;
  bool hasLast_ = false;
  double lastAt_ = 0;
  uint32_t lastBucket_ = 0;
};

}  // namespace engine

#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

// Wake-up times of waiting routines. Routines that wait the same span from the same frame
// share one exact time, so they are kept in one bucket per time and only the distinct
// times sit in the heap: a frame touches the routines that wake plus a heap step per
// distinct time. Within a time, entries come out in the order they went in.
template <class Id>
class TimedQueue {
 public:
  void Push(double at, Id id) {
    // Routines resumed together mostly wait again together: skip the lookup for a run.
    if (hasLast_ && at == lastAt_) {
      buckets_[lastBucket_].push_back(id);
      ++size_;
      return;
    }
    auto [it, fresh] = byTime_.try_emplace(at, 0);
    if (fresh) {
      if (freeBuckets_.empty()) {
        it->second = static_cast<uint32_t>(buckets_.size());
        buckets_.emplace_back();
      } else {
        it->second = freeBuckets_.back();
        freeBuckets_.pop_back();
      }
      heap_.push_back({at, it->second});
      std::push_heap(heap_.begin(), heap_.end(), Later{});
    }
    buckets_[it->second].push_back(id);
    ++size_;
    hasLast_ = true;
    lastAt_ = at;
    lastBucket_ = it->second;
  }

  // Moves every entry due at `now` to out, earliest first.
  template <class Out>
  void PopDue(double now, Out& out) {
    while (!heap_.empty() && heap_.front().at <= now) {
      std::pop_heap(heap_.begin(), heap_.end(), Later{});
      Entry e = heap_.back();
      heap_.pop_back();
      byTime_.erase(e.at);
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
    for (auto& [at, index] : byTime_) size_ -= std::erase_if(buckets_[index], stale);
  }

  size_t size() const { return size_; }

 private:
  struct Entry {
    double at;
    uint32_t bucket;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const { return a.at > b.at; }
  };
  std::vector<Entry> heap_;
  std::vector<std::vector<Id>> buckets_;
  std::vector<uint32_t> freeBuckets_;
  std::unordered_map<double, uint32_t> byTime_;
  size_t size_ = 0;
  bool hasLast_ = false;
  double lastAt_ = 0;
  uint32_t lastBucket_ = 0;
};

}  // namespace engine

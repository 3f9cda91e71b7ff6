#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

// Durations in milliseconds kept as counts in logarithmic buckets, so a run of any length
// holds the same few kilobytes. Count, mean and maximum are exact; quantiles are within
// 1 % of the true value (the width of a bucket), or within a microsecond below that, and
// never outside the values seen.
class TimeHistogram {
 public:
  // Bucket edges grow by this factor; the first bucket holds everything under kMinMs.
  static constexpr double kGrowth = 1.01;
  static constexpr double kMinMs = 1e-3;
  static constexpr size_t kBuckets = 2100;  // up to about 20 minutes

  void Add(double ms);
  void Clear() { *this = TimeHistogram(); }

  uint64_t count() const { return count_; }
  double meanMs() const { return count_ ? sumMs_ / double(count_) : 0; }
  double maxMs() const { return count_ ? maxMs_ : 0; }
  double minMs() const { return count_ ? minMs_ : 0; }
  // The nearest-rank quantile q in [0, 1]: the smallest time that at least q of the values
  // do not exceed (0 when empty).
  double Quantile(double q) const;

 private:
  static size_t BucketOf(double ms);

  std::array<uint64_t, kBuckets> buckets_{};
  uint64_t count_ = 0;
  double sumMs_ = 0, maxMs_ = 0, minMs_ = 0;
};

}  // namespace engine

/*
 * Sorts durations into logarithmic buckets and finds a quantile by summing bucket counts up to the
 * wanted rank. The extremes are kept apart to bound the answers.
 */
#include "engine/base/TimeHistogram.h"

#include <algorithm>
#include <cmath>

namespace engine {

size_t TimeHistogram::BucketOf(double ms) {
  if (!(ms >= kMinMs)) return 0;  // also NaN
  // Exactly kMinMs gives log 0 and so bucket 1. The cap is applied before the cast because a huge
  // or infinite index would not fit size_t.
  double index = std::floor(std::log(ms / kMinMs) / std::log(kGrowth)) + 1;
  return size_t(std::min(index, double(kBuckets - 1)));
}

void TimeHistogram::Add(double ms) {
  if (std::isnan(ms)) return;
  ms = std::max(ms, 0.0);
  if (count_ == 0 || ms < minMs_) minMs_ = ms;
  if (count_ == 0 || ms > maxMs_) maxMs_ = ms;
  ++count_;
  sumMs_ += ms;
  ++buckets_[BucketOf(ms)];
}

double TimeHistogram::Quantile(double q) const {
  if (count_ == 0) return 0;
  // For q = 0.5 and 5 values this is the 3rd smallest; q = 0 is raised to rank 1.
  const auto rank =
      std::clamp<uint64_t>(uint64_t(std::ceil(std::clamp(q, 0.0, 1.0) * count_)), 1, count_);
  uint64_t seen = 0;
  size_t b = 0;
  for (; b < kBuckets; ++b) {
    seen += buckets_[b];
    if (seen >= rank) break;
  }
  if (rank == count_ || b == kBuckets - 1) return maxMs_;
  if (b == 0) return minMs_;  // under a microsecond: close enough
  // The geometric middle of the bucket, kept within the values actually seen.
  return std::clamp(kMinMs * std::pow(kGrowth, double(b) - 0.5), minMs_, maxMs_);
}

}  // namespace engine

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/base/TimeHistogram.h"

using engine::TimeHistogram;

namespace {

// Nearest rank on the sorted values: what a full list of every frame time would report.
double ExactQuantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  size_t rank = std::clamp<size_t>(size_t(std::ceil(q * double(v.size()))), 1, v.size());
  return v[rank - 1];
}

TEST(TimeHistogram, QuantilesStayWithinOnePercentOfTheFullListOnFrameLikeTimes) {
  // Mostly 16-17 ms frames with a slow tail and a few stalls, as a windowed run produces.
  std::mt19937 rng(7);
  std::normal_distribution<double> frame(16.7, 0.4);
  std::exponential_distribution<double> tail(0.5);
  std::vector<double> all;
  TimeHistogram h;
  for (int i = 0; i < 50000; ++i) {
    double ms = i % 97 == 0 ? 40 + tail(rng) * 10 : frame(rng);
    if (i == 1234) ms = 750;  // a stall
    all.push_back(ms);
    h.Add(ms);
  }
  EXPECT_EQ(h.count(), all.size());
  double sum = 0;
  for (double v : all) sum += v;
  EXPECT_NEAR(h.meanMs(), sum / double(all.size()), 1e-9);
  EXPECT_EQ(h.maxMs(), 750);
  for (double q : {0.01, 0.5, 0.9, 0.99, 0.999}) {
    double exact = ExactQuantile(all, q);
    EXPECT_NEAR(h.Quantile(q), exact, exact * 0.01) << "quantile " << q;
  }
  EXPECT_EQ(h.Quantile(1), 750);
}

TEST(TimeHistogram, EdgeValuesAreKeptExactOrIgnored) {
  TimeHistogram empty;
  EXPECT_EQ(empty.count(), 0u);
  EXPECT_EQ(empty.Quantile(0.5), 0);
  EXPECT_EQ(empty.meanMs(), 0);

  TimeHistogram same;  // one value, many times: every statistic is that value
  for (int i = 0; i < 10; ++i) same.Add(0.25);
  EXPECT_EQ(same.Quantile(0.5), 0.25);
  EXPECT_EQ(same.Quantile(0.99), 0.25);

  TimeHistogram odd;
  odd.Add(0);                                         // below the first edge
  odd.Add(-3);                                        // a clock step back counts as 0
  odd.Add(std::numeric_limits<double>::quiet_NaN());  // not a time
  odd.Add(1e12);                                      // beyond the last bucket
  EXPECT_EQ(odd.count(), 3u);
  EXPECT_EQ(odd.Quantile(0.5), 0);
  EXPECT_EQ(odd.Quantile(1), 1e12);
  EXPECT_EQ(odd.maxMs(), 1e12);
}

}  // namespace

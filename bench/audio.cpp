#include <benchmark/benchmark.h>

#include "engine/audio/SoundBank.h"

// Synthesizing every distinct clip of the bank, as the game does once at start-up.
static void BM_SynthesizeSoundBank(benchmark::State& state) {
  std::vector<std::string> distinct;
  for (const std::string& key : engine::SoundBank::Keys())
    if (engine::SoundBank::Get(key)->name() == key) distinct.push_back(key);
  for (auto _ : state) {
    size_t frames = 0;
    for (const std::string& key : distinct)
      frames += static_cast<size_t>(engine::SoundBank::Make(key)->frames());
    benchmark::DoNotOptimize(frames);
  }
  state.counters["clips"] = static_cast<double>(distinct.size());
}
BENCHMARK(BM_SynthesizeSoundBank)->Unit(benchmark::kMillisecond);

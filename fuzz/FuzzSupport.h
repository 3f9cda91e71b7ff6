#pragma once

// What the fuzzers share: a quiet log and a save store that keeps nothing between inputs,
// so every input runs from the same state and any crash reproduces from its file alone.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/save/SaveStore.h"

namespace fuzz {

inline void Quiet() {
  engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
}

// A directory that can never be created: the store then holds values for this input only.
inline void ForgetSaves() {
  engine::SaveStore::CloseMain();
  engine::SaveStore::OpenMain("/dev/null/meadow-fuzz");
}

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz

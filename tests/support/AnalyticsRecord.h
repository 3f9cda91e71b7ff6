#pragma once

#include <string>
#include <vector>

#include "engine/platform/EventAnalytics.h"

namespace test {

// "name key=value key=value" of an analytics event, parameters in their order.
inline std::string Describe(const engine::EventAnalytics::Event& e) {
  std::string out = e.name;
  for (const engine::AnalyticsParam& p : e.parameters)
    out += " " + p.key + "=" + engine::AnalyticsText(p.value);
  return out;
}

// Every event of this save: those already in the record beside it, then the buffered ones.
inline std::vector<std::string> ReportedEvents() {
  std::vector<std::string> out;
  for (auto& e : engine::EventAnalytics::ReadRecord(engine::EventAnalytics::RecordPath()))
    out.push_back(Describe(e));
  for (auto& e : engine::EventAnalytics::Instance().buffered()) out.push_back(Describe(e));
  return out;
}

inline std::string LastEvent() {
  std::vector<std::string> all = ReportedEvents();
  return all.empty() ? std::string() : all.back();
}

}  // namespace test

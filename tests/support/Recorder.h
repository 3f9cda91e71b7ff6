#pragma once

#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace test {

// A shared journal of lifecycle calls, "name.Hook".
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Records every lifecycle hook it receives under its object's name.
class Recorder : public engine::Component {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  void Note(const char* hook) { Journal().push_back(gameObject()->name() + "." + hook); }
};

// Journal entries of one hook only, in order.
inline std::vector<std::string> Only(const std::string& hook) {
  std::vector<std::string> out;
  for (auto& e : Journal())
    if (e.size() > hook.size() && e.compare(e.size() - hook.size(), hook.size(), hook) == 0 &&
        e[e.size() - hook.size() - 1] == '.')
      out.push_back(e);
  return out;
}

}  // namespace test

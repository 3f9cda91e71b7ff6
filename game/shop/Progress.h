#pragma once

#include "game/core/Singleton.h"

// The progress steps that open stations for sale. Stations report every purchase here;
// until the steps are authored in a scene there is no instance and nothing happens.
class Progress : public Project::Internal::Singleton<Progress> {
 public:
  void Initialize() {}
  void CheckProgress() { ++_checks; }
  int checks() const { return _checks; }

 private:
  int _checks = 0;
};

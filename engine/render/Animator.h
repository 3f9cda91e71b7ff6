#pragma once

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <unordered_map>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Transform;

// Named float, bool and int parameters turned into procedural motion of a primitive
// character: child limbs named LegL, LegR, ArmL, ArmR swing and Body bobs while
// "Movement" is on; "ObjectsInHands" holds the arms forward; the bool named by
// `waveParameter` waves the right arm. Parameters never set read as zero.
class Animator : public Component {
 public:
  static int StringToHash(const std::string& name);

  void SetFloat(int id, float v) { params_[id] = v; }
  void SetBool(int id, bool v) { params_[id] = v ? 1.0f : 0.0f; }
  void SetInt(int id, int v) { params_[id] = float(v); }
  float GetFloat(int id) const;
  bool GetBool(int id) const { return GetFloat(id) != 0; }
  int GetInt(int id) const { return int(GetFloat(id)); }
  void SetFloat(const std::string& name, float v) { SetFloat(StringToHash(name), v); }
  void SetBool(const std::string& name, bool v) { SetBool(StringToHash(name), v); }
  void SetInt(const std::string& name, int v) { SetInt(StringToHash(name), v); }
  float GetFloat(const std::string& name) const { return GetFloat(StringToHash(name)); }
  bool GetBool(const std::string& name) const { return GetBool(StringToHash(name)); }
  int GetInt(const std::string& name) const { return GetInt(StringToHash(name)); }

  float walkCyclesPerSecond = 1.6f;
  float swingDegrees = 35;
  float bobHeight = 0.06f;
  float carryDegrees = 75;  // arms raised forward when carrying
  std::string waveParameter = "MakeBoost";
  float speed = 1;

  void Serialize(Archive& a) override;
  void Start() override;
  void LateUpdate() override;
  // Finds the limbs again (also done by itself when a bound limb is destroyed).
  void Rebind() { Bind(); }

 private:
  struct Limb {
    Ref<Transform> transform;  // limbs may be destroyed when the model is rebuilt
    bool bound = false;
    glm::quat rest{1, 0, 0, 0};
    glm::vec3 restPosition{0};
  };
  void Bind();

  std::unordered_map<int, float> params_;
  Limb legL_, legR_, armL_, armR_, body_;
  bool bound_ = false;
  float phase_ = 0;   // walk cycle in turns
  float weight_ = 0;  // eases the walk in and out
  float carry_ = 0, wave_ = 0;
  float waveTime_ = 0;
};

}  // namespace engine

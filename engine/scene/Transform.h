#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

// Euler angles in degrees, applied z, then x, then y (y up, z forward, x right).
glm::quat QuatFromEuler(const glm::vec3& degrees);
// The inverse of QuatFromEuler, each angle in [0, 360).
glm::vec3 EulerFromQuat(const glm::quat& q);

// Position, rotation and scale of an object relative to its parent, and the hierarchy.
class Transform final : public Component {
 public:
  // Local space.
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p) { Assign(localPosition_, p); }
  void SetLocalRotation(const glm::quat& q) { Assign(localRotation_, glm::normalize(q)); }
  void SetLocalScale(const glm::vec3& s) { Assign(localScale_, s); }
  glm::vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

  // Rises whenever the world pose may have changed (this transform's local pose, or that of
  // a parent, or the parent itself), so a cache of something placed in the world can tell
  // it is stale without recomputing it. Never 0.
  uint64_t worldVersion() const {
    uint64_t v = version_;
    for (const Transform* t = parent_; t; t = t->parent_) v = v > t->version_ ? v : t->version_;
    return v;
  }

  // World space.
  glm::vec3 position() const;
  void SetPosition(const glm::vec3& p);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& q);
  glm::vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  void SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
  glm::vec3 lossyScale() const;
  glm::mat4 localToWorld() const;
  glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
  }
  void Translate(const glm::vec3& worldDelta) { SetPosition(position() + worldDelta); }
  // Turns the forward axis toward a world point (no roll); does nothing when at the point.
  void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Re-parents (nullptr makes a root). With worldPositionStays the world pose is kept.
  // Refuses to parent an object under itself or its own descendants, and to move an object
  // being destroyed or to put one under it.
  bool SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // Finds a descendant by a slash-separated path of names ("Body/Hands").
  Transform* Find(std::string_view path) const;
  // The first descendant of that name at any depth, depth-first: a child's own children are
  // searched before its later siblings. Inactive objects count.
  Transform* FindDescendant(std::string_view name) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform* ancestor) const;
  Transform* root();

  void Serialize(Archive& a) override;

 private:
  friend class GameObject;
  friend class World;

  template <class T>
  void Assign(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  void Changed() { version_ = ++changes_; }

  static inline uint64_t changes_ = 0;  // one clock for all, so versions compare along a chain
  uint64_t version_ = ++changes_;
  glm::vec3 localPosition_{0};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine

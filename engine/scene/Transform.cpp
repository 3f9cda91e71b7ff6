/*
 * Stores only the local pose and works out world values on demand by recursing through the
 * parents. World setters convert into the parent's space and store through Assign, which raises
 * the version only on a real change. Reparenting and reordering edit the list that holds this
 * transform, the parent's children or, for a root, the world's roots, and that list must agree
 * with parent_.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"

namespace engine {

glm::quat QuatFromEuler(const glm::vec3& d) {
  glm::vec3 r = glm::radians(d);
  glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;  // z first, then x, then y
}

glm::vec3 EulerFromQuat(const glm::quat& q) {
  // Inverse of R = Ry * Rx * Rz.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; element (row 1, col 2) = -sin(x)
  float sx = -m[2][1];
  // Rounding can leave the sine slightly beyond 1, where asin would return NaN.
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx), y, z;
  // The limit is reached within about 0.8 degrees of straight up or down. There y and z turn about
  // nearly the same axis and both atan2 arguments shrink toward zero.
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: put everything into y
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  // Brings an angle into [0, 360): -90 becomes 270. A tiny negative such as -0.0001 would become
  // about 359.9999, so values that close to a full turn snap to 0.
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg < 0) deg += 360.0f;
    if (deg >= 359.9995f) deg = 0;
    return deg;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

glm::mat4 Transform::localToWorld() const {
  // The rightmost factor acts first: scale, then rotation, then translation, the same order as in
  // TransformPoint.
  glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1), localScale_);
  return parent_ ? parent_->localToWorld() * local : local;
}

glm::vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& p) {
  Assign(localPosition_, parent_ ? parent_->InverseTransformPoint(p) : p);
}

glm::quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
  // World rotation is parent * local, so the parent's inverse goes on the left to leave the local
  // part.
  Assign(localRotation_, glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q));
}

// Multiplies axis by axis and ignores rotations between the levels, so a turned child of an
// unevenly scaled parent gets an approximation; localToWorld() holds the full stretch.
glm::vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  glm::vec3 local = localPosition_ + localRotation_ * (localScale_ * p);
  return parent_ ? parent_->TransformPoint(local) : local;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  // Undoes the outermost ancestor first, then each level down to this one, the reverse of
  // TransformPoint.
  glm::vec3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  glm::vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
  // An axis scaled to zero cannot be inverted and yields 0 instead of infinity: scale (2, 1, 0)
  // turns the unrotated offset (4, 3, 5) into (2, 3, 0).
  auto safe = [](float s) { return s != 0 ? 1 / s : 0; };
  return unrotated * glm::vec3(safe(localScale_.x), safe(localScale_.y), safe(localScale_.z));
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
  glm::vec3 dir = worldPoint - position();
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  glm::vec3 up = worldUp;
  // Looking straight up or down with the default worldUp leaves no sideways axis to derive, so z
  // stands in as up.
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
  // quatLookAt looks down -z; our forward is +z.
  SetRotation(glm::quatLookAtLH(dir, up));
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return true;
  // A cycle would make every walk up the parent chain endless.
  if (parent && (parent == this || parent->IsChildOf(this))) return false;
  // An object being torn down keeps its place, and nothing joins it: its subtree is fixed.
  if (gameObject()->destroyed_ || (parent && parent->gameObject()->destroyed_)) {
    Log::Warning(Str("SetParent: ", gameObject()->Path(), " or its new parent is being destroyed"));
    return false;
  }
  // Taken before the move, because all three are computed through the current parent_.
  glm::vec3 pos = position();
  glm::quat rot = rotation();
  glm::vec3 scale = lossyScale();
  World& w = gameObject()->world();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  } else {
    w.RemoveRoot(this);
  }
  parent_ = parent;
  // Needed even if the local pose stays the same, since a new parent can still change the world
  // pose and Assign would not notice.
  Changed();
  if (parent_)
    parent_->children_.push_back(this);
  else
    w.AddRoot(this);
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1);
    // World scale 6 under a parent scale of 2 gives local 3; under a zero parent scale the world
    // value is kept as the local one.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    Assign(localScale_, glm::vec3(div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)));
  }
  // Comes after the lists and pose are settled, so whatever the change of activity sets off sees
  // the finished hierarchy.
  w.RefreshActive(gameObject(), parent_ ? parent_->gameObject()->activeInHierarchy() : true);
  return true;
}

Transform* Transform::GetChild(int index) const {
  return index >= 0 && index < childCount() ? children_[index] : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
  // Each name is matched among direct children only, and the first match is final: with two
  // children named "Body", "Body/Hands" looks only in the first.
  const Transform* t = this;
  while (!path.empty() && t) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->gameObject()->name() == name) {
        next = c;
        break;
      }
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // An empty path leaves t at this transform and gives nullptr, as does a name that was not found.
  return const_cast<Transform*>(t == this ? nullptr : t);
}

Transform* Transform::FindDescendant(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->gameObject()->name() == name) return c;
    if (Transform* found = c->FindDescendant(name)) return found;
  }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : gameObject()->world().roots();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : gameObject()->world().roots_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The range is that of the list without this transform, so index is its final place: moving A to
  // 2 in A, B, C gives B, C, A.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

// A transform counts as a child of itself here, and a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

void Transform::Serialize(Archive& a) {
  // Rotations are authored as Euler degrees.
  a("position", localPosition_);
  // Only an authored rotation is read back, so other overrides never drift it.
  if (a.writing() || a.node().contains("rotation")) {
    glm::vec3 euler = localEulerAngles();
    a("rotation", euler);
    if (a.reading()) localRotation_ = QuatFromEuler(euler);
  }
  a("scale", localScale_);
  // The archive fills the fields directly, bypassing Assign, so the version has to be raised by
  // hand.
  if (a.reading()) Changed();
}

}  // namespace engine

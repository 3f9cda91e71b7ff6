#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Object.h"

namespace engine {

class Archive;
class Asset;
class GameObject;
class Component;
class AuthoredEvent;

using Json = nlohmann::json;

// How a reference field finds its target: what kind of object it accepts, and which of an
// object's parts it means when only the object is named.
struct RefTarget {
  bool (*accepts)(Object*);
  Object* (*pick)(GameObject*);
  const char* kind;  // for messages
};

// Decides how references and assets are written and read. Scene files name objects by
// path, Instantiate remaps by identity, save records store identities.
class ArchiveContext {
 public:
  virtual ~ArchiveContext() = default;

  // Default form: {"id": objectId} for an object, plus "component": index for a component.
  virtual Json WriteRef(const Object* target);
  // Resolves a reference; a null json is an empty reference. Returns false with a message
  // when the reference names something that is not there.
  virtual bool ReadRef(const Json& value, const RefTarget& target, Object*& out,
                       std::string& error);
  virtual Json WriteAsset(const Asset* asset);
  virtual bool ReadAsset(const Json& value, Asset*& out, std::string& error);

  // Problems met while reading, each "path: message".
  std::vector<std::string> errors;
  // Read unknown fields as errors (scene files) or skip them (save records).
  bool strictFields = true;
  // Report a field of the wrong type as an error (scene files) or skip it with a warning.
  bool strictTypes = true;
};

template <class E>
struct EnumNames {
  static constexpr const char* const* names = nullptr;
  static constexpr size_t count = 0;
};

// Gives an enumeration of consecutive values from 0 its names in scene files.
#define MEADOW_ENUM_NAMES(E, ...)                                   \
  template <>                                                       \
  struct engine::EnumNames<E> {                                     \
    static constexpr const char* const list[] = {__VA_ARGS__};      \
    static constexpr const char* const* names = list;               \
    static constexpr size_t count = sizeof(list) / sizeof(list[0]); \
  }

// A key frame of an animation curve.
struct CurveKey {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

// A curve of cubic Hermite segments between key frames; constant outside its keys.
struct AnimationCurve {
  std::vector<CurveKey> keys;
  float Evaluate(float t) const;
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
};

template <class T>
concept Record = requires(T& t, Archive& a) {
  t.Serialize(a);
}
&&!std::is_base_of_v<Object, T>;

// Reads or writes the fields of one component, asset or record from a JSON object. Each
// class lists its fields once: a("speed", speed)("target", target); and the same list
// serves scene files, Instantiate copies and save records.
class Archive {
 public:
  enum class Mode { Read, Write };

  Archive(Mode mode, Json& node, ArchiveContext& context, std::string path = {});

  bool reading() const { return mode_ == Mode::Read; }
  bool writing() const { return mode_ == Mode::Write; }
  const std::string& path() const { return path_; }
  ArchiveContext& context() const { return context_; }
  Json& node() const { return node_; }

  template <class T>
  Archive& operator()(const char* name, T& value) {
    std::string fieldPath = path_.empty() ? name : path_ + "." + name;
    if (writing()) {
      Write(node_[name], value);
    } else {
      visited_.insert(name);
      if (!node_.is_object()) return *this;
      auto it = node_.find(name);
      if (it != node_.end()) Read(*it, value, fieldPath);
    }
    return *this;
  }

  // Keys of the node that no field read (only meaningful after reading).
  std::vector<std::string> UnknownKeys() const;
  // Records a problem at a path; a type mismatch is a warning when types are not strict.
  void Problem(const std::string& path, const std::string& message, bool typeMismatch = false);

  // Value readers and writers, public so records and containers can reuse them.
  void Read(const Json& j, bool& v, const std::string& path);
  void Read(const Json& j, int& v, const std::string& path);
  void Read(const Json& j, int64_t& v, const std::string& path);
  void Read(const Json& j, uint64_t& v, const std::string& path);
  void Read(const Json& j, float& v, const std::string& path);
  void Read(const Json& j, double& v, const std::string& path);
  void Read(const Json& j, std::string& v, const std::string& path);
  void Read(const Json& j, glm::vec2& v, const std::string& path);
  void Read(const Json& j, glm::vec3& v, const std::string& path);
  void Read(const Json& j, glm::ivec2& v, const std::string& path);
  void Read(const Json& j, glm::vec4& v, const std::string& path);
  void Read(const Json& j, glm::quat& v, const std::string& path);
  void Read(const Json& j, Color& v, const std::string& path);
  void Read(const Json& j, AnimationCurve& v, const std::string& path);

  void Write(Json& j, bool v) { j = v; }
  void Write(Json& j, int v) { j = v; }
  void Write(Json& j, int64_t v) { j = v; }
  void Write(Json& j, uint64_t v) { j = v; }
  void Write(Json& j, float v) { j = v; }
  void Write(Json& j, double v) { j = v; }
  void Write(Json& j, const std::string& v) { j = v; }
  void Write(Json& j, const glm::vec2& v) { j = {v.x, v.y}; }
  void Write(Json& j, const glm::vec3& v) { j = {v.x, v.y, v.z}; }
  void Write(Json& j, const glm::ivec2& v) { j = {v.x, v.y}; }
  void Write(Json& j, const glm::vec4& v) { j = {v.x, v.y, v.z, v.w}; }
  void Write(Json& j, const glm::quat& v) { j = {v.x, v.y, v.z, v.w}; }
  void Write(Json& j, const Color& v) { j = {v.r, v.g, v.b, v.a}; }
  void Write(Json& j, const AnimationCurve& v);
  void Read(const Json& j, AuthoredEvent& v, const std::string& path);
  void Write(Json& j, const AuthoredEvent& v);

  template <class E>
  requires std::is_enum_v<E>
  void Read(const Json& j, E& v, const std::string& path) {
    using U = std::underlying_type_t<E>;
    if (j.is_number_integer()) {
      v = static_cast<E>(j.get<U>());
      return;
    }
    if (j.is_string() && EnumNames<E>::names) {
      for (size_t i = 0; i < EnumNames<E>::count; ++i)
        if (j.get<std::string>() == EnumNames<E>::names[i]) {
          v = static_cast<E>(i);
          return;
        }
      Problem(path, "unknown value \"" + j.get<std::string>() + "\"", true);
      return;
    }
    Problem(path, "expected an enumeration value, got " + TypeOf(j), true);
  }
  template <class E>
  requires std::is_enum_v<E>
  void Write(Json& j, E v) {
    auto i = static_cast<size_t>(v);
    if (EnumNames<E>::names && i < EnumNames<E>::count)
      j = EnumNames<E>::names[i];
    else
      j = static_cast<std::underlying_type_t<E>>(v);
  }

  template <class T>
  void Read(const Json& j, Ref<T>& v, const std::string& path) {
    Object* out = nullptr;
    if (ReadRefValue(j, TargetOf<T>(), out, path)) v = Ref<T>(dynamic_cast<T*>(out));
  }
  template <class T>
  void Write(Json& j, const Ref<T>& v) {
    j = context_.WriteRef(v.Get());
  }

  template <class T>
  requires std::is_base_of_v<Asset, T>
  void Read(const Json& j, T*& v, const std::string& path) {
    Asset* out = nullptr;
    if (!ReadAssetValue(j, out, path)) return;
    T* typed = dynamic_cast<T*>(out);
    if (out && !typed) {
      Problem(path, "asset is of another type", true);
      return;
    }
    v = typed;
  }
  template <class T>
  requires std::is_base_of_v<Asset, T>
  void Write(Json& j, T* const& v) { j = context_.WriteAsset(v); }

  template <class T>
  void Read(const Json& j, std::vector<T>& v, const std::string& path) {
    if (!j.is_array()) {
      Problem(path, "expected an array, got " + TypeOf(j), true);
      return;
    }
    std::vector<T> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if constexpr (std::is_same_v<T, bool>) {
        bool b = false;
        Read(j[i], b, path + "[" + std::to_string(i) + "]");
        out[i] = b;
      } else {
        Read(j[i], out[i], path + "[" + std::to_string(i) + "]");
      }
    }
    v = std::move(out);
  }
  template <class T>
  void Write(Json& j, const std::vector<T>& v) {
    j = Json::array();
    for (size_t i = 0; i < v.size(); ++i) {
      Json e;
      if constexpr (std::is_same_v<T, bool>)
        Write(e, static_cast<bool>(v[i]));
      else
        Write(e, v[i]);
      j.push_back(std::move(e));
    }
  }

  template <Record T>
  void Read(const Json& j, T& v, const std::string& path) {
    if (!j.is_object()) {
      Problem(path, "expected an object, got " + TypeOf(j), true);
      return;
    }
    Json copy = j;
    Archive nested(Mode::Read, copy, context_, path);
    v.Serialize(nested);
    nested.ReportUnknown();
  }
  template <Record T>
  void Write(Json& j, const T& v) {
    j = Json::object();
    Archive nested(Mode::Write, j, context_, path_);
    const_cast<T&>(v).Serialize(nested);
  }

  // Reports unknown keys as errors when the context is strict about fields.
  void ReportUnknown();
  static std::string TypeOf(const Json& j);

  template <class T>
  static const RefTarget& TargetOf();

 private:
  bool ReadRefValue(const Json& j, const RefTarget& target, Object*& out, const std::string& path);
  bool ReadAssetValue(const Json& j, Asset*& out, const std::string& path);

  Mode mode_;
  Json& node_;
  ArchiveContext& context_;
  std::string path_;
  std::set<std::string> visited_;
};

}  // namespace engine

#include "engine/scene/GameObject.h"

namespace engine {

template <class T>
const RefTarget& Archive::TargetOf() {
  static const RefTarget target{
      [](Object* o) { return dynamic_cast<T*>(o) != nullptr; },
      [](GameObject* g) -> Object* {
        if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>)
          return g;
        else
          return g->GetComponent<T>();
      },
      std::is_same_v<T, GameObject> ? "object" : "component"};
  return target;
}

}  // namespace engine

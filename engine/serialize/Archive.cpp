/*
 * Converts fields between C++ values and JSON, one direction per Archive. A class's Serialize
 * hands its fields to operator(), which picks the Read or Write overload for the type; a reader
 * that cannot use a value passes the reason to Problem. Problem logs it or appends it to the
 * errors of the ArchiveContext, which nested archives share, so one pass can gather several
 * errors. References and assets go through the context's virtual methods, so a subclass can change
 * their stored form. ReportUnknown has to run after the fields are read, because it compares the
 * node's keys with those operator() recorded.
 */
#include "engine/serialize/Archive.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/serialize/Asset.h"
#include "engine/serialize/AuthoredEvent.h"

namespace engine {

// Writes null for a missing or destroyed target, and for a component that belongs to no object.
// The component number is its position in the object's list, so a stored reference depends on the
// order of components staying the same.
Json ArchiveContext::WriteRef(const Object* target) {
  if (!target || !target->Alive()) return nullptr;
  if (auto* g = dynamic_cast<const GameObject*>(target)) return {{"id", g->id()}};
  auto* c = dynamic_cast<const Component*>(target);
  if (!c || !c->gameObject()) return nullptr;
  return {{"id", c->gameObject()->id()}, {"component", c->gameObject()->IndexOf(c)}};
}

// Looks the id up in the current world, so the referenced object must already exist there when the
// reference is read. On failure `out` stays null and `error` says why.
bool ArchiveContext::ReadRef(const Json& value, const RefTarget& target, Object*& out,
                             std::string& error) {
  out = nullptr;
  if (value.is_null()) return true;
  if (!value.is_object() || !value.contains("id") || !value["id"].is_number_unsigned()) {
    error = "expected a reference {\"id\": N}";
    return false;
  }
  World* world = World::Current();
  GameObject* object = world ? world->FindById(value["id"].get<uint64_t>()) : nullptr;
  if (!object) {
    error = "no object with id " + value["id"].dump();
    return false;
  }
  Object* found = nullptr;
  // With an index, exactly that component is meant and it must be of the accepted type; {"id": 7,
  // "component": 2} never falls back to another component of object 7. Without one, the target's
  // pick function chooses.
  if (auto it = value.find("component"); it != value.end() && it->is_number_integer()) {
    int index = it->get<int>();
    if (index >= 0 && index < static_cast<int>(object->components().size()))
      found = object->components()[index].get();
    if (found && !target.accepts(found)) found = nullptr;
  } else {
    found = target.pick(object);
  }
  if (!found) {
    error = std::string("object ") + object->Path() + " has no such " + target.kind;
    return false;
  }
  out = found;
  return true;
}

Json ArchiveContext::WriteAsset(const Asset* asset) {
  return asset ? Json(asset->name()) : Json(nullptr);
}

// Null is a valid empty reference and returns true with `out` null; a null `out` together with
// false means the load failed.
bool ArchiveContext::ReadAsset(const Json& value, Asset*& out, std::string& error) {
  out = nullptr;
  if (value.is_null()) return true;
  if (!value.is_string()) {
    error = "expected an asset name";
    return false;
  }
  out = AssetDatabase::Load(value.get<std::string>(), error);
  return out != nullptr;
}

Archive::Archive(Mode mode, Json& node, ArchiveContext& context, std::string path)
    : mode_(mode), node_(node), context_(context), path_(std::move(path)) {
  // Only a writer may reshape the node. A reader keeps whatever it was given, which is why
  // operator() and UnknownKeys check for an object themselves.
  if (writing() && !node_.is_object()) node_ = Json::object();
}

std::vector<std::string> Archive::UnknownKeys() const {
  std::vector<std::string> out;
  if (!node_.is_object()) return out;
  for (auto& [key, _] : node_.items())
    if (!visited_.count(key)) out.push_back(key);
  return out;
}

// At path "player", a leftover key "sped" is recorded as "player.sped: unknown field"; at the root
// the key stands alone.
void Archive::ReportUnknown() {
  if (!context_.strictFields) return;
  for (auto& key : UnknownKeys())
    context_.errors.push_back((path_.empty() ? key : path_ + "." + key) + ": unknown field");
}

// With lenient types a mismatch goes to the log and never reaches `errors`. Other problems are
// recorded whatever the setting.
void Archive::Problem(const std::string& path, const std::string& message, bool typeMismatch) {
  if (typeMismatch && !context_.strictTypes) {
    Log::Warning(path + ": " + message + " (skipped)");
    return;
  }
  context_.errors.push_back(path + ": " + message);
}

std::string Archive::TypeOf(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::number_float:
      return "a decimal number";
    default:
      return "an integer";
  }
}

void Archive::Read(const Json& j, bool& v, const std::string& path) {
  if (j.is_boolean())
    v = j.get<bool>();
  else
    Problem(path, "expected a boolean, got " + TypeOf(j), true);
}

namespace {
template <class I>
bool ReadInteger(const Json& j, I& v) {
  if (j.is_number_integer()) {
    if constexpr (std::is_signed_v<I>) {
      auto x = j.get<int64_t>();
      // Compared at 64 bits before narrowing: 3000000000 is refused for an int instead of wrapping
      // to a negative number.
      if (x < std::numeric_limits<I>::min() || x > std::numeric_limits<I>::max()) return false;
      v = static_cast<I>(x);
    } else {
      // The unsigned test comes first because a value above the int64_t maximum would look
      // negative if read as int64_t. A real negative such as -1 is refused, as it would otherwise
      // wrap to a huge number.
      if (j.is_number_unsigned() == false && j.get<int64_t>() < 0) return false;
      v = j.get<I>();
    }
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    // Decimals are accepted when whole: 3.0 reads as 3, while 3.5 is refused. NaN fails here too,
    // since it never equals itself.
    if (d != std::floor(d)) return false;
    // [-2^digits, 2^digits) for signed types, [0, 2^digits) for unsigned: the maximum
    // itself rounds up to 2^digits as a double, which no longer fits.
    const double limit = std::ldexp(1.0, std::numeric_limits<I>::digits);
    if (d < (std::is_signed_v<I> ? -limit : 0.0) || d >= limit) return false;
    v = static_cast<I>(d);
    return true;
  }
  return false;
}
}  // namespace

void Archive::Read(const Json& j, int& v, const std::string& path) {
  if (!ReadInteger(j, v)) Problem(path, "expected a 32-bit integer, got " + TypeOf(j), true);
}
void Archive::Read(const Json& j, int64_t& v, const std::string& path) {
  if (!ReadInteger(j, v)) Problem(path, "expected an integer, got " + TypeOf(j), true);
}
void Archive::Read(const Json& j, uint64_t& v, const std::string& path) {
  if (!ReadInteger(j, v)) Problem(path, "expected an unsigned integer, got " + TypeOf(j), true);
}
namespace {
// A number that fits a float; a double beyond its range would be undefined to convert.
bool ReadFloat(const Json& j, float& v) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  // Written as a negated <= so that NaN, for which each comparison is false, is refused along with
  // values that are too large.
  if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
  v = static_cast<float>(d);
  return true;
}
}  // namespace

void Archive::Read(const Json& j, float& v, const std::string& path) {
  if (!ReadFloat(j, v))
    Problem(path,
            j.is_number() ? "number out of range (beyond 3.4e38)"
                          : "expected a number, got " + TypeOf(j),
            true);
}
void Archive::Read(const Json& j, double& v, const std::string& path) {
  if (j.is_number())
    v = j.get<double>();
  else
    Problem(path, "expected a number, got " + TypeOf(j), true);
}
void Archive::Read(const Json& j, std::string& v, const std::string& path) {
  if (j.is_string())
    v = j.get<std::string>();
  else
    Problem(path, "expected a string, got " + TypeOf(j), true);
}

namespace {
// Entries of `out` beyond the array's size keep the caller's values, which supply the defaults for
// optional numbers. `out` needs room for maxCount floats and may be partly filled on failure, so
// callers pass a scratch array.
bool Numbers(const Json& j, size_t minCount, size_t maxCount, float* out) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
  for (size_t i = 0; i < j.size(); ++i)
    if (!ReadFloat(j[i], out[i])) return false;
  return true;
}
}  // namespace

void Archive::Read(const Json& j, glm::vec2& v, const std::string& path) {
  float f[2];
  if (Numbers(j, 2, 2, f))
    v = {f[0], f[1]};
  else
    Problem(path, "expected [x, y], got " + TypeOf(j), true);
}
void Archive::Read(const Json& j, glm::vec3& v, const std::string& path) {
  float f[3];
  if (Numbers(j, 3, 3, f))
    v = {f[0], f[1], f[2]};
  else
    Problem(path, "expected [x, y, z], got " + TypeOf(j), true);
}
void Archive::Read(const Json& j, glm::ivec2& v, const std::string& path) {
  int x = 0, y = 0;
  if (j.is_array() && j.size() == 2 && ReadInteger(j[0], x) && ReadInteger(j[1], y))
    v = {x, y};
  else
    Problem(path, "expected whole numbers [x, y], got " + TypeOf(j), true);
}
void Archive::Read(const Json& j, glm::vec4& v, const std::string& path) {
  float f[4];
  if (Numbers(j, 4, 4, f))
    v = {f[0], f[1], f[2], f[3]};
  else
    Problem(path, "expected [x, y, z, w], got " + TypeOf(j), true);
}
void Archive::Read(const Json& j, glm::quat& v, const std::string& path) {
  float f[4];
  // JSON holds x, y, z, w, but the glm constructor takes w first. Normalizing lets hand-written
  // values be of any length: [0, 0, 0, 2] becomes the identity rotation.
  if (Numbers(j, 4, 4, f))
    v = glm::normalize(glm::quat(f[3], f[0], f[1], f[2]));
  else
    Problem(path, "expected a quaternion [x, y, z, w], got " + TypeOf(j), true);
}
void Archive::Read(const Json& j, Color& v, const std::string& path) {
  // Alpha starts at 1, so [r, g, b] without a fourth number gives an opaque colour.
  float f[4] = {1, 1, 1, 1};
  if (j.is_string()) {
    if (!Color::FromHex(j.get_ref<const std::string&>().c_str(), v))
      Problem(path, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"", true);
    return;
  }
  if (Numbers(j, 3, 4, f))
    v = {f[0], f[1], f[2], f[3]};
  else
    Problem(path, "expected a colour [r, g, b, a] or \"#rrggbb\", got " + TypeOf(j), true);
}

void Archive::Read(const Json& j, AnimationCurve& v, const std::string& path) {
  // [[time, value, inTangent, outTangent], ...] (tangents optional)
  if (!j.is_array()) {
    Problem(path, "expected an array of key frames, got " + TypeOf(j), true);
    return;
  }
  // Built aside and moved into `v` at the end, so one bad key frame leaves the previous curve
  // whole.
  AnimationCurve curve;
  for (size_t i = 0; i < j.size(); ++i) {
    float f[4] = {0, 0, 0, 0};
    if (!Numbers(j[i], 2, 4, f)) {
      Problem(path + "[" + std::to_string(i) + "]", "expected [time, value, inTangent, outTangent]",
              true);
      return;
    }
    curve.keys.push_back({f[0], f[1], f[2], f[3]});
  }
  // Evaluate searches by time and takes the first and last keys as the ends, so keys must be
  // ascending whatever order the file has.
  std::sort(curve.keys.begin(), curve.keys.end(),
            [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
  v = std::move(curve);
}

void Archive::Write(Json& j, const AnimationCurve& v) {
  j = Json::array();
  for (auto& k : v.keys) j.push_back({k.time, k.value, k.inTangent, k.outTangent});
}

void Archive::Read(const Json& j, AuthoredEvent& v, const std::string& path) {
  // Archive needs a mutable node, hence the copy. ReportUnknown is not called: the event reads
  // through node() rather than operator(), so a valid "calls" key would be reported as unknown.
  Json copy = j;
  Archive nested(Mode::Read, copy, context_, path);
  v.Serialize(nested);
}

void Archive::Write(Json& j, const AuthoredEvent& v) {
  Archive nested(Mode::Write, j, context_, path_);
  // Serialize serves both directions and so cannot be const; in Write mode it only reads the
  // event. It replaces the object the constructor put in `j` with an array.
  const_cast<AuthoredEvent&>(v).Serialize(nested);
}

// False tells the Ref reader to keep the field's old value, whereas a null reference returns true
// and clears it. The flag makes an unresolved reference a warning under lenient types and an error
// under strict ones.
bool Archive::ReadRefValue(const Json& j, const RefTarget& target, Object*& out,
                           const std::string& path) {
  std::string error;
  if (context_.ReadRef(j, target, out, error)) return true;
  Problem(path, error, !context_.strictTypes);
  return false;
}

bool Archive::ReadAssetValue(const Json& j, Asset*& out, const std::string& path) {
  std::string error;
  if (context_.ReadAsset(j, out, error)) return true;
  Problem(path, error, !context_.strictTypes);
  return false;
}

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The end checks above leave t strictly between the first and last times, so `hi` is neither
  // begin nor end and has a key before it.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float x, const CurveKey& k) { return x < k.time; });
  const CurveKey& b = *hi;
  const CurveKey& a = *(hi - 1);
  float dt = b.time - a.time;
  // Sorted keys give a positive dt here; the test keeps the division below from a zero or negative
  // span.
  if (dt <= 0) return b.value;
  float s = (t - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Tangents are slopes in value per unit of time, so they are scaled by dt to fit the 0 to 1
  // range of s. For Linear(0, 0, 2, 10) at t = 0.5, s is 0.25 and the terms 0 + 1.40625 + 1.5625 -
  // 0.46875 add up to 2.5, on the straight line.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

// Using the segment's own slope for the tangents makes the cubic a straight line. Equal times get
// slope 0 to avoid dividing by zero. Pass t0 <= t1, as the keys are not sorted here.
AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return {{{t0, v0, slope, slope}, {t1, v1, slope, slope}}};
}

}  // namespace engine

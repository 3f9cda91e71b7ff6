/*
 * Checks that one Serialize method serves for both writing and reading JSON, that bad input is
 * reported with the path to the value, and that authored events call methods by name. Fields are
 * passed to the archive by key and reference, and the archive's mode decides which way the data
 * flows. Reading does not stop at a bad value: messages gather in the context, where the tests
 * inspect them.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "engine/serialize/AuthoredEvent.h"

namespace {
enum class Kind { Small, Large };
}
// Pairs each enumerator with the text that stands for it in JSON. It stands outside the unnamed
// namespace, which is closed before it and opened again after.
MEADOW_ENUM_NAMES(Kind, "Small", "Large");

namespace {
struct Line {
  int count = 0;
  std::string name;
  // Each call returns the archive, so fields can be chained. The same method serves a Line inside
  // a list, which is how a message gets a path such as "obj.lines[0].count".
  void Serialize(engine::Archive& a) { a("count", count)("name", name); }
};
struct Fields {
  bool flag = false;
  int number = 1;
  float speed = 1;
  Kind kind = Kind::Small;
  glm::vec3 offset{0};
  engine::Color tint;
  std::vector<Line> lines;
  engine::AnimationCurve curve;
  void Serialize(engine::Archive& a) {
    a("flag", flag)("number", number)("speed", speed)("kind", kind)("offset", offset)("tint", tint)(
        "lines", lines)("curve", curve);
  }
};

std::vector<std::string> ReadInto(Fields& f, const char* text) {
  engine::Json j = engine::Json::parse(text);
  engine::ArchiveContext ctx;
  engine::Archive a(engine::Archive::Mode::Read, j, ctx, "obj");
  f.Serialize(a);
  // Must follow Serialize, because a key counts as unknown only when no field has asked for it.
  // "obj" above is the start of every reported path.
  a.ReportUnknown();
  return ctx.errors;
}
}  // namespace

TEST(Archive, RoundTripsEveryKind) {
  Fields f;
  f.flag = true;
  f.number = -5;
  f.speed = 2.5f;
  f.kind = Kind::Large;
  f.offset = {1, 2, 3};
  f.tint = {0.5f, 0.25f, 1, 1};
  f.lines = {{2, "rose"}, {3, "tulip"}};
  f.curve = engine::AnimationCurve::Linear(0, 0, 1, 2);
  engine::Json j;
  // Writing and reading share this context, so the empty error list further down covers both
  // directions.
  engine::ArchiveContext ctx;
  engine::Archive w(engine::Archive::Mode::Write, j, ctx);
  f.Serialize(w);
  EXPECT_EQ(j["kind"], "Large");
  Fields g;
  engine::Archive r(engine::Archive::Mode::Read, j, ctx);
  g.Serialize(r);
  EXPECT_TRUE(ctx.errors.empty());
  EXPECT_EQ(g.number, -5);
  EXPECT_EQ(g.kind, Kind::Large);
  EXPECT_EQ(g.offset, f.offset);
  EXPECT_EQ(g.tint, f.tint);
  ASSERT_EQ(g.lines.size(), 2u);
  EXPECT_EQ(g.lines[1].name, "tulip");
  // The line runs from (0, 0) to (1, 2), so halfway it gives 1.
  EXPECT_FLOAT_EQ(g.curve.Evaluate(0.5f), 1.0f);
}

// Each text holds one fault and must give exactly one message. 3000000000 is a whole number but
// exceeds the 32-bit maximum of 2147483647, so it is refused rather than wrapped.
TEST(Archive, ReportsEachBadValueWithItsPath) {
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {R"({"number": "three"})", "obj.number: expected a 32-bit integer, got a string"},
      {R"({"number": 1.5})", "obj.number: expected a 32-bit integer, got a decimal number"},
      {R"({"number": 3000000000})", "obj.number: expected a 32-bit integer, got an integer"},
      {R"({"flag": 1})", "obj.flag: expected a boolean, got an integer"},
      {R"({"kind": "Huge"})", "obj.kind: unknown value \"Huge\""},
      {R"({"offset": [1, 2]})", "obj.offset: expected [x, y, z], got an array"},
      {R"({"tint": "#12345"})", "obj.tint: expected a colour \"#rrggbb\" or \"#rrggbbaa\""},
      {R"({"lines": [{"count": true}]})",
       "obj.lines[0].count: expected a 32-bit integer, got a boolean"},
      {R"({"lines": [{"cnt": 1}]})", "obj.lines[0].cnt: unknown field"},
      {R"({"speeed": 2})", "obj.speeed: unknown field"},
  };
  for (auto& c : cases) {
    Fields f;
    auto errors = ReadInto(f, c.json);
    ASSERT_EQ(errors.size(), 1u) << c.json;
    EXPECT_EQ(errors[0], c.error);
  }
  Fields f;
  // 4.0 has no fraction and is taken as an integer, unlike 1.5 above. Alpha 80 in hexadecimal is
  // 128 of 255, about 0.502, hence the tolerance.
  EXPECT_TRUE(ReadInto(f, R"({"number": 4.0, "tint": "#ff000080"})").empty());
  EXPECT_EQ(f.number, 4);
  EXPECT_NEAR(f.tint.a, 0.5f, 0.01f);
}

namespace {
struct Target : engine::Component {
  int hits = 0;
  bool last = false;
  void Hit() { ++hits; }
  void Set(bool v) { last = v; }
};
// Binds the method to its name for this type; AddCall finds only names bound this way and returns
// false for others such as "Missing".
MEADOW_METHOD(Target, Hit);
MEADOW_METHOD(Target, Set);
}  // namespace

TEST(AuthoredEvent, CallsBoundMethodsWithStaticOrRaisedArgument) {
  engine::World world;
  auto* t = world.CreateObject("t")->AddComponent<Target>();
  engine::AuthoredEvent e;
  ASSERT_TRUE(e.AddCall(t, "Hit"));
  ASSERT_TRUE(e.AddCall(t, "Set"));
  EXPECT_FALSE(e.AddCall(t, "Missing"));
  int runtime = 0;
  e.AddListener([&](const engine::EventArg&) { ++runtime; });
  // One raised value serves two signatures: Hit takes no argument and ignores it, while Set
  // receives true.
  e.Invoke(true);
  EXPECT_EQ(t->hits, 1);
  EXPECT_TRUE(t->last) << "a call without its own argument gets the raised value";
  EXPECT_EQ(runtime, 1);
  // From here t dangles, so the test can no longer look at hits. The listener's counter shows that
  // the second Invoke ran on past the dead target.
  world.DestroyImmediate(t->gameObject());
  e.Invoke(false);  // the dead target is skipped
  EXPECT_EQ(runtime, 2);
}

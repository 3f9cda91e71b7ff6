/*
 * Answers overlap, push-out and ray queries for oriented boxes and round shapes (spheres and
 * capsules). The public methods pick a routine by the kinds involved: two round shapes compare the
 * closest points of their segments, two boxes run a separating-axis test, and a mixed pair is
 * solved in the box's frame. Shapes that merely touch count as apart. Box axes must be
 * orthonormal, because their transpose serves as their inverse, and ray directions must have unit
 * length.
 */
#include "engine/physics/Shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float kEpsilon = 1e-6f;

// Closest points of segments p1q1 and p2q2 (s and t are their parameters).
void ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                           const glm::vec3& q2, glm::vec3& c1, glm::vec3& c2) {
  glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0, t = 0;
  // A segment this short is treated as a point and keeps parameter 0, which also avoids dividing
  // by its near-zero squared length.
  if (a <= kEpsilon && e <= kEpsilon) {
    // both points
  } else if (a <= kEpsilon) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = glm::dot(d1, r);
    if (e <= kEpsilon) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = glm::dot(d1, d2), denom = a * e - b * b;
      // The denominator vanishes for parallel segments, where many pairs are equally close, so s
      // starts at 0 and t follows from it.
      s = denom > kEpsilon ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // Clamping t moves the second point, so s is solved again for that end. For (0,0,0)-(2,0,0)
      // and (3,1,0)-(3,5,0), s is clamped from 1.5 to 1 and t comes out as -0.25; t becomes 0, s
      // stays 1, and the points are (2,0,0) and (3,1,0).
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

float Length2(const glm::vec3& v) {
  return glm::dot(v, v);
}

// The point of a round shape's segment nearest to a box, and that nearest box point. Works
// in the box's frame, where the nearest box point is a clamp; the distance along the
// segment is convex, so a golden-section search finds its minimum.
void ClosestSegmentBox(const Shape& round, const Shape& box, glm::vec3& onSegment,
                       glm::vec3& onBox) {
  glm::mat3 inv = glm::transpose(box.axes);
  glm::vec3 la = inv * (round.a - box.center), d = inv * (round.b - round.a);
  auto dist2 = [&](float t) {
    glm::vec3 p = la + d * t;
    return Length2(p - glm::clamp(p, -box.half, box.half));
  };
  float t = 0;
  float len2 = Length2(d);
  // No point of the segment is farther than half its length from the midpoint. If the midpoint is
  // beyond that plus the radius, the shapes can't overlap and the search is skipped.
  float reach = std::sqrt(len2) * 0.5f + round.radius;
  if (len2 > kEpsilon && dist2(0.5f) <= reach * reach) {  // farther: clearly apart
    constexpr float kRatio = 0.6180340f;
    float lo = 0, hi = 1;
    float x1 = hi - kRatio * (hi - lo), x2 = lo + kRatio * (hi - lo);
    float f1 = dist2(x1), f2 = dist2(x2);
    // Each round keeps about 0.618 of the interval and reuses one of the two samples, so it costs
    // a single new distance. Twenty rounds narrow t to about 0.00007 of the segment.
    for (int i = 0; i < 20; ++i) {
      if (f1 <= f2) {
        hi = x2;
        x2 = x1;
        f2 = f1;
        x1 = hi - kRatio * (hi - lo);
        f1 = dist2(x1);
      } else {
        lo = x1;
        x1 = x2;
        f1 = f2;
        x2 = lo + kRatio * (hi - lo);
        f2 = dist2(x2);
      }
    }
    // The ends are the likeliest minima; never do worse than them.
    t = (lo + hi) * 0.5f;
    float best = dist2(t);
    if (float d0 = dist2(0); d0 < best) t = 0, best = d0;
    if (dist2(1) < best) t = 1;
  } else if (len2 > kEpsilon) {
    // The midpoint isn't necessarily the nearest point here, but it is farther than the radius,
    // which is all the callers need to report no overlap.
    t = 0.5f;
  }
  glm::vec3 p = la + d * t;
  onSegment = round.a + (round.b - round.a) * t;
  onBox = box.center + box.axes * glm::clamp(p, -box.half, box.half);
}

// Push of a round shape out of a box.
bool RoundOutOfBox(const Shape& round, const Shape& box, glm::vec3& push) {
  glm::vec3 p, q;
  ClosestSegmentBox(round, box, p, q);
  float d2 = Length2(p - q);
  // A radius of zero always ends here, so a bare point or segment never overlaps a box.
  if (d2 >= round.radius * round.radius) return false;
  if (d2 > kEpsilon * kEpsilon) {
    float d = std::sqrt(d2);
    push = (p - q) / d * (round.radius - d);
    return true;
  }
  // The segment reaches inside the box: leave through the nearest face.
  glm::mat3 inv = glm::transpose(box.axes);
  glm::vec3 la = inv * (round.a - box.center), lb = inv * (round.b - box.center);
  float best = std::numeric_limits<float>::max();
  // For each axis, `up` is the move that lifts the shape's lowest point past the positive face and
  // `down` the move that takes its highest point past the negative one. With half extent 1, a
  // sphere of radius 0.5 at 0.8 spans 0.3 to 1.3, so up is 0.7, down is 2.3, and up wins.
  for (int i = 0; i < 3; ++i) {
    float lo = std::min(la[i], lb[i]) - round.radius, hi = std::max(la[i], lb[i]) + round.radius;
    float up = box.half[i] - lo, down = hi + box.half[i];
    if (up < best) best = up, push = box.axes[i] * up;
    if (down < best) best = down, push = box.axes[i] * -down;
  }
  return true;
}

// Separating-axis test of two boxes; `push` moves `a` out of `b` along the axis of least
// overlap.
bool BoxOutOfBox(const Shape& a, const Shape& b, glm::vec3& push) {
  glm::vec3 between = b.center - a.center;
  float best = std::numeric_limits<float>::max();
  // Returns false as soon as an axis shows a gap, which proves the boxes apart. `push` may already
  // hold a candidate from an earlier axis, so it means something only when the whole test returns
  // true.
  auto test = [&](glm::vec3 axis, float bias) {
    float len2 = Length2(axis);
    if (len2 < 1e-8f) return true;  // parallel edges: covered by the face axes
    axis /= std::sqrt(len2);
    float ra = 0, rb = 0;
    for (int i = 0; i < 3; ++i) {
      ra += std::abs(glm::dot(a.axes[i], axis)) * a.half[i];
      rb += std::abs(glm::dot(b.axes[i], axis)) * b.half[i];
    }
    float d = glm::dot(between, axis);
    float overlap = ra + rb - std::abs(d);
    if (overlap <= 0) return false;
    // The bias affects only which axis is chosen; the push uses the real overlap. With half
    // extents of 1 and centres 1.5 apart along x, the overlap is 0.5 and `a` moves 0.5 away from
    // `b`.
    if (overlap * bias < best) {
      best = overlap * bias;
      push = axis * (d > 0 ? -overlap : overlap);
    }
    return true;
  };
  for (int i = 0; i < 3; ++i)
    if (!test(a.axes[i], 1) || !test(b.axes[i], 1)) return false;
  // Edge axes only win clearly, so faces resting on faces slide rather than jitter.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!test(glm::cross(a.axes[i], b.axes[j]), 1.05f)) return false;
  return true;
}

// Solves the ray equation for a unit `dir`, so the quadratic's leading factor is 1. From (0,0,-5)
// along +z towards a unit sphere at the origin, b is -5, cc is 24, disc is 1 and t is 4. The
// caller checks the maximum distance.
bool RaySphere(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& c, float r, float& t,
               glm::vec3& normal) {
  glm::vec3 m = origin - c;
  float b = glm::dot(m, dir), cc = glm::dot(m, m) - r * r;
  if (cc > 0 && b > 0) return false;
  float disc = b * b - cc;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  // The nearer root is negative when the origin is inside the sphere, and that counts as no hit.
  if (t < 0) return false;
  normal = glm::normalize(origin + dir * t - c);
  return true;
}

}  // namespace

Shape Shape::Box(const glm::vec3& center, const glm::mat3& axes, const glm::vec3& half) {
  Shape s;
  s.kind = Kind::Box;
  s.center = center;
  s.axes = axes;
  // The clamps to -half..half need extents that aren't negative, which a mirrored size could
  // otherwise bring in.
  s.half = glm::abs(half);
  return s;
}

Shape Shape::Capsule(const glm::vec3& a, const glm::vec3& b, float radius) {
  Shape s;
  s.kind = Kind::Round;
  s.a = a;
  s.b = b;
  s.center = (a + b) * 0.5f;
  s.radius = std::abs(radius);
  return s;
}

Bounds Shape::bounds() const {
  if (kind == Kind::Box) {
    glm::vec3 extent{0};
    // Summing the absolute axes gives the tightest world-aligned box. Half extents of 1 turned 45
    // degrees about z reach about 1.414 along x and y.
    for (int i = 0; i < 3; ++i) extent += glm::abs(axes[i]) * half[i];
    return {center - extent, center + extent};
  }
  glm::vec3 r(radius);
  return {glm::min(a, b) - r, glm::max(a, b) + r};
}

bool Shape::Overlaps(const Shape& other) const {
  glm::vec3 unused;
  if (kind == Kind::Round && other.kind == Kind::Round) {
    glm::vec3 c1, c2;
    ClosestSegmentSegment(a, b, other.a, other.b, c1, c2);
    float r = radius + other.radius;
    return Length2(c1 - c2) < r * r;
  }
  if (kind == Kind::Box && other.kind == Kind::Box) return BoxOutOfBox(*this, other, unused);
  const Shape& round = kind == Kind::Round ? *this : other;
  const Shape& box = kind == Kind::Box ? *this : other;
  glm::vec3 p, q;
  ClosestSegmentBox(round, box, p, q);
  return Length2(p - q) < round.radius * round.radius;
}

bool Shape::Penetration(const Shape& other, glm::vec3& push) const {
  push = glm::vec3(0);
  if (kind == Kind::Round && other.kind == Kind::Round) {
    glm::vec3 c1, c2;
    ClosestSegmentSegment(a, b, other.a, other.b, c1, c2);
    float r = radius + other.radius, d2 = Length2(c1 - c2);
    if (d2 >= r * r) return false;
    float d = std::sqrt(d2);
    // Concentric: any way out will do; sideways keeps a walker on its floor.
    glm::vec3 n = d > kEpsilon ? (c1 - c2) / d : glm::vec3(1, 0, 0);
    // Two radii of 0.5 with closest points 0.8 apart give a push of 0.2, directed from the other
    // shape towards this one.
    push = n * (r - d);
    return true;
  }
  if (kind == Kind::Box && other.kind == Kind::Box) return BoxOutOfBox(*this, other, push);
  if (kind == Kind::Round) return RoundOutOfBox(*this, other, push);
  // The helper moves the round shape, here `other`, so the push is reversed to move this box
  // instead.
  if (!RoundOutOfBox(other, *this, push)) return false;
  push = -push;
  return true;
}

bool Shape::Raycast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                    float& distance, glm::vec3& normal) const {
  if (kind == Kind::Box) {
    glm::mat3 inv = glm::transpose(axes);
    glm::vec3 o = inv * (origin - center), d = inv * dir;
    float tmin = -std::numeric_limits<float>::max(), tmax = std::numeric_limits<float>::max();
    int axis = -1;
    float sign = 1;
    for (int i = 0; i < 3; ++i) {
      // A ray parallel to a pair of faces either misses at once or puts no limit on the distance,
      // and dividing by this component would blow up.
      if (std::abs(d[i]) < 1e-9f) {
        if (std::abs(o[i]) > half[i]) return false;
        continue;
      }
      float t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
      if (t1 > t2) std::swap(t1, t2);
      // The last slab entered decides the face hit, and its normal points against the ray. From
      // local x = -5 along +x with half extent 1, entry is at 4, exit at 6, and the normal is the
      // negative x axis.
      if (t1 > tmin) tmin = t1, axis = i, sign = d[i] > 0 ? -1.0f : 1.0f;
      tmax = std::min(tmax, t2);
      if (tmin > tmax) return false;
    }
    if (axis < 0 || tmin < 0 || tmin > maxDistance) return false;  // inside counts as no hit
    distance = tmin;
    normal = axes[axis] * sign;
    return true;
  }
  glm::vec3 ab = b - a;
  float len2 = Length2(ab);
  float along = len2 > kEpsilon ? std::clamp(glm::dot(origin - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  if (Length2(origin - (a + ab * along)) < radius * radius) return false;  // starts inside
  float best = std::numeric_limits<float>::max(), t;
  glm::vec3 n;
  // From outside, the first hit on a capsule is the nearest entry into either end sphere or the
  // side wall, so the three candidates compete for `best`.
  if (RaySphere(origin, dir, a, radius, t, n) && t < best) best = t, normal = n;
  if (RaySphere(origin, dir, b, radius, t, n) && t < best) best = t, normal = n;
  float len = std::sqrt(len2);
  if (len > kEpsilon) {
    glm::vec3 u = ab / len, m = origin - a;
    // Removing the part along the segment turns the side wall into a circle. `dp` is no longer
    // unit length, so the full quadratic is needed. A ray parallel to the segment has qa near 0
    // and can enter only through an end sphere.
    glm::vec3 dp = dir - u * glm::dot(dir, u), mp = m - u * glm::dot(m, u);
    float qa = glm::dot(dp, dp), qb = 2 * glm::dot(mp, dp), qc = glm::dot(mp, mp) - radius * radius;
    float disc = qb * qb - 4 * qa * qc;
    if (qa > 1e-9f && disc >= 0) {
      t = (-qb - std::sqrt(disc)) / (2 * qa);
      float s = glm::dot(m + dir * t, u);
      // The quadratic describes an endless cylinder, so hits beyond the segment's ends are
      // dropped; the end spheres cover those parts.
      if (t >= 0 && s >= 0 && s <= len && t < best) {
        best = t;
        normal = glm::normalize(mp + dp * t);
      }
    }
  }
  if (best == std::numeric_limits<float>::max() || best > maxDistance) return false;
  distance = best;
  return true;
}

}  // namespace engine

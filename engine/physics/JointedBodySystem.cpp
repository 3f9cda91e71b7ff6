/*
 * Simulates jointed bones in a Bullet world of their own, with one floor plane. Enabling a bone
 * only queues it; the next step builds its shape and body. Each step first brings joints, mode,
 * contacts, poses and forces from the components into Bullet, then advances the world once, then
 * writes the simulated poses back to the transforms. Bullet holds plain pointers to bodies and
 * joints, so joints must leave the world before their bodies, and bodies before they are freed.
 */
#include "engine/physics/JointedBodySystem.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/JointedBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

// Collision groups: bones meet the floor and nothing else.
constexpr int kFloorGroup = 1;
// Each side names only the other as its mask, so neighbouring bones can overlap at a joint without
// pushing each other apart.
constexpr int kBoneGroup = 2;

btVector3 ToBt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
glm::vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}
// glm's constructor takes w first while Bullet's takes it last, so the order changes here.
glm::quat FromBt(const btQuaternion& q) {
  return glm::quat(q.w(), q.x(), q.y(), q.z());
}
// A body sits at its shape's centre, so its mass lies there rather than at the joint;
// `centre` is that point in the bone's own frame.
btTransform BodyPose(const Transform& t, const glm::vec3& centre) {
  // Scale is left out because a Bullet pose is rigid; `centre` already has the scale multiplied
  // in.
  const glm::quat r = t.rotation();
  return btTransform(ToBt(r), ToBt(t.position() + r * centre));
}

// Counts every ancestor, bone or not, so a bone is always deeper than the bones above it.
int DepthOf(const Transform* t) {
  int depth = 0;
  for (const Transform* p = t->parent(); p; p = p->parent()) ++depth;
  return depth;
}

// The collider's shape about its own centre, and that centre in the bone's frame (its
// object's world pose without scale): the point the bone hangs toward from its joint.
std::unique_ptr<btCollisionShape> ShapeOf(const Collider* c, const glm::vec3& scale,
                                          glm::vec3& centre) {
  centre = glm::vec3(0);
  // A bone without a collider gets a small ball at its origin, so that it still has an inertia.
  if (!c) return std::make_unique<btSphereShape>(0.05f);
  centre = c->center * scale;
  if (auto* box = dynamic_cast<const BoxCollider*>(c))
    return std::make_unique<btBoxShape>(ToBt(glm::abs(box->size * scale) * 0.5f));
  const glm::vec3 s = glm::abs(scale);
  if (auto* sphere = dynamic_cast<const SphereCollider*>(c))
    return std::make_unique<btSphereShape>(sphere->radius * std::max({s.x, s.y, s.z}));
  if (auto* capsule = dynamic_cast<const CapsuleCollider*>(c)) {
    const int axis = std::clamp(capsule->direction, 0, 2);
    const float across = axis == 0   ? std::max(s.y, s.z)
                         : axis == 1 ? std::max(s.x, s.z)
                                     : std::max(s.x, s.y);
    const float radius = capsule->radius * across;
    // Bullet's capsule height leaves out the caps: height 2 and radius 0.5 at scale 1 give a
    // straight part of 1.
    const float straight = std::max(0.0f, capsule->height * s[axis] - 2 * radius);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
    return std::make_unique<btCapsuleShape>(radius, straight);
  }
  return std::make_unique<btSphereShape>(0.05f);
}

}  // namespace

struct JointedBodySystem::Library {
  // Members are destroyed last to first, so the joint goes before the body and the body before the
  // shapes it points to. Keep this order.
  struct Bone {
    JointedBody* component = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btConeTwistConstraint> joint;
    // The component at the joint's other end. Step compares it to notice a changed connectedBody,
    // and Remove uses it to find joints that hold a leaving bone.
    JointedBody* jointedTo = nullptr;
    glm::vec3 centre{0};
    btVector3 inertia{0, 0, 0};
    int depth = 0;
    bool contacts = true;
  };

  Library()
      : dispatcher(&config),
        world(&dispatcher, &broadphase, &solver, &config),
        floorShape(btVector3(0, 1, 0), 0) {}
  ~Library() { Clear(); }

  // Joints refer to two bodies, so all of them go before the first body does.
  void Clear() {
    for (auto& b : bones) Unjoint(*b);
    for (auto& b : bones) world.removeRigidBody(b->body.get());
    bones.clear();
    pending.clear();
    if (floor) world.removeRigidBody(floor.get());
    floor.reset();
  }

  Bone* Find(const JointedBody* c) {
    for (auto& b : bones)
      if (b->component == c) return b.get();
    return nullptr;
  }

  void Unjoint(Bone& b) {
    if (!b.joint) return;
    world.removeConstraint(b.joint.get());
    b.joint.reset();
    b.jointedTo = nullptr;
  }

  void SetFloor(float height) {
    // The plane is rebuilt only when its height changes, so contacts with a still floor carry over
    // between steps.
    if (floor && height == floorAt) return;
    if (floor) world.removeRigidBody(floor.get());
    floorAt = height;
    floor = std::make_unique<btRigidBody>(0, nullptr, &floorShape);
    floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, height, 0)));
    floor->setFriction(0.9f);
    world.addRigidBody(floor.get(), kFloorGroup, kBoneGroup);
  }

  void Build(JointedBody* c) {
    auto bone = std::make_unique<Bone>();
    bone->component = c;
    Transform* t = c->transform();
    bone->shape = ShapeOf(c->shapeCollider(), t->lossyScale(), bone->centre);
    bone->compound = std::make_unique<btCompoundShape>();
    bone->compound->addChildShape(btTransform::getIdentity(), bone->shape.get());
    // The inertia is fixed here from the mass at build time, and SetSimulated reuses it at each
    // switch.
    bone->compound->calculateLocalInertia(std::max(c->mass, 0.001f), bone->inertia);
    bone->body = std::make_unique<btRigidBody>(0, nullptr, bone->compound.get());
    bone->body->setWorldTransform(BodyPose(*t, bone->centre));
    bone->body->setFriction(0.8f);
    bone->depth = DepthOf(t);
    c->simulated_ = true;  // so the first sync below sets it up either way
    SetSimulated(*bone, false);
    world.addRigidBody(bone->body.get(), kBoneGroup, kFloorGroup);
    // Parents before children, so writing a parent's pose back never moves a child after.
    auto at = std::upper_bound(bones.begin(), bones.end(), bone->depth,
                               [](int d, const std::unique_ptr<Bone>& b) { return d < b->depth; });
    bones.insert(at, std::move(bone));
  }

  // Switches the body between following its transform and being simulated. The body is
  // out of the world while its mass changes.
  void SetSimulated(Bone& b, bool simulated) {
    JointedBody* c = b.component;
    if (c->simulated_ == simulated) return;
    c->simulated_ = simulated;
    btRigidBody& body = *b.body;
    Transform* t = c->transform();
    const bool inWorld = body.isInWorld();
    if (inWorld) world.removeRigidBody(&body);
    if (simulated) {
      // Kept in local space, so the bone later returns to its place relative to a parent that may
      // have moved.
      c->restPosition_ = t->localPosition();
      c->restRotation_ = t->localRotation();
      // Bullet treats mass 0 as static, so a minimum of 0.001 keeps the bone movable.
      body.setMassProps(std::max(c->mass, 0.001f), b.inertia);
      body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      body.setWorldTransform(BodyPose(*t, b.centre));
      body.setInterpolationWorldTransform(body.getWorldTransform());
      // Keeps Bullet from putting the bone to sleep, so a later force still moves it.
      body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      // Skipped during Build, when the body is not in the world yet and no rest pose has been
      // recorded.
      if (inWorld) {
        t->SetLocalPosition(c->restPosition_);
        t->SetLocalRotation(c->restRotation_);
      }
      body.setMassProps(0, btVector3(0, 0, 0));
      body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body.forceActivationState(DISABLE_DEACTIVATION);
    }
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    // Whatever AddForce gathered before the switch is discarded, which is how kinematic bones
    // ignore forces.
    c->impulse_ = c->force_ = c->velocity_ = glm::vec3(0);
    if (inWorld) world.addRigidBody(&body, kBoneGroup, kFloorGroup);
  }

  // The body stays in the world and its joint keeps working; only the push from contacts is turned
  // off.
  void SetContacts(Bone& b, bool contacts) {
    if (b.contacts == contacts) return;
    b.contacts = contacts;
    int flags = b.body->getCollisionFlags();
    if (contacts)
      flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else
      flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.body->setCollisionFlags(flags);
  }

  // A cone about the bone's hanging direction, at the bone's origin, set in the rest pose
  // both bodies have now.
  void Joint(Bone& b, Bone& parent) {
    const JointedBody* c = b.component;
    // A shape centred on its joint gives no direction, so the bone is taken to hang straight down.
    glm::vec3 along =
        glm::length(b.centre) > 1e-4f ? glm::normalize(b.centre) : glm::vec3(0, -1, 0);
    // The constraint twists about its x axis, so x is turned onto `along`. The body's origin is
    // the shape's centre, so the joint lies at -centre: a centre of (0, -0.5, 0) puts it at (0,
    // 0.5, 0).
    btTransform inA(shortestArcQuat(btVector3(1, 0, 0), ToBt(along)), ToBt(-b.centre));
    // Goes from bone to world to parent, so both frames coincide now and the present pose counts
    // as zero swing and twist.
    btTransform inB =
        parent.body->getWorldTransform().inverse() * b.body->getWorldTransform() * inA;
    b.joint = std::make_unique<btConeTwistConstraint>(*b.body, *parent.body, inA, inB);
    const float swing = glm::radians(std::clamp(c->swingLimit, 0.0f, 180.0f));
    b.joint->setLimit(swing, swing, glm::radians(std::clamp(c->twistLimit, 0.0f, 180.0f)));
    b.jointedTo = parent.component;
    world.addConstraint(b.joint.get(), true);
  }

  void Step(float dt, float floorHeight, const glm::vec3& gravity) {
    // All queued bones are built before any joint is made, so a bone finds its parent even if that
    // was enabled later.
    for (JointedBody* c : pending) Build(c);
    pending.clear();
    if (bones.empty()) return;
    SetFloor(floorHeight);
    world.setGravity(ToBt(gravity));

    for (auto& b : bones) {
      JointedBody* c = b->component;
      Bone* parent = c->connectedBody ? Find(c->connectedBody.Get()) : nullptr;
      // Drops the joint when connectedBody is changed, cleared or no longer simulated here; the
      // next line makes a new one once the target has a body, and never ties a bone to itself.
      if (b->joint && b->jointedTo != (parent ? parent->component : nullptr)) Unjoint(*b);
      if (!b->joint && parent && parent != b.get()) Joint(*b, *parent);
      SetSimulated(*b, !c->isKinematic);
      Collider* shape = c->shapeCollider();
      SetContacts(*b, !shape || shape->enabled());
      btRigidBody& body = *b->body;
      if (!c->simulated_) {
        body.setWorldTransform(BodyPose(*c->transform(), b->centre));
        // With both poses equal, Bullet sees the bone as placed rather than moving and derives no
        // velocity from the jump.
        body.setInterpolationWorldTransform(body.getWorldTransform());
        continue;
      }
      body.setDamping(std::clamp(c->drag, 0.0f, 1.0f), std::clamp(c->angularDrag, 0.0f, 1.0f));
      if (c->impulse_ != glm::vec3(0))
        body.setLinearVelocity(body.getLinearVelocity() + ToBt(c->impulse_));
      // force_ holds an acceleration, so dividing by the inverse mass turns it into a force: 10 at
      // mass 2 becomes 20.
      if (c->force_ != glm::vec3(0)) body.applyCentralForce(ToBt(c->force_) / body.getInvMass());
      c->impulse_ = c->force_ = glm::vec3(0);
    }

    // With 0 substeps Bullet advances by exactly dt in one go instead of splitting it into its own
    // ticks.
    world.stepSimulation(dt, 0);

    for (auto& b : bones) {
      JointedBody* c = b->component;
      if (!c->simulated_) continue;
      const btTransform& pose = b->body->getWorldTransform();
      const glm::quat r = FromBt(pose.getRotation());
      Transform* t = c->transform();
      // Undoes BodyPose: subtracting the rotated centre leads from the shape's centre back to the
      // object's origin.
      t->SetPosition(FromBt(pose.getOrigin()) - r * b->centre);
      t->SetRotation(r);
      c->velocity_ = FromBt(b->body->getLinearVelocity());
    }
  }

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  btStaticPlaneShape floorShape;
  std::unique_ptr<btRigidBody> floor;
  float floorAt = 0;
  std::vector<std::unique_ptr<Bone>> bones;  // by depth in the hierarchy
  std::vector<JointedBody*> pending;         // enabled, built at the next step
};

JointedBodySystem::JointedBodySystem(World&) : lib_(std::make_unique<Library>()) {}

// Defined here because unique_ptr needs the complete Library to delete it.
JointedBodySystem::~JointedBodySystem() = default;

void JointedBodySystem::Add(JointedBody* body) {
  // Adding a bone twice has no effect, whether it is already built or still queued.
  if (lib_->Find(body)) return;
  if (std::find(lib_->pending.begin(), lib_->pending.end(), body) == lib_->pending.end())
    lib_->pending.push_back(body);
}

void JointedBodySystem::Remove(JointedBody* body) {
  std::erase(lib_->pending, body);
  auto& bones = lib_->bones;
  auto it =
      std::find_if(bones.begin(), bones.end(), [&](const auto& b) { return b->component == body; });
  if (it == bones.end()) return;
  // Joints go before the bodies they hold.
  for (auto& b : bones)
    if (b->jointedTo == body || b->component == body) lib_->Unjoint(*b);
  lib_->world.removeRigidBody((*it)->body.get());
  // The transform keeps its current pose; only SetSimulated restores the rest pose.
  body->simulated_ = false;
  bones.erase(it);
}

size_t JointedBodySystem::bodyCount() const {
  return lib_->bones.size() + lib_->pending.size();
}

void JointedBodySystem::FixedStep(World& world) {
  // A second call at the same fixedTime returns at once, so the bones never advance twice for one
  // step.
  if (world.time().fixedTime == lastFixedTime_) return;
  lastFixedTime_ = world.time().fixedTime;
  lib_->Step(world.time().fixedDeltaTime, floorHeight, gravity);
}

void JointedBodySystem::OnSceneUnload(World&) {
  // Must come before Clear, which frees the bones and with them the way to their components.
  for (auto& b : lib_->bones) b->component->simulated_ = false;
  lib_->Clear();
}

}  // namespace engine

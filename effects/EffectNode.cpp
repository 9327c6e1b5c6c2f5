/*
 * Live effect nodes: each one owns an Ogre scene node, made when it is first named, and registers
 * itself with the manager singleton when it is built and when it is deleted. Once per frame,
 * Update ends the node when it has lost the owner it needs. It then drops a vanished target,
 * applies the animation slots in kTypeOfSlot order, and either moves the node along a flight or
 * follows the owner and its look-at mode. Next it updates its child nodes, objects and spawner,
 * sends the messages that are due, and counts its life down. Destroy takes down the objects, the
 * children, the released effects and the scene node in turn; the destructor calls it as well.
 */
#include "effects/EffectNode.h"

#include "effects/AttachPoint.h"
#include "effects/EffectLimits.h"
#include "effects/EffectManager.h"
#include "effects/EffectObject.h"
#include "effects/EffectWorld.h"
#include "game/FrameClock.h"
#include "units/Mover.h"
#include "units/Unit.h"
#include "units/UnitModelBase.h"
#include "units/UnitNumbers.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>

namespace {

// The animation slots are applied in this order of types; each replaces what
// the ones before it set on the same axis.
constexpr std::array<int, kNodeAnimTypes> kTypeOfSlot = {kAnimPosXYZ,   kAnimScaleXYZ, kAnimPosX,    kAnimPosY,
                                                         kAnimPosZ,     kAnimScaleX,   kAnimScaleY,  kAnimScaleZ,
                                                         kAnimRotateX,  kAnimRotateY,  kAnimRotateZ};

// The slot is the type's index in kTypeOfSlot; a type not listed gives -1, and SetNodeAnim ignores
// it. For example, kAnimPosX gives slot 2.
int SlotOfType(int type) {
  for (size_t slot = 0; slot < kTypeOfSlot.size(); ++slot)
    if (kTypeOfSlot[slot] == type) return int(slot);
  return -1;
}

bool IsVectorType(int type) { return type == kAnimPosXYZ || type == kAnimScaleXYZ; }

// Flights are in hundredths of a world unit, kept far within int so the
// mover's differences cannot overflow whatever a data file placed.
void ToFlightPoint(const Ogre::Vector3& world, int out[3]) {
  // 2^28 hundredths is about 2.68 million world units, so the difference of two clamped points
  // stays within 2^29, well inside int. A world x of 3.5 becomes 350.
  constexpr double kLimit = 1 << 28;
  for (int i = 0; i < 3; ++i) out[i] = TruncateToInt(std::max(-kLimit, std::min(kLimit, double(world[i]) * 100.0)));
}

// Cast types: no flight, a homing projectile, a projectile to a fixed point,
// the owner flies, the owner flies at fixed speed, a straight glide.
enum CastType { kNoFlight = 0, kHoming = 1, kToPoint = 2, kOwnerFlies = 3, kOwnerFliesFast = 4, kGlide = 5 };
constexpr float kGlideSpeed = 3.5f;

}  // namespace

// The manager singleton must already exist when a node is built, because getSingleton is called on
// it.
CGAEffectNode::CGAEffectNode() { CGAEffectManager::getSingleton().NoteCreated(this); }

CGAEffectNode::~CGAEffectNode() {
  Destroy();
  // getSingletonPtr lets a node be deleted after the manager is gone without touching it.
  if (CGAEffectManager* manager = CGAEffectManager::getSingletonPtr()) manager->NoteDeleted(this);
}

void CGAEffectNode::SetName(const std::string& name) {
  mName = name;
  // The scene node is only made here, so SetName must come before any transform call, which uses
  // mSceneNode.
  if (!mSceneNode) mSceneNode = CGAEffectManager::getSingleton().GetSceneManager()->createSceneNode();
}

// Transform ------------------------------------------------------------------

bool CGAEffectNode::SetPosition(const Ogre::Vector3& position) {
  Ogre::Vector3 p = position;
  ApplyTerrainHeight(p);
  mSceneNode->setPosition(p);
  // World positions read later in this frame are current.
  mSceneNode->_update(true, false);
  return true;
}

bool CGAEffectNode::SetScale(const Ogre::Vector3& scale) {
  mSceneNode->setScale(scale);
  // Bounds the new scale and the scales of the children, since each child's bound depends on its
  // parent's derived scale.
  KeepScaleInBounds(true);
  return true;
}

void CGAEffectNode::KeepScaleInBounds(bool withChildren) {
  // Scales multiply down the nodes (nested in a file, or effects started
  // inside effects): each node keeps the product within the bounds, so the
  // transforms the engine derives stay finite.
  const Ogre::Node* parent = mSceneNode->getParent();
  const Ogre::Vector3 above =
      parent && mSceneNode->getInheritScale() ? parent->_getDerivedScale() : Ogre::Vector3::UNIT_SCALE;
  Ogre::Vector3 scale = mSceneNode->getScale();
  // The bound shrinks as the scale above grows. With a derived parent scale of 100 the limit is
  // 10000 / 100 = 100, so a scale of 500 is kept as 100. The max with 1 keeps a parent scale below
  // 1 from raising the limit past kMaxEffectSize.
  for (size_t i = 0; i < 3; ++i) scale[i] = Bounded(scale[i], kMaxEffectSize / std::max(1.0f, std::fabs(above[i])));
  if (scale != mSceneNode->getScale()) mSceneNode->setScale(scale);
  if (withChildren)
    for (CGAEffectNode* child : mChildren) child->KeepScaleInBounds(true);
}

bool CGAEffectNode::SetOrientation(const Ogre::Quaternion& orientation) {
  mSceneNode->setOrientation(orientation);
  return true;
}

const Ogre::Vector3& CGAEffectNode::GetPosition() const { return mSceneNode->getPosition(); }
const Ogre::Vector3& CGAEffectNode::GetScale() const { return mSceneNode->getScale(); }
const Ogre::Quaternion& CGAEffectNode::GetOrientation() const { return mSceneNode->getOrientation(); }

void CGAEffectNode::SetDirection(const Ogre::Vector3& direction) {
  mSceneNode->setDirection(direction, Ogre::Node::TS_WORLD);
}

void CGAEffectNode::SetInheritOrientation(bool inherit) { mSceneNode->setInheritOrientation(inherit); }
void CGAEffectNode::SetInheritScale(bool inherit) { mSceneNode->setInheritScale(inherit); }

void CGAEffectNode::ApplyTerrainHeight(Ogre::Vector3& position) {
  if (mFollowTerrain) CGAEffectManager::getSingleton().GetWorld().GetGroundHeight(position);
}

Ogre::Vector3 CGAEffectNode::WorldPosition() const { return mSceneNode->_getDerivedPosition(); }

// Set-up ---------------------------------------------------------------------

void CGAEffectNode::SetLifeTime(float seconds) {
  // A node tied to a unit keeps the life its definition gave it.
  if (mOwner) return;
  // A negative time makes the node endless. Zero leaves it with no life, so the next Update
  // returns early.
  mEndless = seconds < 0.0f;
  mLife = seconds;
}

void CGAEffectNode::EndNow() {
  // Clearing mEndless makes even an endless node end.
  mLife = -1.0f;
  mEndless = false;
}

bool CGAEffectNode::SetLinkBone(const std::string& bone) {
  mLinkBone = bone;
  return true;
}

void CGAEffectNode::SetTargetPosition(const Ogre::Vector3& position) {
  mTargetPosition = position;
  mTargetPositionSet = true;
}

bool CGAEffectNode::SetAutoDischarge(const std::string& effectName, const std::string& secondName, float period) {
  mSpawner.enabled = true;
  mSpawner.period = period;
  mSpawner.elapsed = period;  // fires in the first update
  mSpawner.effectName = effectName;
  mSpawner.secondName = secondName;
  return true;
}

void CGAEffectNode::AddChild(CGAEffectNode* child) {
  // The child is taken off its current scene parent first, because Ogre refuses to add a node that
  // already has a parent.
  if (Ogre::SceneNode* parent = child->mSceneNode->getParentSceneNode()) parent->removeChild(child->mSceneNode);
  mSceneNode->addChild(child->mSceneNode);
  mChildren.push_back(child);
  child->mParent = this;
  // The child's scale is bounded again under its new parent's derived scale.
  child->KeepScaleInBounds(true);
}

size_t CGAEffectNode::GetDepth() const {
  size_t depth = 0;
  // Counts effect parents, not scene nodes, so a top-level effect has depth 0. MayCreateNow uses
  // this to limit nesting.
  for (const CGAEffectNode* node = mParent; node; node = node->mParent) ++depth;
  return depth;
}

void CGAEffectNode::AddObject(CGAEffectObject* object) {
  mObjects.push_back(object);
  object->SetParentNode(mSceneNode);
}

bool CGAEffectNode::SetNodeAnim(const ScalarKeys& keys, int type, float length, bool loop, bool linear) {
  const int slot = SlotOfType(type);
  // Unknown types and the two vector types are ignored, and true is still returned.
  if (slot < 0 || IsVectorType(type)) return true;
  CreateNodeAnim(loop, linear, mAnimSlots[size_t(slot)]);
  AddScalarKeys(mAnimSlots[size_t(slot)], keys, length);
  return true;
}

bool CGAEffectNode::SetNodeAnimVector(const VectorKeys& keys, int type, float length, bool loop, bool linear) {
  if (!IsVectorType(type)) return true;
  // IsVectorType passed, so SlotOfType gives slot 0 or 1 here, never -1.
  NodeAnimSlot& slot = mAnimSlots[size_t(SlotOfType(type))];
  CreateNodeAnim(loop, linear, slot);
  AddVectorKeys(slot, keys, length);
  return true;
}

// Owner and targets ----------------------------------------------------------

void CGAEffectNode::AttachToOwner(CGAUnit* unit, bool force) {
  // Children are offered the owner unforced, so only those that name a link bone take it.
  for (CGAEffectNode* child : mChildren) child->AttachToOwner(unit, false);
  if (!unit || unit->IsFinished()) return;
  // Without force, only a node that names a link bone attaches.
  if (!force && mLinkBone.empty()) return;
  if (mOwner) {
    mOwner->SetUnit(unit);
    return;
  }
  mOwner = std::make_unique<AttachPoint>();
  mOwner->SetUnit(unit);
  // A node with a flight keeps its scene node where it is.
  if (mCastType > 0) return;
  Ogre::SceneNode* unitNode = unit->GetModel() ? unit->GetModel()->GetSceneNode() : nullptr;
  if (!unitNode) return;
  if (Ogre::SceneNode* parent = mSceneNode->getParentSceneNode()) parent->removeChild(mSceneNode);
  // The node is moved to the origin of the unit's node, so it sits on the unit.
  mSceneNode->setPosition(Ogre::Vector3::ZERO);
  unitNode->addChild(mSceneNode);
  KeepScaleInBounds(true);
  // Updates the unit's node so that derived positions read in this frame already include the node
  // just attached.
  unitNode->_update(true, false);
}

void CGAEffectNode::AddTarget(CGAUnit* unit) {
  if (!unit) return;
  auto point = std::make_unique<AttachPoint>();
  point->SetUnit(unit);
  point->SetTagName("target");
  mTargets.push_back(std::move(point));
}

CGAUnit* CGAEffectNode::GetOwnerUnit() { return mOwner ? mOwner->GetUnit() : nullptr; }

// Visibility and the end -----------------------------------------------------

void CGAEffectNode::SetVisible(bool visible) {
  for (CGAEffectNode* child : mChildren) child->SetVisible(visible);
  for (CGAEffectObject* object : mObjects) object->SetVisible(visible);
  CGAEffectManager& manager = CGAEffectManager::getSingleton();
  // A released effect is touched only while IsKept confirms that it is still the same live effect.
  for (const KeptEffect& released : mReleased)
    if (manager.IsKept(released)) released.effect->SetVisible(visible);
}

void CGAEffectNode::ReleaseEffect(CGAEffectNode* effect) {
  // Only endless effects are held here; Destroy later gives them a short life so that they end.
  if (effect->IsEndless()) mReleased.push_back(CGAEffectManager::getSingleton().Keep(effect));
}

bool CGAEffectNode::Destroy() {
  for (CGAEffectObject* object : mObjects) delete object;
  mObjects.clear();
  for (CGAEffectNode* child : mChildren) {
    child->Destroy();
    delete child;
  }
  mChildren.clear();
  CGAEffectManager* manager = CGAEffectManager::getSingletonPtr();
  // The manager may have ended a released effect already, and a newer
  // effect may have its address.
  for (const KeptEffect& released : mReleased)
    if (manager && manager->IsKept(released)) released.effect->SetLifeTime(0.1f);
  mReleased.clear();
  mMover.reset();
  for (NodeAnimSlot& slot : mAnimSlots) ReleaseNodeAnim(slot);
  if (mSceneNode) {
    mSceneNode->getCreator()->destroySceneNode(mSceneNode);
    mSceneNode = nullptr;
  }
  mOwner.reset();
  mCurrentTarget = nullptr;
  mTargets.clear();
  return true;
}

// Splits text on commas and keeps empty fields between them. "a,,b" gives "a", "", "b"; a trailing
// empty field is dropped, so "a," gives "a" and empty text gives nothing.
std::vector<std::string> CGAEffectNode::SplitFields(std::string text) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : text) {
    if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  if (!field.empty()) fields.push_back(field);
  return fields;
}

// The frame ------------------------------------------------------------------

bool CGAEffectNode::Update() {
  // A flight needs its owner; a node tied to a unit ends with it.
  if ((!mOwner && mCastType > 0) || (mOwner && !mOwner->GetUnit())) {
    EndNow();
    return false;
  }
  if (GetLife() <= 0.0f) return false;

  // A target that is gone takes the owner with it: at most one per frame.
  for (auto it = mTargets.begin(); it != mTargets.end(); ++it) {
    if ((*it)->GetUnit()) continue;
    mTargets.erase(it);
    mCurrentTarget = nullptr;
    // Dropping the owner ends a flight node at the next Update, which ends any node with a flight
    // that has no owner.
    mOwner.reset();
    return false;
  }
  // The first remaining target is the one that flights, look-at and the spawner follow.
  mCurrentTarget = mTargets.empty() ? nullptr : mTargets.front().get();

  ApplyNodeAnimations();
  UpdateFlight();
  if (GetLife() <= 0.0f) return false;  // a flight with nowhere to go
  KeepScaleInBounds(false);  // the children keep theirs in their update
  UpdateChildren();
  for (CGAEffectObject* object : mObjects) object->Update();
  UpdateSpawner();
  DispatchDueMessages();

  if (CGAUnit* owner = GetOwnerUnit()) {
    // An owner with no hit points ends the node, unless the owner is of the kUnitLastingEffects
    // type.
    if (owner->GetInt(kSlotHp) <= 0 && *owner->GetType() != kUnitLastingEffects) {
      mLife = -1.0f;
      return false;
    }
  }
  // The clock and the life stand still while a projectile flies.
  if (mMover && !mMover->HasArrived() && mCastType != kGlide) return true;
  if (!mEndless) {
    // The message clock advances only when life does, so messages wait while a projectile flies.
    mMessageClock += FrameDeltaSeconds;
    mLife -= FrameDeltaSeconds;
  }
  return true;
}

void CGAEffectNode::ApplyNodeAnimations() {
  for (size_t i = 0; i < mAnimSlots.size(); ++i) {
    NodeAnimSlot& slot = mAnimSlots[i];
    if (!slot.HasAnimation()) continue;
    Advance(slot);
    // Scalar slots carry their value in h.x; only the XYZ slots use all three axes.
    const Ogre::Vector3& h = slot.GetValue();
    const int type = kTypeOfSlot[i];
    switch (type) {
      case kAnimPosXYZ:
      case kAnimPosX:
      case kAnimPosY:
      case kAnimPosZ: {
        Ogre::Vector3 p = h;
        if (type != kAnimPosXYZ) {
          p = mSceneNode->getPosition();
          // The axis is the type's offset from kAnimPosX, so kAnimPosY writes index 1, the y axis.
          p[size_t(type - kAnimPosX)] = h.x;
        }
        ApplyTerrainHeight(p);
        mSceneNode->setPosition(p);
        break;
      }
      case kAnimScaleXYZ: mSceneNode->setScale(h); break;
      case kAnimScaleX:
      case kAnimScaleY:
      case kAnimScaleZ: {
        Ogre::Vector3 s = mSceneNode->getScale();
        s[size_t(type - kAnimScaleX)] = h.x;
        mSceneNode->setScale(s);
        break;
      }
      // Covers the rotate types. setOrientation replaces the whole orientation, so a later rotate
      // slot overrides an earlier one.
      default: {
        Ogre::Vector3 axis = Ogre::Vector3::ZERO;
        axis[size_t(type - kAnimRotateX)] = 1.0f;
        mSceneNode->setOrientation(Ogre::Quaternion(Ogre::Degree(h.x), axis));
        break;
      }
    }
  }
}

// Flights --------------------------------------------------------------------

bool CGAEffectNode::LaunchFlight() {
  // A named link bone becomes the owner's release tag once and is then cleared; otherwise the
  // "release" tag is used.
  if (!mLinkBone.empty()) {
    mOwner->SetTagName(mLinkBone);
    mLinkBone.clear();
  } else {
    mOwner->SetTagName("release");
  }
  CGAUnit* owner = mOwner->GetUnit();
  const Ogre::Vector3 from = mOwner->GetPosition(false);
  switch (mCastType) {
    case kHoming:
    case kToPoint: {
      // Departs from flying to the world origin without a target: to the target position given, else it ends.
      Ogre::Vector3 to;
      if (mCurrentTarget) {
        to = mCurrentTarget->GetPosition(false);
      } else if (mTargetPositionSet) {
        to = mTargetPosition;
      } else {
        EndNow();
        return false;
      }
      int start[3], end[3];
      ToFlightPoint(from, start);
      ToFlightPoint(to, end);
      mMover = std::make_unique<Mover>();
      mMover->Init(start, end, true);
      return true;
    }
    case kGlide: {
      int start[3], end[3] = {0, 0, 0};
      ToFlightPoint(from, start);
      mMover = std::make_unique<Mover>();
      mMover->Init(start, end, true);
      // Without a target the glide rests.
      if (mCurrentTarget) {
        // The direction runs from the target to the start, flattened to the ground plane.
        // UpdateFlight subtracts it each frame, so the glide moves toward where the target was at
        // launch.
        mFlightDirection = from - mCurrentTarget->GetPosition(false);
        mFlightDirection.y = 0.0f;
        mFlightDirection.normalise();
      }
      return true;
    }
    case kOwnerFlies:
      owner->FaceTo(mTargetPosition.x, mTargetPosition.z, true);
      // The speed grows with distance: 10 units gives 1800.
      mSpeed = owner->GetPosition().distance(mTargetPosition) * 180.0f;
      owner->FlyTo(mTargetPosition.x, mTargetPosition.z, mSpeed);
      return true;
    case kOwnerFliesFast:
      mSpeed = 1500.0f;
      owner->FlyTo(mTargetPosition.x, mTargetPosition.z, mSpeed);
      return true;
    default: return true;
  }
}

void CGAEffectNode::UpdateFlight() {
  // Cast types above 10 fall back to no flight. Types 6 to 10 reach the default case below, which
  // also ends up as no flight.
  if (mCastType > 10) mCastType = kNoFlight;
  if (mCastType <= kNoFlight) {
    FollowOwner();
    ApplyLookAt();
    return;
  }
  // The flight launches on the first update that needs it. A launch that fails has already ended
  // the node.
  if (!mMover && !LaunchFlight()) return;
  switch (mCastType) {
    case kGlide:
      // A glide with no direction, one launched without a target, stays where it is.
      if (mFlightDirection == Ogre::Vector3::ZERO) return;
      mSceneNode->setDirection(mFlightDirection, Ogre::Node::TS_WORLD);
      mSceneNode->setPosition(mSceneNode->getPosition() - mFlightDirection * FrameDeltaSeconds * kGlideSpeed);
      return;
    case kHoming:
    case kToPoint: {
      if (mMover->HasArrived()) return;
      if (mCastType == kHoming && mCurrentTarget) {
        int to[3];
        ToFlightPoint(mCurrentTarget->GetPosition(false), to);
        // A homing flight moves its end point to the target every frame; a kToPoint flight keeps
        // its end point.
        mMover->Retarget(to);
      }
      mSceneNode->setPosition(mMover->GetPosition());
      // The step is in hundredths of a unit: a speed of 1000 over a 0.016-second frame steps 16.
      mMover->Step(TruncateToInt(double(FrameDeltaSeconds) * mSpeed));
      mSceneNode->setFixedYawAxis(true);
      mSceneNode->setDirection(mSceneNode->_getDerivedPosition() - mMover->GetPosition(), Ogre::Node::TS_WORLD);
      return;
    }
    default:
      // The owner's own flight: units do not fly (FlyTo starts nothing), so
      // the node rests from now on.
      mMover.reset();
      mCastType = kNoFlight;
      return;
  }
}

void CGAEffectNode::FollowOwner() {
  // A link bone of "null" keeps the node from following its owner.
  if (!mOwner || mLinkBone == "null") return;
  if (!mLinkBone.empty()) {
    mOwner->SetTagName(mLinkBone);
    mLinkBone.clear();
  }
  mSceneNode->setPosition(mOwner->GetPosition(true));
  // The owner's orientation is copied only while the node inherits orientation.
  if (mSceneNode->getInheritOrientation()) mSceneNode->setOrientation(mOwner->GetOrientation());
}

void CGAEffectNode::ApplyLookAt() {
  switch (mLookAtMode) {
    // Mode 0 turns the node to the world's view direction each frame. Mode 1 points away from the
    // target position, and mode 9 points toward it and stretches.
    case 0:
      mSceneNode->setFixedYawAxis(true);
      mSceneNode->setDirection(CGAEffectManager::getSingleton().GetWorld().GetViewDirection(),
                               Ogre::Node::TS_WORLD);
      break;
    case 1:
    case 9: {
      // A current target overrides the stored target position, which children and spawned effects
      // then receive.
      if (mCurrentTarget) mTargetPosition = mCurrentTarget->GetPosition(false);
      const Ogre::Vector3 at = WorldPosition();
      mSceneNode->setFixedYawAxis(true);
      if (mLookAtMode == 1) {
        mSceneNode->setDirection(at - mTargetPosition, Ogre::Node::TS_WORLD);
      } else {
        // Stretched to reach the target.
        mSceneNode->setDirection(mTargetPosition - at, Ogre::Node::TS_WORLD);
        Ogre::Vector3 scale = mSceneNode->_getDerivedScale();
        // The z scale becomes the distance, so at 12 units z is 12. Update's KeepScaleInBounds
        // call later in the same frame bounds it.
        scale.z = at.distance(mTargetPosition);
        mSceneNode->setScale(scale);
      }
      break;
    }
    default: break;
  }
}

// Children, spawner and messages ---------------------------------------------

void CGAEffectNode::UpdateChildren() {
  for (size_t i = 0; i < mChildren.size();) {
    CGAEffectNode* child = mChildren[i];
    // Dead children are deleted and erased before they are updated; the index does not advance
    // past an erased child.
    if (child->GetLife() <= 0.0f) {
      child->Destroy();
      delete child;
      mChildren.erase(mChildren.begin() + long(i));
      continue;
    }
    // Each frame passes the parent's target position down before the child updates.
    child->SetTargetPosition(mTargetPosition);
    child->Update();
    ++i;
  }
}

void CGAEffectNode::UpdateSpawner() {
  if (!mSpawner.enabled) return;
  if (mSpawner.elapsed < mSpawner.period) {
    mSpawner.elapsed += FrameDeltaSeconds;
    return;
  }
  // The spawner fires once elapsed reaches the period and then counts again from 0. Because
  // SetAutoDischarge starts elapsed at the period, the first firing comes in the first update.
  mSpawner.elapsed = 0.0f;
  if (mSpawner.effectName.empty()) return;
  EffectMessage request;
  request.name = mSpawner.effectName;
  CGAEffectNode* spawned = CGAEffectManager::getSingleton().CreateEffect(request);
  // The manager gives null for an unknown name or when one of its creation limits is reached;
  // nothing is spawned then.
  if (!spawned) return;
  if (mOwner) spawned->AttachToOwner(mOwner->GetUnit(), true);
  if (mCurrentTarget) spawned->AddTarget(mCurrentTarget->GetUnit());
  spawned->SetPosition(WorldPosition());
  spawned->SetTargetPosition(mTargetPosition);
  spawned->SetCastType(mCastType);
}

bool CGAEffectNode::HasArrivedFlight() const { return mMover && mMover->HasArrived(); }

void CGAEffectNode::DispatchDueMessages() {
  // An arrived flight about to end releases everything still pending.
  const bool ending = HasArrivedFlight() && FrameDeltaSeconds > mLife;
  for (auto it = mMessages.begin(); it != mMessages.end();) {
    if (!(mMessageClock >= it->first || ending)) {
      ++it;
      continue;
    }
    std::vector<EffectMessage> due = std::move(it->second);
    mMessages.erase(it);
    for (EffectMessage& message : due) DispatchMessage(message);
    // The scan restarts from the first entry because the erase made it invalid.
    it = mMessages.begin();
  }
}

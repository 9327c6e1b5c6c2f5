/*
 * Places a scene camera that orbits a look-at point at a given yaw, pitch and distance, and can
 * follow a target, glide toward it and shake. Rotate, Zoom and SetLookAt rebuild the eye offset
 * from the angles and distance, then end in Update. Update picks the look-at point, smooths the
 * eye and that point, and moves the camera's parent node through PlaceCamera. While mAnimating is
 * set, Update does nothing; instead the two transition nodes, keyed through AddAnimationKey, carry
 * the eye and the look-at point.
 */
#include "game/Camera.h"

#include "game/FrameClock.h"
#include "platform/Random.h"

#include <OgreAnimation.h>
#include <OgreAnimationState.h>
#include <OgreAnimationTrack.h>
#include <OgreCamera.h>
#include <OgreKeyFrame.h>
#include <OgreMatrix3.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

template <> CGACamera* Ogre::Singleton<CGACamera>::msSingleton = nullptr;

namespace {

// A look-at point that jumps further than this is not glided to.
const float kGlideReach = 5.0f;
// Share of the remaining gap closed per second of frame time. At about 0.0167 s per frame, the eye
// closes about 3.3% of its gap each frame and the look-at point 10%.
const float kEyeGlideRate = 2.0f;
const float kLookAtGlideRate = 6.0f;
// Starting length of both transitions, kept until SetAnimationLength sets another.
const float kTransitionSeconds = 0.5f;

// Uniform in [-amplitude, amplitude] from the game's one random source.
float Tremble(float amplitude) {
  // Rand()/kRandMax lies in 0..1, so with amplitude 0.3 a draw of half kRandMax gives 0.3 - 0.3 =
  // 0, and kRandMax gives 0.3.
  return 2.0f * amplitude * static_cast<float>(platform::Rand()) / platform::kRandMax - amplitude;
}

}  // namespace

CGACamera::FollowTarget::~FollowTarget() {
  // Clears the camera's pointer so that Update never reads a destroyed target; when no camera
  // exists there is nothing to clear.
  if (CGACamera* camera = CGACamera::getSingletonPtr()) camera->ForgetFollowTarget(this);
}

CGACamera::CGACamera(Ogre::Camera* camera, Ogre::SceneManager* sceneManager)
    : mSceneManager(sceneManager), mCamera(camera) {
  mEyeTransition = MakeTransition("cameposition_anim");
  mLookAtTransition = MakeTransition("camelookat_anim");
  // A camera with no parent node gets one named after it, because PlaceCamera moves and turns that
  // parent node; the fixed yaw axis keeps lookAt from rolling the view.
  if (!mCamera->getParentSceneNode()) {
    Ogre::SceneNode* node = mSceneManager->getRootSceneNode()->createChildSceneNode(mCamera->getName());
    node->attachObject(mCamera);
    node->setFixedYawAxis(true);
  }
}

CGACamera::Transition CGACamera::MakeTransition(const char* name) {
  Transition t;
  t.node = mSceneManager->getRootSceneNode()->createChildSceneNode(name);
  t.animation = mSceneManager->createAnimation(name, kTransitionSeconds);
  t.track = t.animation->createNodeTrack(0, t.node);
  t.state = mSceneManager->createAnimationState(name);
  t.state->setEnabled(true);
  t.state->setLoop(false);
  return t;
}

void CGACamera::SetLookAt(const Ogre::Vector3& point) {
  mLookAt = point;
  Rotate(0, 0);
  Update();
}

void CGACamera::Rotate(float yawDelta, float pitchDelta) {
  mYaw += yawDelta;
  mPitch += pitchDelta;
  // mPitchLimits holds the lowest pitch in x and the highest in y, in degrees.
  if (mPitch > mPitchLimits.y) mPitch = mPitchLimits.y;
  if (mPitch < mPitchLimits.x) mPitch = mPitchLimits.x;
  Ogre::Matrix3 rotation;
  rotation.FromEulerAnglesXYZ(Ogre::Degree(mPitch), Ogre::Degree(mYaw), Ogre::Degree(0));
  // The up vector, turned by pitch and yaw and scaled to mDistance, is where the eye sits relative
  // to the look-at point.
  mEyeOffset = (Ogre::Vector3::UNIT_Y * rotation).normalisedCopy() * mDistance;
  Update();
}

void CGACamera::Zoom(float distanceDelta) {
  mDistance += distanceDelta;
  // mDistanceLimits holds the nearest distance in x and the farthest in y; Rotate(0, 0) then
  // rebuilds the offset at the new length.
  if (mDistance < mDistanceLimits.x) mDistance = mDistanceLimits.x;
  if (mDistance > mDistanceLimits.y) mDistance = mDistanceLimits.y;
  Rotate(0, 0);
  Update();
}

void CGACamera::SetYawPitch(float yaw, float pitch) {
  mYaw = yaw;
  mPitch = pitch;
  Rotate(0, 0);
}

void CGACamera::SetFollowTarget(FollowTarget* target) {
  mCamera->setProjectionType(Ogre::PT_PERSPECTIVE);
  mFollowed = target;
}

void CGACamera::ForgetFollowTarget(const FollowTarget* target) {
  if (mFollowed == target) mFollowed = nullptr;
}

const Ogre::Ray& CGACamera::GetPickRay(float x, float y) {
  mPickRay = mCamera->getCameraToViewportRay(x, y);
  return mPickRay;
}

bool CGACamera::WorldToScreen(const Ogre::Vector3& world, Ogre::Vector3* screen) const {
  const Ogre::Vector4 clip = mCamera->getProjectionMatrix() * (mCamera->getViewMatrix() * Ogre::Vector4(world));
  // Refuses any w <= 0, not only w == 0 as the plain rule does: behind the
  // camera w turns negative and the division would mirror the point onto
  // the screen, where a label would stand at a wrong place.
  if (clip.w <= 0) return false;
  // Maps normalized device coordinates to the screen: x from -1..1 to 0..1, y flipped so the top
  // is 0 (y = 1 gives 0), and z from -1..1 to 0..1.
  const float x = clip.x / clip.w, y = clip.y / clip.w, z = clip.z / clip.w;
  *screen = Ogre::Vector3(x * 0.5f + 0.5f, 1.0f - (y * 0.5f + 0.5f), z * 0.5f + 0.5f);
  return true;
}

void CGACamera::Update() {
  if (mAnimating) return;
  // Following places the look-at point one unit above the target's position.
  if (mFollowed) mLookAt = mFollowed->GetFollowPosition() + Ogre::Vector3::UNIT_Y;

  Ogre::Vector3 shake = Ogre::Vector3::ZERO;
  if (mShake > 0) {
    shake.x = Tremble(mShake);
    shake.y = Tremble(mShake);
    shake.z = Tremble(mShake);
    // The amplitude itself shrinks by the frame time, so a shake of 0.5 fades to nothing over
    // about half a second of frames.
    mShake -= FrameDeltaSeconds;
  }

  // A look-at point within kGlideReach of the smoothed one is approached gradually; a farther
  // jump, or smoothing turned off, snaps the eye and the point at once.
  if (mSmoothFollow && mSmoothedLookAt.distance(mLookAt) <= kGlideReach) {
    mSmoothedEye += (mLookAt + mEyeOffset - mSmoothedEye) * FrameDeltaSeconds * kEyeGlideRate;
    mSmoothedLookAt += (mLookAt - mSmoothedLookAt) * FrameDeltaSeconds * kLookAtGlideRate;
  } else {
    mSmoothedEye = mLookAt + mEyeOffset;
    mSmoothedLookAt = mLookAt;
  }
  // The shake moves only the point looked at, never the eye.
  PlaceCamera(mSmoothedEye, mSmoothedLookAt + shake);
}

void CGACamera::PlaceCamera(const Ogre::Vector3& eye, const Ogre::Vector3& target) {
  Ogre::SceneNode* node = mCamera->getParentSceneNode();
  node->setPosition(eye);
  node->lookAt(target, Ogre::Node::TS_WORLD);
}

void CGACamera::SetAnimationLength(float seconds) {
  mEyeTransition.animation->setLength(seconds);
  mLookAtTransition.animation->setLength(seconds);
  mEyeTransition.state->setLength(seconds);
  mLookAtTransition.state->setLength(seconds);
}

void CGACamera::AddAnimationKey(float time, const Ogre::Vector3& position, AnimationTrack track, bool reset) {
  if (!mAnimating) return;
  Transition& t = track == kLookAtTrack ? mLookAtTransition : mEyeTransition;
  // Reset puts the node at the new position, drops the old keys and rewinds the state, so a new
  // transition starts from its first key.
  if (reset) {
    t.node->setPosition(position);
    t.track->removeAllKeyFrames();
    t.state->setTimePosition(0);
  }
  t.track->createNodeKeyFrame(time)->setTranslate(position);
}

Ogre::Vector3 CGACamera::GetCurrentLookAt() const {
  // While a transition plays, the camera aims at the look-at node's position, not at mLookAt.
  return mAnimating ? mLookAtTransition.node->getPosition() : mLookAt;
}

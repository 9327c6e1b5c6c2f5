/*
 * Front end of the action calls. Each call builds the matching action object from its arguments
 * and hands it through Send to the system state's SendAction, in the order the calls are made.
 * Most calls only forward their arguments. The exceptions are Explosion, which replaces a negative
 * epsilon, and Vertex, which outside a list being built adds a particle at once instead of sending
 * an action.
 */
#include "particles/PActionApi.h"

#include "particles/ActionsCollision.h"
#include "particles/ActionsEmission.h"
#include "particles/ActionsInteraction.h"
#include "particles/ActionsMotion.h"
#include "particles/ActionsTarget.h"
#include "particles/PError.h"
#include "particles/PSystemState.h"

namespace PSim {

// call goes along with the action. KillOld, Sink, SinkVelocity and Source give their own names
// here; the other calls give none.
void PActionApi::Send(PActionBase* action, const char* call) { mState->SendAction(action, call); }

void PActionApi::Avoid(float magnitude, float epsilon, float lookAhead, const pDomain& domain) {
  Send(new PAAvoid(magnitude, epsilon, lookAhead, domain));
}

void PActionApi::Bounce(float friction, float resilience, float cutoff, const pDomain& domain) {
  Send(new PABounce(friction, resilience, cutoff, domain));
}

void PActionApi::Callback(PParticleCallback callback, uint64_t data) { Send(new PACallback(callback, data)); }

void PActionApi::CopyVertexB(bool copyPosition, bool copyVelocity) {
  Send(new PACopyVertexB(copyPosition, copyVelocity));
}

void PActionApi::Damping(const PVec3& damping, float lowSpeed, float highSpeed) {
  Send(new PADamping(damping, lowSpeed, highSpeed));
}

void PActionApi::RotDamping(const PVec3& damping, float lowSpeed, float highSpeed) {
  Send(new PARotDamping(damping, lowSpeed, highSpeed));
}

void PActionApi::Explosion(const PVec3& center, float radius, float magnitude, float stdev, float epsilon) {
  // A negative epsilon becomes 0.001: -1 gives 0.001, while 0 and positive values go through
  // unchanged.
  Send(new PAExplosion(center, radius, magnitude, stdev, epsilon < 0.0f ? 0.001f : epsilon));
}

void PActionApi::Follow(float magnitude, float epsilon, float maxRadius) {
  Send(new PAFollow(magnitude, epsilon, maxRadius));
}

void PActionApi::Gravitate(float magnitude, float epsilon, float maxRadius) {
  Send(new PAGravitate(magnitude, epsilon, maxRadius));
}

void PActionApi::Gravity(const PVec3& direction) { Send(new PAGravity(direction)); }

void PActionApi::Jet(const pDomain& jetDomain, const pDomain& accelDomain) {
  Send(new PAJet(jetDomain, accelDomain));
}

// The action's test is true when age < ageLimit equals killLessThan, so false kills at or past the
// limit.
void PActionApi::KillOld(float ageLimit, bool killLessThan) { Send(new PAKillOld(ageLimit, killLessThan), "KillOld"); }

void PActionApi::MatchVelocity(float magnitude, float epsilon, float maxRadius) {
  Send(new PAMatchVelocity(magnitude, epsilon, maxRadius));
}

void PActionApi::MatchRotVelocity(float magnitude, float epsilon, float maxRadius) {
  Send(new PAMatchRotVelocity(magnitude, epsilon, maxRadius));
}

void PActionApi::Move(bool moveVelocity, bool moveRotVelocity) { Send(new PAMove(moveVelocity, moveRotVelocity)); }

void PActionApi::OrbitLine(const PVec3& point, const PVec3& axis, float magnitude, float epsilon, float maxRadius) {
  Send(new PAOrbitLine(point, axis, magnitude, epsilon, maxRadius));
}

void PActionApi::OrbitPoint(const PVec3& center, float magnitude, float epsilon, float maxRadius) {
  Send(new PAOrbitPoint(center, magnitude, epsilon, maxRadius));
}

void PActionApi::RandomAccel(const pDomain& domain) { Send(new PARandomAccel(domain)); }

void PActionApi::RandomDisplace(const pDomain& domain) { Send(new PARandomDisplace(domain)); }

void PActionApi::RandomVelocity(const pDomain& domain) { Send(new PARandomVelocity(domain)); }

void PActionApi::RandomRotVelocity(const pDomain& domain) { Send(new PARandomRotVelocity(domain)); }

// Restore works toward the B fields that CopyVertexB saved, so CopyVertexB must run first for them
// to hold a chosen state.
void PActionApi::Restore(float timeLeft, bool restorePosition, bool restoreUp) {
  Send(new PARestore(timeLeft, restorePosition, restoreUp));
}

void PActionApi::Sink(bool killInside, const pDomain& domain) { Send(new PASink(killInside, domain), "Sink"); }

void PActionApi::SinkVelocity(bool killInside, const pDomain& domain) {
  Send(new PASinkVelocity(killInside, domain), "SinkVelocity");
}

void PActionApi::Sort(const PVec3& eye, const PVec3& look, bool frontToBack, bool clampNegative) {
  Send(new PASort(eye, look, frontToBack, clampNegative));
}

void PActionApi::Source(float rate, const pDomain& domain, PVec3 origin) {
  // The emission state is mState->sourceState as it stands at this call, handed to the action's
  // constructor.
  Send(new PASource(domain, origin, rate, mState->sourceState), "Source");
}

void PActionApi::SpeedLimit(float minSpeed, float maxSpeed) { Send(new PASpeedLimit(minSpeed, maxSpeed)); }

void PActionApi::TargetColor(const PVec3& color, float alpha, float scale) {
  Send(new PATargetColor(color, alpha, scale));
}

void PActionApi::TargetSize(const PVec3& size, const PVec3& scale) { Send(new PATargetSize(size, scale)); }

void PActionApi::TargetVelocity(const PVec3& velocity, float scale) {
  Send(new PATargetVelocity(velocity, scale));
}

void PActionApi::TargetRotVelocity(const PVec3& rotVelocity, float scale) {
  Send(new PATargetRotVelocity(rotVelocity, scale));
}

void PActionApi::Vertex(const PVec3& point, uint64_t data) {
  // While a list is being built, a vertex is recorded as a Source of rate 1 from a single point;
  // data is not used on this path.
  if (mState->inNewList) {
    Source(1.0f, PDPoint(point));
    return;
  }
  // Outside a list, the particle goes straight into the current group, with "Vertex" as the call's
  // name.
  PParticleGroup& group = mState->CurrentGroupFor("Vertex");
  // RefuseAdding checks the group before the Add, with PErrParticleGroup as its error type.
  mState->RefuseAdding<PErrParticleGroup>(group, "Vertex");
  // holding lives until the function returns, so it covers the Add below.
  const PSystemState::Holding holding(*mState);
  // MakeVertex builds the particle from point and data using the current source state.
  group.Add(mState->sourceState.MakeVertex(point, data));
}

void PActionApi::Vortex(const PVec3& center, const PVec3& axis, float tightness, float maxRadius, float inSpeed,
                        float upSpeed, float rotSpeed) {
  Send(new PAVortex(center, axis, tightness, maxRadius, inSpeed, upSpeed, rotSpeed));
}

void PActionApi::Shrink(const PVec3& center, float factor) { Send(new PAShrink(center, factor)); }

// A table that is not a union of spheres does not fail here. The action is sent with its fault
// recorded, and Keys throws PErrInvalidValue each time the action runs.
void PActionApi::ColourAnim(const pDomain& keys) { Send(new PAColourAnim(keys)); }

// The same holds for SizeAnim. A readable table of fewer than two keys makes the action do
// nothing.
void PActionApi::SizeAnim(const pDomain& keys) { Send(new PASizeAnim(keys)); }

}  // namespace PSim

/*
 * Actions that add particles to a group, remove them, reorder them, or save and restore their
 * state. PASource, PACallActionList and PASort call RequireWholeGroup before working on the group
 * as a whole. The kill actions define Walk instead, handing WalkWhere a test on each particle.
 * PACopyVertexB and PARestore work as a pair: the first stores position, up and velocity in the B
 * fields, and the second steers particles back to those fields or snaps them there.
 */
#include "particles/ActionsEmission.h"

#include "particles/PError.h"
#include "particles/PRandom.h"
#include "particles/PSystemState.h"

#include <algorithm>
#include <cmath>

namespace PSim {
namespace {

}  // namespace

// The origin is set on the action's own domain from CloneOf, not on the domain the caller passed
// in.
PASource::PASource(const pDomain& positions, const PVec3& origin, float r, const PSourceState& source)
    : PActionBase(false, true, true), positionDomain(CloneOf(positions)), rate(r), sourceState(source) {
  positionDomain->origin = origin;
}

// Turns an expected count x into a whole count no larger than room: the whole part always, plus
// one more when the fraction beats a uniform draw. For x = 2.3 and a draw of 0.2, floor gives 2
// and 0.3 > 0.2 adds one, so 3; with a draw of 0.5 it stays 2.
unsigned PASource::EmitCount(float x, unsigned room) {
  const float chance = URand();  // drawn on every run, so replays stay in step
  // A negative x and NaN both fail this test, so they emit nothing.
  if (!(x >= 0.0f)) return 0;
  // Clamping before the conversion keeps a huge rate or step from
  // overflowing the integer.
  if (static_cast<double>(x) >= room) return room;
  unsigned n = static_cast<unsigned>(std::floor(x));
  if (x - static_cast<float>(n) > chance) ++n;
  return std::min(n, room);
}

void PASource::Execute(PParticleGroup& group, ParticleIter begin, ParticleIter end) {
  RequireWholeGroup(group, begin, end);
  // rate is per unit of time, so rate 50 and dt 0.1 give x = 5, cut to the group's free room.
  const unsigned n = EmitCount(rate * dt, group.Room());
  for (unsigned i = 0; i < n; ++i) {
    // Each new particle draws its own position from the domain; the domain's origin goes to Emit
    // with it.
    const PVec3 position = positionDomain->Generate();
    group.Add(sourceState.Emit(position, positionDomain->origin));
  }
}

PAKillOld::PAKillOld(float limit, bool lessThan) : ageLimit(limit), killLessThan(lessThan) {}

size_t PAKillOld::Walk(PParticleGroup& group, size_t from, size_t until) {
  // The test is true when age < ageLimit matches killLessThan. With limit 5 and killLessThan
  // false, age 7 gives false == false, so true, and age 3 gives false.
  return WalkWhere(group, from, until, [this](const PParticle& p) { return (p.age < ageLimit) == killLessThan; });
}

PASink::PASink(bool inside, const pDomain& d) : killInside(inside), domain(CloneOf(d)) {}

size_t PASink::Walk(PParticleGroup& group, size_t from, size_t until) {
  // Tests the position; killInside picks whether particles inside or outside the domain meet the
  // test.
  return WalkWhere(group, from, until,
                   [this](const PParticle& p) { return domain->Contains(p.position) == killInside; });
}

PASinkVelocity::PASinkVelocity(bool inside, const pDomain& d) : killInside(inside), domain(CloneOf(d)) {}

size_t PASinkVelocity::Walk(PParticleGroup& group, size_t from, size_t until) {
  // Same as PASink, with the velocity tested as a point in the domain.
  return WalkWhere(group, from, until,
                   [this](const PParticle& p) { return domain->Contains(p.velocity) == killInside; });
}

PACallback::PACallback(PParticleCallback cb, uint64_t d) : PActionBase(false, false), callback(cb), data(d) {}

void PACallback::Execute(PParticleGroup& group, ParticleIter begin, ParticleIter end) {
  if (!callback) throw PErrInternalError("callback pointer was NULL");
  // walking is held until the function returns, so the group stays marked as walked through every
  // callback.
  const auto walking = group.MarkWalked();
  for (ParticleIter it = begin; it != end; ++it) callback(*it, data);
}

PACallActionList::PACallActionList(int listNum) : PActionBase(false, true), actionListNum(listNum) {}

void PACallActionList::Execute(PParticleGroup& group, ParticleIter begin, ParticleIter end) {
  RequireWholeGroup(group, begin, end);
  // actionListNum indexes the state's lists as given.
  state->ExecuteActionList(state->lists[actionListNum]);
}

PASort::PASort(const PVec3& e, const PVec3& l, bool front, bool clamp)
    : PActionBase(false, true), eye(e), look(l), frontToBack(front), clampNegative(clamp) {}

void PASort::Execute(PParticleGroup& group, ParticleIter begin, ParticleIter end) {
  RequireWholeGroup(group, begin, end);
  // The ascending sort puts the smallest key first. With frontToBack the distance along look is
  // negated, so particles farther along look come first.
  const float sign = frontToBack ? -1.0f : 1.0f;
  for (PParticle& p : group.particles) {
    p.sortKey = Dot(p.position - eye, look) * sign;
    // The clamp comes after the sign, so with frontToBack it zeroes the particles that lie ahead
    // along look.
    if (clampNegative && p.sortKey < 0.0f) p.sortKey = 0.0f;
  }
  // Keys that are not numbers go last: a plain "<" is no ordering with them,
  // and the sort may then run past the group's ends.
  std::sort(group.begin(), group.end(), [](const PParticle& a, const PParticle& b) {
    // a = 1, b = NaN gives true, and a = NaN, b = NaN gives false, so each NaN key sorts after
    // every number and NaNs compare as equal.
    if (std::isnan(b.sortKey)) return !std::isnan(a.sortKey);
    return a.sortKey < b.sortKey;
  });
}

PACopyVertexB::PACopyVertexB(bool position, bool velocity)
    : PActionBase(false, false), copyPosition(position), copyVelocity(velocity) {}

void PACopyVertexB::Execute(PParticleGroup&, ParticleIter begin, ParticleIter end) {
  for (ParticleIter p = begin; p != end; ++p) {
    if (copyPosition) {
      // These saved B fields are what PARestore steers toward or snaps back to.
      p->positionB = p->position;
      p->upB = p->up;
    }
    if (copyVelocity) p->velocityB = p->velocity;
  }
}

PARestore::PARestore(float left, bool position, bool up)
    : PActionBase(false, false), timeLeft(left), restorePosition(position), restoreUp(up) {}

namespace {
// The velocity change that brings `at` (moving at `vel`) to `target` in t.
PVec3 RestoreStep(const PVec3& vel, const PVec3& target, const PVec3& at, float t, float a, float b) {
  const PVec3 pa = (vel * -0.6667f * t + target - at) * a;
  const PVec3 pb = (vel * t - target - target + at + at) * b;
  return pa + pb;
}
}  // namespace

void PARestore::Execute(PParticleGroup&, ParticleIter begin, ParticleIter end) {
  // A positive timeLeft changes velocities so the particle heads for its B state over that time;
  // zero or less sets the B state at once.
  if (!(timeLeft <= 0.0f)) {
    const float t = timeLeft;
    // For timeLeft 1 and dt 0.1, a = 0.6 and b = 0.003.
    const float a = dt * 6.0f / (t * t);
    const float b = dt * dt * 3.0f / (t * t * t);
    for (ParticleIter p = begin; p != end; ++p) {
      if (restorePosition) p->velocity += RestoreStep(p->velocity, p->positionB, p->position, t, a, b);
      if (restoreUp) p->rotVelocity += RestoreStep(p->rotVelocity, p->upB, p->up, t, a, b);
    }
    return;
  }
  // Snapping also zeroes the matching velocity, so the particle stays where it was restored.
  for (ParticleIter p = begin; p != end; ++p) {
    if (restorePosition) {
      p->position = p->positionB;
      p->velocity = PVec3(0, 0, 0);
    }
    if (restoreUp) {
      p->up = p->upB;
      p->rotVelocity = PVec3(0, 0, 0);
    }
  }
}

}  // namespace PSim

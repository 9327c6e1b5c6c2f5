/*
 * Implements the group half of the interface over the shared PSystemState: creating, emptying and
 * selecting groups, copying particles between groups, reading particles out, and setting callbacks
 * and the working-set size. Most calls refuse to run while a list is being recorded, and those
 * that could move or free a group also refuse while any action or callback holds the state.
 * Operations that fire birth or death callbacks take a Holding for their duration, so those
 * callbacks cannot reshape groups or lists underneath them. Most calls act on the group chosen by
 * CurrentGroup.
 */
#include "particles/PGroupApi.h"

#include "particles/PError.h"
#include "particles/PSystemState.h"

#include <algorithm>
#include <string>

namespace PSim {
namespace {
// Writes a vector as three consecutive floats; callers offset `to` by the per-particle width of
// their output array.
void CopyOut(const PVec3& v, float* to) {
  to[0] = v.x;
  to[1] = v.y;
  to[2] = v.z;
}
}  // namespace

// Group operations act at once and cannot be recorded into a list, so this shared check turns such
// a call into PErrInNewActionList.
void PGroupApi::RefuseWhileRecording(const char* operation) const {
  if (mState->inNewList)
    throw PErrInNewActionList(std::string("Can't call ") + operation + " while in NewActionList.");
}

int PGroupApi::GenParticleGroups(int p_group_count, unsigned max_particles) {
  RefuseWhileRecording("GenParticleGroups");
  mState->RefuseWhileHeld<PErrParticleGroup>("GenParticleGroups");
  // A count of 0 passes, adds nothing and returns the number the next group would get.
  if (p_group_count < 0) throw PErrParticleGroup("Invalid particle group number 0");
  return mState->AddGroups(p_group_count, max_particles);
}

void PGroupApi::DeleteParticleGroups(int group_id, int p_group_count) {
  RefuseWhileRecording("DeleteParticleGroups");
  mState->RefuseWhileHeld<PErrParticleGroup>("DeleteParticleGroups");
  if (group_id < 0) throw PErrParticleGroup("Invalid particle group number 1");
  if (p_group_count < 1) throw PErrParticleGroup("Invalid p_group_count");
  // Widened to long long so that a large group_id plus count cannot overflow int and slip past the
  // check; e.g. with 3 groups, id 2 and count 2 gives 4 > 3 and is refused.
  if (static_cast<long long>(group_id) + p_group_count > static_cast<long long>(mState->groups.size()))
    throw PErrParticleGroup("Invalid particle group number 2");
  // A maximum of 0 sends every particle through the death callback. An
  // error from a callback ends the operation there: the groups before are
  // empty, that group keeps its maximum and the particles not yet called
  // back, and the later groups are left as they were.
  const PSystemState::Holding holding(*mState);
  // The groups stay in the vector with their numbers; only their particles go and their maximum
  // drops to 0.
  for (int i = group_id; i < group_id + p_group_count; ++i) mState->groups[i].SetMaxParticles(0);
}

void PGroupApi::CurrentGroup(int group_id) {
  RefuseWhileRecording("CurrentGroup");
  if (group_id < 0 || group_id >= static_cast<int>(mState->groups.size()))
    throw PErrParticleGroup("Invalid particle group number 3");
  // There is no held check here: a running action or list keeps the group it was given, and only
  // later calls see the new number.
  mState->currentGroup = group_id;
}

void PGroupApi::SetMaxParticles(unsigned max_count) {
  RefuseWhileRecording("SetMaxParticles");
  mState->RefuseWhileHeld<PErrParticleGroup>("SetMaxParticles");
  PParticleGroup& group = mState->CurrentGroupFor("SetMaxParticles");
  // The Holding keeps the cut's death callbacks from resizing groups or lists while the particles
  // beyond the new maximum are called back.
  const PSystemState::Holding holding(*mState);
  group.SetMaxParticles(max_count);
}

void PGroupApi::CopyGroup(int src_group_id, unsigned index, unsigned copy_limit) {
  RefuseWhileRecording("CopyGroup");
  if (src_group_id < 0 || src_group_id >= static_cast<int>(mState->groups.size()))
    throw PErrParticleGroup("Invalid particle group number 4");
  PParticleGroup& dest = mState->CurrentGroupFor("CopyGroup");
  mState->RefuseAdding<PErrParticleGroup>(dest, "CopyGroup");
  PParticleGroup& src = mState->groups[src_group_id];
  // A start at or past the source's end copies nothing and is not an error, unlike GetParticles,
  // which refuses an index beyond the end.
  if (index >= src.Size()) return;
  unsigned count = std::min(copy_limit, src.Size() - index);
  // E.g. a source of 10 from index 7 with limit 5 gives 3; with only 2 free places in dest, 2 are
  // copied, which keeps the adds within the reserved storage.
  count = std::min(count, dest.Room());
  // By index: the source may be the destination itself, whose storage the
  // adds must not move (room is reserved), but which grows as we go. The
  // source is marked walked, so a birth callback cannot shrink it.
  const PSystemState::Holding holding(*mState);
  const auto walking = src.MarkWalked();
  for (unsigned i = 0; i < count; ++i) {
    const PParticle copy = src.particles[index + i];
    dest.Add(copy);
  }
}

unsigned PGroupApi::GetParticles(unsigned index, unsigned count, float* position, float* color, float* velocity,
                                 float* size, float* age) {
  RefuseWhileRecording("GetParticles");
  if (!mState->HasCurrentGroup()) throw PErrParticleGroup("GetParticles: Invalid pgroup_id");
  PParticleGroup& group = mState->groups[mState->currentGroup];
  // An index equal to the size passes: count becomes 0 and nothing is written.
  if (index > group.Size()) throw PErrParticleGroup("GetParticles: index out of bounds.");
  count = std::min(count, group.Size() - index);
  for (unsigned i = 0; i < count; ++i) {
    const PParticle& p = group.particles[index + i];
    // A null array is skipped; position, velocity and size take three floats per particle, colour
    // four and age one.
    if (position) CopyOut(p.position, position + 3 * i);
    if (color) {
      CopyOut(p.color, color + 4 * i);
      // Alpha fills the fourth float, so colour reads as RGBA per particle.
      color[4 * i + 3] = p.alpha;
    }
    if (velocity) CopyOut(p.velocity, velocity + 3 * i);
    if (size) CopyOut(p.size, size + 3 * i);
    if (age) age[i] = p.age;
  }
  return count;
}

unsigned PGroupApi::GetParticlePointer(float*& ptr, size_t& stride, size_t& position, size_t& positionB,
                                       size_t& size, size_t& velocity, size_t& velocityB, size_t& color,
                                       size_t& alpha, size_t& age, size_t& up, size_t& rotVelocity, size_t& upB,
                                       size_t& mass, size_t& data, size_t& origin) {
  PParticleGroup& group = mState->CurrentGroupFor("GetParticlePointer");
  // These checks come before the recording check, so a missing or empty group is reported even
  // while recording.
  if (group.Size() < 1) throw PErrParticleGroup("GetParticlePointer called on empty particle group.");
  RefuseWhileRecording("GetParticlePointer");
  // Points into the group's own storage, valid until that storage is reallocated, e.g. by a larger
  // SetMaxParticles.
  ptr = reinterpret_cast<float*>(group.particles.data());
  // A single particle has no neighbour to step to.
  stride = group.Size() > 1 ? sizeof(PParticle) / sizeof(float) : 0;
  // Offsets count floats from a particle's start, so particle k's field sits at ptr[k * stride +
  // offset]; e.g. velocity of particle 2 starts at ptr[2 * 36 + 6] = ptr[78].
  position = PSIM_FLOAT_POS(position);
  positionB = PSIM_FLOAT_POS(positionB);
  size = PSIM_FLOAT_POS(size);
  velocity = PSIM_FLOAT_POS(velocity);
  velocityB = PSIM_FLOAT_POS(velocityB);
  color = PSIM_FLOAT_POS(color);
  alpha = PSIM_FLOAT_POS(alpha);
  age = PSIM_FLOAT_POS(age);
  up = PSIM_FLOAT_POS(up);
  rotVelocity = PSIM_FLOAT_POS(rotVelocity);
  upB = PSIM_FLOAT_POS(upB);
  mass = PSIM_FLOAT_POS(mass);
  data = PSIM_FLOAT_POS(data);
  origin = PSIM_FLOAT_POS(origin);
  return group.Size();
}

// This read and GetMaxParticles do not check for recording, so they work inside NewActionList too.
unsigned PGroupApi::GetGroupCount() { return mState->CurrentGroupFor("GetGroupCount").Size(); }

unsigned PGroupApi::GetMaxParticles() { return mState->CurrentGroupFor("GetMaxParticles").GetMaxParticles(); }

void PGroupApi::BirthCallback(PParticleCallback callback, uint64_t data) {
  RefuseWhileRecording("BirthCallback");
  mState->CurrentGroupFor("BirthCallback").SetBirthCallback(callback, data);
}

void PGroupApi::DeathCallback(PParticleCallback callback, uint64_t data) {
  RefuseWhileRecording("DeathCallback");
  mState->CurrentGroupFor("DeathCallback").SetDeathCallback(callback, data);
}

void PGroupApi::SetWorkingSetSize(unsigned set_size_bytes) {
  // A size below one record would make sets of no particle that never end.
  mState->workingSetSize = static_cast<int>(std::max(1u, set_size_bytes / kParticleBytes));
}

}  // namespace PSim

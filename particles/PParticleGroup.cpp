#include "particles/PParticleGroup.h"

namespace PSim {

ParticleIter PParticleGroup::Remove(ParticleIter it) {
  if (deathCallback) deathCallback(*it, deathData);
  // Moving the last particle in keeps removal as cheap anywhere in the group.
  ParticleIter last = particles.end() - 1;
  if (it != last) *it = *last;
  const auto index = it - particles.begin();
  particles.pop_back();
  return particles.begin() + index;
}

void PParticleGroup::SetMaxParticles(unsigned maxCount) {
  // Departs from the documented order (maximum, cut, then reserve), which
  // shows only when the reservation fails: reserving first leaves the group
  // as it was then, so a later emission never moves the particles. Capacity
  // only grows.
  particles.reserve(maxCount);
  maxParticles = maxCount;
  if (particles.size() > maxCount) {
    if (deathCallback)
      for (auto it = particles.begin() + maxCount; it != particles.end(); ++it) deathCallback(*it, deathData);
    particles.resize(maxCount);
  }
}

}  // namespace PSim


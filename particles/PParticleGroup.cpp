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
  if (particles.size() > maxCount) {
    // Departs from the documented order too: the maximum changes after the
    // cut, so a callback that throws leaves no more particles than the
    // maximum (emission's room would wrap).
    const Mark walking(walks);
    size_t i = maxCount;
    try {
      // Each death calls the callback set at that moment, as Remove does:
      // a callback that unsets itself ends the calls.
      for (; i < particles.size(); ++i)
        if (deathCallback) deathCallback(particles[i], deathData);
    } catch (...) {
      // As Remove leaves a particle whose callback threw: those called back
      // are gone, the rest stay.
      particles.erase(particles.begin() + maxCount, particles.begin() + static_cast<std::ptrdiff_t>(i));
      throw;
    }
    particles.resize(maxCount);
  }
  maxParticles = maxCount;
}

}  // namespace PSim

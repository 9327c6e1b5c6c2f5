#pragma once
// A group of up to a maximum number of particles, held by value in one
// contiguous vector whose storage is reserved when the maximum is set, so
// emitting never moves the particles and actions stream through them.
#include "particles/PParticle.h"

#include <vector>

namespace PSim {

using ParticleList = std::vector<PParticle>;
using ParticleIter = ParticleList::iterator;

class PParticleGroup {
 public:
  // Counts itself into one of the group's marks while it lives.
  class Mark {
   public:
    explicit Mark(unsigned& count) : mCount(count) { ++mCount; }
    ~Mark() { --mCount; }
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;

   private:
    unsigned& mCount;
  };

  // Appends a copy unless the group is full; the birth callback sees the
  // stored copy, and the group is marked as in its birth callback meanwhile.
  // Returns whether the particle was added.
  bool Add(const PParticle& p) {
    if (particles.size() >= maxParticles) return false;
    particles.push_back(p);
    if (birthCallback) {
      const Mark birth(births);
      birthCallback(particles.back(), birthData);
    }
    return true;
  }

  // Removes the particle at `it` after its death callback (the one set at
  // that moment): the last particle takes its place. Returns `it`, which
  // now holds the former last particle (or the new end), so a caller
  // walking the group examines the same position again. A callback that
  // throws leaves the particle in the group.
  ParticleIter Remove(ParticleIter it);

  // Death callbacks for the particles beyond the new maximum, first to
  // last, then the cut; storage for the maximum is reserved at once. The
  // new maximum holds once the cut is done: after an error from a callback
  // the old one holds, with the particles whose callbacks returned removed
  // and the rest kept.
  void SetMaxParticles(unsigned maxCount);

  unsigned Size() const { return static_cast<unsigned>(particles.size()); }
  unsigned GetMaxParticles() const { return maxParticles; }
  // Free places below the maximum.
  unsigned Room() const { return Size() < maxParticles ? maxParticles - Size() : 0; }

  // A loop that holds positions into the group (a removal's walk, a
  // Callback action's loop, CopyGroup's source loop, a cut's death
  // callbacks) marks it walked while it runs; the library then refuses to
  // remove particles from it.
  Mark MarkWalked() { return Mark(walks); }
  bool IsWalked() const { return walks > 0; }
  bool InBirthCallback() const { return births > 0; }

  void SetBirthCallback(PParticleCallback callback, uint64_t data) {
    birthCallback = callback;
    birthData = data;
  }
  void SetDeathCallback(PParticleCallback callback, uint64_t data) {
    deathCallback = callback;
    deathData = data;
  }
  bool HasDeathCallback() const { return deathCallback != nullptr; }

  ParticleIter begin() { return particles.begin(); }
  ParticleIter end() { return particles.end(); }
  PParticle& operator[](size_t i) { return particles[i]; }

  ParticleList particles;

 private:
  unsigned maxParticles = 0;
  PParticleCallback birthCallback = nullptr;
  PParticleCallback deathCallback = nullptr;
  uint64_t birthData = 0;
  uint64_t deathData = 0;
  unsigned walks = 0;   // loops walking the group now
  unsigned births = 0;  // birth callbacks running now
};

}  // namespace PSim

#include "particles/ActionsTarget.h"

#include "particles/PError.h"

namespace PSim {

PATargetColor::PATargetColor(const PVec3& c, float a, float s)
    : PActionBase(false, false), color(c), alpha(a), scale(s) {}

void PATargetColor::Execute(PParticleGroup&, ParticleIter begin, ParticleIter end) {
  const float k = scale * dt;
  for (ParticleIter p = begin; p != end; ++p) {
    p->color += (color - p->color) * k;
    p->alpha = (alpha - p->alpha) * k + p->alpha;
  }
}

PATargetSize::PATargetSize(const PVec3& s, const PVec3& sc) : PActionBase(false, false), size(s), scale(sc) {}

void PATargetSize::Execute(PParticleGroup&, ParticleIter begin, ParticleIter end) {
  const PVec3 k = scale * dt;
  for (ParticleIter p = begin; p != end; ++p) p->size += CompMult(size - p->size, k);
}

PATargetVelocity::PATargetVelocity(const PVec3& v, float s) : PActionBase(false, false), velocity(v), scale(s) {}

void PATargetVelocity::Execute(PParticleGroup&, ParticleIter begin, ParticleIter end) {
  const float k = scale * dt;
  for (ParticleIter p = begin; p != end; ++p) p->velocity += (velocity - p->velocity) * k;
}

PATargetRotVelocity::PATargetRotVelocity(const PVec3& v, float s)
    : PActionBase(false, false), rotVelocity(v), scale(s) {}

void PATargetRotVelocity::Execute(PParticleGroup&, ParticleIter begin, ParticleIter end) {
  const float k = scale * dt;
  for (ParticleIter p = begin; p != end; ++p) p->rotVelocity += (rotVelocity - p->rotVelocity) * k;
}

PAKeyAnimBase::PAKeyAnimBase(const pDomain& table, const char* action)
    : PActionBase(false, false), keyDomain(CloneOf(table)) {
  const auto* keyUnion = dynamic_cast<const PDUnion*>(keyDomain.get());
  if (keyUnion) {
    for (const DomainPtr& member : keyUnion->members) {
      const auto* key = dynamic_cast<const PDSphere*>(member.get());
      if (!key) break;
      keys.push_back(PAnimKey{key->center, key->radOut, key->radIn});
    }
  }
  // Departs from the plain key animations, which raise no error (a table
  // of fewer than two keys does nothing): a table that is not a union of
  // spheres has no keys to read, so every run refuses it, whatever its size.
  if (!keyUnion || keys.size() != keyUnion->members.size()) {
    fault = std::string(action) + " keys must be a union of spheres.";
    keys.clear();
  }
}

const std::vector<PAnimKey>& PAKeyAnimBase::Keys() const {
  if (!fault.empty()) throw PErrInvalidValue(fault);
  return keys;
}

void PAColourAnim::Execute(PParticleGroup&, ParticleIter begin, ParticleIter end) {
  const std::vector<PAnimKey>& keys = Keys();
  const size_t count = keys.size();
  if (count < 2) return;
  for (ParticleIter p = begin; p != end; ++p) {
    const float age = p->age;
    // Two keys make one segment for every age: before key 0 it extrapolates
    // back, past key 1 the particle keeps its colour.
    const PAnimKey* k0 = &keys[0];
    const PAnimKey* k1 = &keys[1];
    if (count > 2) {
      // The first key at or after the particle's age closes the segment.
      size_t i = 0;
      while (i < count && keys[i].time < age) ++i;
      if (i == 0 || i == count) {
        // At or before the first key, or past the last: hold that key. The
        // plain search pairs the first key with itself there, dividing by
        // zero, and the last key with key 1, leaving the colour range.
        const PAnimKey& held = i == 0 ? keys.front() : keys.back();
        p->color = held.value;
        p->alpha = held.alpha;
        continue;
      }
      k0 = &keys[i - 1];
      k1 = &keys[i];
    }
    if (k1->time == k0->time) {
      // Two keys at one time make a segment of no length, which the plain
      // formula divides by: up to that time the particle takes key 0, as at
      // the first key of a longer table; past it, it keeps its colour.
      if (age <= k0->time) {
        p->color = k0->value;
        p->alpha = k0->alpha;
      }
      continue;
    }
    const float t = (age - k0->time) / (k1->time - k0->time);
    if (t > 1.0f) continue;  // past the end of a two-key table: keep the colour
    p->alpha = (k1->alpha - k0->alpha) * t + k0->alpha;
    p->color = k0->value + (k1->value - k0->value) * t;
  }
}

void PASizeAnim::Execute(PParticleGroup&, ParticleIter begin, ParticleIter end) {
  const std::vector<PAnimKey>& keys = Keys();
  if (keys.size() < 2) return;
  for (ParticleIter p = begin; p != end; ++p) {
    PVec3 rate = keys.front().value;
    for (const PAnimKey& key : keys)
      if (key.time > p->age) {
        rate = key.value;
        break;
      }
    p->size += rate * dt;
  }
}

}  // namespace PSim

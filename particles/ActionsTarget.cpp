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

PAColourAnim::PAColourAnim(const pDomain& table) : PAKeyAnimBase(table, "ColourAnim") {
  const std::vector<PAnimKey>& keys = KeysRead();
  for (size_t i = 1; i < keys.size(); ++i) {
    const PAnimKey& k0 = keys[i - 1];
    const PAnimKey& k1 = keys[i];
    segments.push_back(
        Segment{k0.value, k0.alpha, k1.value - k0.value, k1.alpha - k0.alpha, k0.time, k1.time - k0.time});
  }
}

void PAColourAnim::Segment::Colour(PParticle& p, float t) const {
  p.alpha = alphaRise * t + alpha;
  p.color = colour + colourRise * t;
}

namespace {

void Hold(PParticle& p, const PAnimKey& key) {
  p.color = key.value;
  p.alpha = key.alpha;
}

}  // namespace

void PAColourAnim::Execute(PParticleGroup&, ParticleIter begin, ParticleIter end) {
  // The table's form is the same for every particle: chosen once a run.
  const std::vector<PAnimKey>& keys = Keys();
  if (keys.size() == 2)
    FollowOneSegment(keys, begin, end);
  else if (keys.size() > 2)
    FollowKeys(keys, begin, end);
}

// Two keys make one segment for every age: before key 0 it extrapolates
// back, past key 1 the particle keeps its colour.
void PAColourAnim::FollowOneSegment(const std::vector<PAnimKey>& keys, ParticleIter begin, ParticleIter end) const {
  const PAnimKey& k0 = keys[0];
  if (keys[1].time == k0.time) {
    // Two keys at one time make a segment of no length, which the plain
    // formula divides by: up to that time the particle takes key 0, as at
    // the first key of a longer table; past it, it keeps its colour.
    for (ParticleIter p = begin; p != end; ++p)
      if (p->age <= k0.time) Hold(*p, k0);
    return;
  }
  const Segment& s = segments[0];
  for (ParticleIter p = begin; p != end; ++p) {
    const float t = (p->age - s.time) / s.span;
    if (t > 1.0f) continue;  // past key 1: keep the colour
    s.Colour(*p, t);
  }
}

// Three keys or more: at or before the first key, or past the last, the
// particle holds that key. The plain search pairs the first key with
// itself there, dividing by zero, and the last key with key 1, leaving the
// colour range.
void PAColourAnim::FollowKeys(const std::vector<PAnimKey>& keys, ParticleIter begin, ParticleIter end) const {
  const size_t count = keys.size();
  for (ParticleIter p = begin; p != end; ++p) {
    const float age = p->age;
    // The first key at or after the particle's age closes the segment.
    size_t i = 0;
    while (i < count && keys[i].time < age) ++i;
    if (i == 0 || i == count) {
      Hold(*p, i == 0 ? keys.front() : keys.back());
      continue;
    }
    // Key i - 1 lies before the age and key i at or after it: the segment
    // has a length and t is at most 1.
    const Segment& s = segments[i - 1];
    s.Colour(*p, (age - s.time) / s.span);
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

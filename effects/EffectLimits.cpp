/*
 * Keeps the numbers read from effect files within the bounds the header sets. Bounded clamps a
 * float, or each axis of a vector, to -limit..limit, turns a NaN into 0, and hands any value it
 * moved to LogMoved, which logs it with its file place. IsFinite tests all three axes of a vector,
 * and VertexColour clamps each colour channel to 0..1.
 */
#include "effects/EffectLimits.h"

#include "game/GameLog.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// The NaN test comes first because the min/max comparisons would not turn a NaN into 0. An
// infinity clamps to -limit or limit.
float Clamp(float value, float limit) { return std::isnan(value) ? 0.0f : std::max(-limit, std::min(value, limit)); }

std::string LimitText(float value) {
  std::ostringstream out;
  // The classic locale keeps the decimal point a '.' in log lines, whatever the global locale is.
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

void LogMoved(const TextPlace& place, float limit, const std::string& keptAs) {
  if (!place.file) return;
  std::string where = *place.file + ":";
  if (place.line > 0) where += std::to_string(place.line) + ":";
  GameLog(where + " " + (place.name ? place.name : "number") + " beyond " + LimitText(limit) + " in size; read as " +
          keptAs);
}

}  // namespace

float Bounded(float value, float limit, const TextPlace& place) {
  const float kept = Clamp(value, limit);
  // A NaN never equals the 0 it was kept as, so it is logged as moved too.
  if (kept != value) LogMoved(place, limit, LimitText(kept));
  return kept;
}

Ogre::Vector3 Bounded(const Ogre::Vector3& value, float limit, const TextPlace& place) {
  const Ogre::Vector3 kept(Clamp(value.x, limit), Clamp(value.y, limit), Clamp(value.z, limit));
  if (kept != value) LogMoved(place, limit, LimitText(kept.x) + " " + LimitText(kept.y) + " " + LimitText(kept.z));
  return kept;
}

bool IsFinite(const Ogre::Vector3& value) {
  return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z);
}

Ogre::ColourValue VertexColour(const Ogre::ColourValue& colour) {
  // A NaN fails every comparison, and so takes the 0 of the first.
  auto unit = [](float channel) { return channel > 0.0f ? std::min(channel, 1.0f) : 0.0f; };
  return Ogre::ColourValue(unit(colour.r), unit(colour.g), unit(colour.b), unit(colour.a));
}

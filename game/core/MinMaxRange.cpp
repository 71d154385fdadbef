/*
 * Draws random floats from the range; the signed form spends two draws, value first, then sign.
 */
#include "game/core/MinMaxRange.h"

#include "engine/core/Random.h"

namespace lurk {

float MinMaxRange::GetRandomValue() const { return Random::Range(rangeStart, rangeEnd); }

float MinMaxRange::GetRandomValueWithRandomSign() const {
  const float value = GetRandomValue();
  return Random::Value() > 0.5f ? value : -value;
}

}  // namespace lurk

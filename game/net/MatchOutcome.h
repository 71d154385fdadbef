#pragma once
// How a two-player level run stands, the same on both instances: the host knows it from its
// own survivor, the second player from the host's result message.
namespace lurk {

enum class MatchOutcome { PLAYING, SURVIVOR_ESCAPED, SURVIVOR_DEAD };

MatchOutcome MatchOutcomeNow();
// "playing", "won" (the survivor escaped) or "lost" (the survivor is finally dead).
const char* MatchOutcomeName(MatchOutcome outcome);

}  // namespace lurk

/*
 * Keeps one tally of refusals per kind, shared by the whole process, which Count raises and the
 * other methods read or empty.
 */
#include "game/net/NetRefusals.h"

#include "engine/core/Log.h"

namespace lurk {

namespace {

std::map<std::string, int>& Counts() {
  static std::map<std::string, int> counts;
  return counts;
}

}  // namespace

void NetRefusals::Count(const std::string& kind, const std::string& detail) {
  // A new kind starts at 0, so its first refusal gives 1; the fifth is logged with the closing
  // note.
  const int n = ++Counts()[kind];
  if (n <= LOGGED_PER_KIND)
    Log::Warning("refused: " + kind + (detail.empty() ? "" : " (" + detail + ")") +
                 (n == LOGGED_PER_KIND ? "; further ones of this kind are only counted" : ""));
}

int NetRefusals::Total() {
  int total = 0;
  for (const auto& [kind, n] : Counts()) total += n;
  return total;
}

const std::map<std::string, int>& NetRefusals::ByKind() { return Counts(); }

void NetRefusals::Reset() { Counts().clear(); }

}  // namespace lurk

/*
 * Keeps the relay in use: the first usable address to begin with, then the fastest of each round
 * that got a reply.
 */
#include "engine/lobby/RelayChoice.h"

namespace lurk {

bool RelayChoice::SetAvailableAddresses(std::vector<std::string> addresses) {
  _addresses = std::move(addresses);
  if (_started) return false;
  std::vector<HostPort> usable = UsableRelays(_addresses);
  if (usable.empty()) return false;
  _started = true;
  _chosen = usable.front();
  return true;
}

bool RelayChoice::FinishRound(const std::vector<HostPort>& targets,
                              const std::vector<std::optional<double>>& replyMs) {
  std::optional<size_t> best;
  for (size_t i = 0; i < targets.size() && i < replyMs.size(); ++i) {
    // Written as a negated >= so that NaN is skipped along with negative times.
    if (!replyMs[i] || !(*replyMs[i] >= 0)) continue;
    // Strictly less, so the earlier target wins a tie.
    if (!best || *replyMs[i] < *replyMs[*best]) best = i;
  }
  if (!best) return false;
  _chosen = targets[*best];
  return true;
}

}  // namespace lurk

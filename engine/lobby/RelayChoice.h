#pragma once
// Which relay server to use: the first usable entry of the first list at once, then the one
// whose echo answers fastest. The caller pings (over time, on its own schedule) the targets
// of a round and reports the reply times; a round where no relay answered is repeated.
// Later lists replace the addresses without starting a new choice.
#include <optional>
#include <string>
#include <vector>

#include "engine/wire/NetAddress.h"

namespace lurk {

class RelayChoice {
 public:
  // True when this list starts the choice: the first list with a usable entry. Entries
  // without "host:port" are skipped.
  bool SetAvailableAddresses(std::vector<std::string> addresses);
  const std::vector<std::string>& AvailableAddresses() const { return _addresses; }
  bool Started() const { return _started; }
  // The relay to use now; empty until a list with a usable entry came.
  const std::optional<HostPort>& Chosen() const { return _chosen; }

  // The usable relays of the current list, to ping in a new round.
  std::vector<HostPort> RoundTargets() const { return UsableRelays(_addresses); }
  // Ends a round: `replyMs[i]` is the reply time of `targets[i]`, empty when its ping failed
  // (a failure is no reply time). Returns true when a relay was chosen.
  bool FinishRound(const std::vector<HostPort>& targets, const std::vector<std::optional<double>>& replyMs);

 private:
  std::vector<std::string> _addresses;
  bool _started = false;
  std::optional<HostPort> _chosen;
};

}  // namespace lurk

#pragma once
// Who may read and write a replicated variable and on which channel its changes travel.
// Plain data: the networking layer reads it when a component creates its variables.
#include <string>

namespace lurk {

enum class ReplicatedPermission { Everyone, HostOnly };

struct ReplicatedVariableSettings {
  ReplicatedPermission readPermission = ReplicatedPermission::Everyone;
  ReplicatedPermission writePermission = ReplicatedPermission::Everyone;
  std::string channel;
};

}  // namespace lurk

#pragma once
// Counters of what the networking layer sent, received and refused.
#include <cstdint>

namespace lurk {

struct NetStats {
  uint64_t messagesSent = 0;
  uint64_t messagesReceived = 0;
  uint64_t bytesSent = 0;      // packets handed to the transport
  uint64_t bytesReceived = 0;  // data packets from the transport
  uint64_t malformed = 0;       // did not decode: unknown id, wrong length, bad value
  uint64_t unknownTarget = 0;   // names an object, RPC or variable not registered here
  uint64_t wrongArguments = 0;  // argument types differ from the registered ones
  uint64_t refused = 0;         // not allowed from this sender or in this direction
  uint64_t approvalsRefused = 0;
  uint64_t silentDropped = 0;  // transport peers that never asked to connect
};

}  // namespace lurk

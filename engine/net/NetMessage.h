#pragma once
// The messages the networking layer exchanges over its transport, and their strict codec.
//
// Every message is one transport packet: a 1-byte id, then fields in little-endian order.
//   ConnectRequest   bytes payload                      client -> host, first message
//   ConnectAccepted  u64 client id                      host -> client
//   ConnectRefused   u8 reason (NetRefusal)             host -> client
//   ClientRpc        u64 object, u32 member, u8 count, values   host -> client
//   ServerRpc        u64 object, u32 member, u8 count, values   client -> host
//   VariableWrite    u64 object, u32 member, value      both ways
//   OwnerChanged     u64 object, u64 owner              host -> client
//   SceneSwitch      string scene name                  host -> client
// A value is a 1-byte type tag (NetValueType) and its bytes: bool 1 byte (0 or 1), int 4,
// byte 1, float 4 (finite), vec2 8, vec3 12, object reference 8, string and bytes a u16
// length then that many bytes. A message that does not use up its packet exactly, or holds
// anything out of range, does not decode.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/net/NetValue.h"

namespace lurk {

enum class NetMessageId : uint8_t {
  ConnectRequest = 1,
  ConnectAccepted = 2,
  ConnectRefused = 3,
  ClientRpc = 4,
  ServerRpc = 5,
  VariableWrite = 6,
  OwnerChanged = 7,
  SceneSwitch = 8,
};

enum class NetRefusal : uint8_t { Full = 1, WrongVersion = 2, Denied = 3 };

inline constexpr size_t NET_MAX_ARGS = 16;
inline constexpr size_t NET_MAX_STRING = 1024;
inline constexpr size_t NET_MAX_BYTES = 4096;
inline constexpr size_t NET_MAX_PAYLOAD = 256;

struct NetMessage {
  NetMessageId id = NetMessageId::ConnectRequest;
  uint64_t object = 0;           // RPCs, VariableWrite, OwnerChanged
  uint32_t member = 0;           // RPCs, VariableWrite
  uint64_t client = 0;           // ConnectAccepted: the id; OwnerChanged: the owner
  NetRefusal refusal = NetRefusal::Denied;
  std::vector<NetValue> values;  // RPC arguments; VariableWrite: exactly one
  std::string text;              // SceneSwitch
  NetBytes payload;              // ConnectRequest
};

// Appends the encoded message to `out`. Values beyond the limits above are the caller's
// fault and are not checked here; the decoder on the other side refuses them.
void EncodeNetMessage(const NetMessage& m, std::vector<uint8_t>& out);

// Decodes one packet; std::nullopt when it is not exactly one well-formed message.
std::optional<NetMessage> DecodeNetMessage(std::span<const uint8_t> packet);

}  // namespace lurk

#pragma once
// The datagram protocol between our UDP transport and our relay server.
//
// Every datagram starts with a 4-byte header:
//   byte 0-1  magic 'L' 'R'
//   byte 2    protocol version (RELAY_PROTOCOL_VERSION)
//   byte 3    message type (RelayMessageType)
// followed by a body whose length is fixed by the type, except for Data and Echo:
//   Register      (host -> relay)   empty. Registers the sender's address as a host, or
//                                   keeps its allocation alive. Answered by Registered.
//   Registered    (relay -> host)   endpoint (6 bytes): the host's public address as the relay
//                                   sees it; clients name the host by it.
//   Join          (client -> relay) endpoint of the host to reach. Also keeps the client's
//                                   allocation alive. Answered by Joined or Refused.
//   Joined        (relay -> client) endpoint of the host joined.
//   Refused       (relay -> any)    1 byte RelayRefusal.
//   Data          (both ways)       endpoint + payload (1..RELAY_MAX_PAYLOAD bytes). Sent to the
//                                   relay, the endpoint names the receiver; forwarded by the
//                                   relay, it names the sender. A host may send to its joined
//                                   clients, a client only to the host it joined.
//   Leave         (any -> relay)    empty. Frees the sender's allocation.
//   EchoRequest   (any -> relay)    1..RELAY_MAX_ECHO opaque bytes, answered unchanged by
//   EchoReply     (relay -> any)    a reply, used to time the round trip.
// An endpoint is an IPv4 address (4 bytes, network order) then a port (2 bytes, big endian).
// Decoding is strict: wrong magic, version, type or length yields no message.
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lurk {

inline constexpr uint8_t RELAY_PROTOCOL_VERSION = 1;
inline constexpr size_t RELAY_HEADER_SIZE = 4;
inline constexpr size_t RELAY_ENDPOINT_SIZE = 6;
inline constexpr size_t RELAY_MAX_PAYLOAD = 1400;
inline constexpr size_t RELAY_MAX_ECHO = 64;
inline constexpr size_t RELAY_MAX_DATAGRAM = RELAY_HEADER_SIZE + RELAY_ENDPOINT_SIZE + RELAY_MAX_PAYLOAD;

enum class RelayMessageType : uint8_t {
  Register = 1,
  Registered = 2,
  Join = 3,
  Joined = 4,
  Refused = 5,
  Data = 6,
  Leave = 7,
  EchoRequest = 8,
  EchoReply = 9,
};

enum class RelayRefusal : uint8_t {
  UnknownHost = 1,  // Join names no registered host
  Full = 2,         // the relay or the host has no room for another allocation
  NotJoined = 3,    // Data from an address with no allocation allowed to reach the receiver
};

struct RelayEndpoint {
  uint32_t address = 0;  // host order
  uint16_t port = 0;
  bool operator==(const RelayEndpoint&) const = default;
  auto operator<=>(const RelayEndpoint&) const = default;

  std::string ToString() const {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF) + ":" +
           std::to_string(port);
  }
};

struct RelayMessage {
  RelayMessageType type = RelayMessageType::Register;
  RelayEndpoint endpoint;         // Registered, Join, Joined, Data
  RelayRefusal refusal = RelayRefusal::UnknownHost;  // Refused
  std::span<const uint8_t> body;  // Data payload or echo bytes; points into the decoded datagram
};

namespace relay_detail {
inline void PutEndpoint(std::vector<uint8_t>& out, RelayEndpoint e) {
  out.push_back(uint8_t(e.address >> 24));
  out.push_back(uint8_t(e.address >> 16));
  out.push_back(uint8_t(e.address >> 8));
  out.push_back(uint8_t(e.address));
  out.push_back(uint8_t(e.port >> 8));
  out.push_back(uint8_t(e.port));
}
inline RelayEndpoint GetEndpoint(const uint8_t* p) {
  return {uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]),
          uint16_t(p[4] << 8 | p[5])};
}
}  // namespace relay_detail

// Writes one datagram into `out` (replacing its contents).
inline void EncodeRelayMessage(const RelayMessage& m, std::vector<uint8_t>& out) {
  out.clear();
  out.push_back('L');
  out.push_back('R');
  out.push_back(RELAY_PROTOCOL_VERSION);
  out.push_back(uint8_t(m.type));
  switch (m.type) {
    case RelayMessageType::Registered:
    case RelayMessageType::Join:
    case RelayMessageType::Joined:
      relay_detail::PutEndpoint(out, m.endpoint);
      break;
    case RelayMessageType::Data:
      relay_detail::PutEndpoint(out, m.endpoint);
      out.insert(out.end(), m.body.begin(), m.body.end());
      break;
    case RelayMessageType::Refused:
      out.push_back(uint8_t(m.refusal));
      break;
    case RelayMessageType::EchoRequest:
    case RelayMessageType::EchoReply:
      out.insert(out.end(), m.body.begin(), m.body.end());
      break;
    case RelayMessageType::Register:
    case RelayMessageType::Leave:
      break;
  }
}

// Reads one datagram; std::nullopt when it is not a well-formed message of this version.
inline std::optional<RelayMessage> DecodeRelayMessage(std::span<const uint8_t> d) {
  if (d.size() < RELAY_HEADER_SIZE || d[0] != 'L' || d[1] != 'R' || d[2] != RELAY_PROTOCOL_VERSION)
    return std::nullopt;
  RelayMessage m;
  m.type = RelayMessageType(d[3]);
  std::span<const uint8_t> body = d.subspan(RELAY_HEADER_SIZE);
  switch (m.type) {
    case RelayMessageType::Register:
    case RelayMessageType::Leave:
      if (!body.empty()) return std::nullopt;
      return m;
    case RelayMessageType::Registered:
    case RelayMessageType::Join:
    case RelayMessageType::Joined:
      if (body.size() != RELAY_ENDPOINT_SIZE) return std::nullopt;
      m.endpoint = relay_detail::GetEndpoint(body.data());
      return m;
    case RelayMessageType::Data:
      if (body.size() <= RELAY_ENDPOINT_SIZE || body.size() > RELAY_ENDPOINT_SIZE + RELAY_MAX_PAYLOAD)
        return std::nullopt;
      m.endpoint = relay_detail::GetEndpoint(body.data());
      m.body = body.subspan(RELAY_ENDPOINT_SIZE);
      return m;
    case RelayMessageType::Refused:
      if (body.size() != 1 || body[0] < uint8_t(RelayRefusal::UnknownHost) ||
          body[0] > uint8_t(RelayRefusal::NotJoined))
        return std::nullopt;
      m.refusal = RelayRefusal(body[0]);
      return m;
    case RelayMessageType::EchoRequest:
    case RelayMessageType::EchoReply:
      if (body.empty() || body.size() > RELAY_MAX_ECHO) return std::nullopt;
      m.body = body;
      return m;
  }
  return std::nullopt;
}

}  // namespace lurk

#pragma once
// The datagram protocol between our UDP transport and our relay server.
//
// Every datagram starts with a 4-byte header:
//   byte 0-1  magic 'L' 'R'
//   byte 2    protocol version (RELAY_PROTOCOL_VERSION)
//   byte 3    message type (RelayMessageType)
// followed by a body whose length is fixed by the type, except for Data and Echo:
//   Register      (host -> relay)   cookie, token. Registers the sender's address as a host, or
//                                   keeps its allocation alive. Answered by Registered, or by
//                                   Challenge while the cookie is not the relay's.
//   Registered    (relay -> host)   endpoint: the host's public address as the relay sees it,
//                                   which clients name the host by; token.
//   Join          (client -> relay) endpoint of the host to reach, cookie, token. Also keeps the
//                                   client's allocation alive. Answered by Joined, Challenge
//                                   or Refused.
//   Joined        (relay -> client) endpoint of the host joined, token.
//   Challenge     (relay -> any)    cookie: to be sent back in the next Register or Join.
//   Refused       (relay -> any)    1 byte RelayRefusal.
//   Data          (both ways)       endpoint, token, payload (1..RELAY_MAX_PAYLOAD bytes). Sent
//                                   to the relay, the endpoint names the receiver and the token
//                                   is the sender's; forwarded by the relay, the endpoint names
//                                   the sender and the token is the receiver's. A host may send
//                                   to its joined clients, a client only to the host it joined.
//   Leave         (any -> relay)    token. Frees the sender's allocation.
//   EchoRequest   (any -> relay)    1..RELAY_MAX_ECHO opaque bytes, answered unchanged by
//   EchoReply     (relay -> any)    a reply, used to time the round trip.
// An endpoint is an IPv4 address (4 bytes, network order) then a port (2 bytes, big endian);
// a cookie and a token are 8 bytes each, big endian.
//
// Why cookies and tokens: a UDP source address can be forged. The relay allocates nothing
// for an address until it has echoed the relay's cookie, which only a sender that receives
// at that address can know (the route is proven), and before that it answers nothing larger
// than what it was sent, so it cannot be used to flood a third party. Each allocation then
// has a random token that its every datagram carries, so a forged Data, Join or Leave from a
// known address is refused. Cookie 0 and token 0 mean "none yet".
// Decoding is strict: wrong magic, version, type or length yields no message.
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lurk {

inline constexpr uint8_t RELAY_PROTOCOL_VERSION = 2;
inline constexpr size_t RELAY_HEADER_SIZE = 4;
inline constexpr size_t RELAY_ENDPOINT_SIZE = 6;
inline constexpr size_t RELAY_SECRET_SIZE = 8;  // a cookie or a token
inline constexpr size_t RELAY_MAX_PAYLOAD = 1400;
inline constexpr size_t RELAY_MAX_ECHO = 64;
inline constexpr size_t RELAY_MAX_DATAGRAM =
    RELAY_HEADER_SIZE + RELAY_ENDPOINT_SIZE + RELAY_SECRET_SIZE + RELAY_MAX_PAYLOAD;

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
  Challenge = 10,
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
  uint64_t cookie = 0;            // Register, Join, Challenge
  uint64_t token = 0;             // Register, Registered, Join, Joined, Data, Leave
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
inline void PutSecret(std::vector<uint8_t>& out, uint64_t v) {
  for (int shift = 56; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}
inline uint64_t GetSecret(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
  return v;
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
  using namespace relay_detail;
  switch (m.type) {
    case RelayMessageType::Register:
      PutSecret(out, m.cookie);
      PutSecret(out, m.token);
      break;
    case RelayMessageType::Registered:
    case RelayMessageType::Joined:
      PutEndpoint(out, m.endpoint);
      PutSecret(out, m.token);
      break;
    case RelayMessageType::Join:
      PutEndpoint(out, m.endpoint);
      PutSecret(out, m.cookie);
      PutSecret(out, m.token);
      break;
    case RelayMessageType::Data:
      PutEndpoint(out, m.endpoint);
      PutSecret(out, m.token);
      out.insert(out.end(), m.body.begin(), m.body.end());
      break;
    case RelayMessageType::Leave:
      PutSecret(out, m.token);
      break;
    case RelayMessageType::Challenge:
      PutSecret(out, m.cookie);
      break;
    case RelayMessageType::Refused:
      out.push_back(uint8_t(m.refusal));
      break;
    case RelayMessageType::EchoRequest:
    case RelayMessageType::EchoReply:
      out.insert(out.end(), m.body.begin(), m.body.end());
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
  using namespace relay_detail;
  constexpr size_t E = RELAY_ENDPOINT_SIZE, S = RELAY_SECRET_SIZE;
  switch (m.type) {
    case RelayMessageType::Register:
      if (body.size() != 2 * S) return std::nullopt;
      m.cookie = GetSecret(body.data());
      m.token = GetSecret(body.data() + S);
      return m;
    case RelayMessageType::Registered:
    case RelayMessageType::Joined:
      if (body.size() != E + S) return std::nullopt;
      m.endpoint = GetEndpoint(body.data());
      m.token = GetSecret(body.data() + E);
      return m;
    case RelayMessageType::Join:
      if (body.size() != E + 2 * S) return std::nullopt;
      m.endpoint = GetEndpoint(body.data());
      m.cookie = GetSecret(body.data() + E);
      m.token = GetSecret(body.data() + E + S);
      return m;
    case RelayMessageType::Data:
      if (body.size() <= E + S || body.size() > E + S + RELAY_MAX_PAYLOAD) return std::nullopt;
      m.endpoint = GetEndpoint(body.data());
      m.token = GetSecret(body.data() + E);
      m.body = body.subspan(E + S);
      return m;
    case RelayMessageType::Leave:
      if (body.size() != S) return std::nullopt;
      m.token = GetSecret(body.data());
      return m;
    case RelayMessageType::Challenge:
      if (body.size() != S) return std::nullopt;
      m.cookie = GetSecret(body.data());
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

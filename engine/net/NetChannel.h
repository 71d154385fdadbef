#pragma once
// The three delivery channels of the networking layer and their names.
#include <cstdint>
#include <optional>
#include <string_view>

namespace lurk {

enum class NetChannel : uint8_t {
  Reliable = 0,           // delivered, no order promised between messages
  ReliableSequenced = 1,  // delivered in the order sent
  Unreliable = 2,         // may be lost; a late packet never replaces a newer one
};

inline constexpr int NET_CHANNEL_COUNT = 3;

inline std::string_view ChannelName(NetChannel c) {
  switch (c) {
    case NetChannel::Reliable: return "Reliable";
    case NetChannel::ReliableSequenced: return "ReliableSequenced";
    case NetChannel::Unreliable: return "Unreliable";
  }
  return "Reliable";
}

inline std::optional<NetChannel> ChannelFromName(std::string_view name) {
  for (NetChannel c : {NetChannel::Reliable, NetChannel::ReliableSequenced, NetChannel::Unreliable})
    if (ChannelName(c) == name) return c;
  return std::nullopt;
}

}  // namespace lurk

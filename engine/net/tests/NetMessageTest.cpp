/*
 * Pins down the wire format of network messages and the channel names. Valid messages are encoded,
 * decoded and compared field by field; broken packets are mostly made by changing one spot of a
 * good one and must not decode. The byte offsets used for this follow the current layout, so a
 * format change has to update them too.
 */
#include "engine/net/NetMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/net/NetChannel.h"

namespace lurk {
namespace {

std::vector<uint8_t> Encode(const NetMessage& m) {
  std::vector<uint8_t> out;
  EncodeNetMessage(m, out);
  return out;
}

TEST(NetMessage, EveryMessageAndValueTypeSurvivesTheRoundTrip) {
  NetMessage rpc;
  rpc.id = NetMessageId::ServerRpc;
  rpc.object = 0x0102030405060708ull;
  rpc.member = 0xA1B2C3D4u;
  rpc.values = {true, int32_t(-7), uint8_t(200), 2.5f, std::string("a \"quoted\" name"),
                glm::vec2(1, -2), glm::vec3(3, 4, -5), NetObjectRef{99}, NetBytes{0, 1, 255}};

  NetMessage request;
  request.id = NetMessageId::ConnectRequest;
  request.payload = {'1', '.', '9', '7'};
  NetMessage accepted;
  accepted.id = NetMessageId::ConnectAccepted;
  accepted.client = 5;
  NetMessage refused;
  refused.id = NetMessageId::ConnectRefused;
  refused.refusal = NetRefusal::WrongVersion;
  NetMessage write;
  write.id = NetMessageId::VariableWrite;
  write.object = 3;
  write.member = 4;
  write.values = {glm::vec3(0.5f, 0, 1)};
  NetMessage owner;
  owner.id = NetMessageId::OwnerChanged;
  owner.object = 8;
  owner.client = 2;
  NetMessage scene;
  scene.id = NetMessageId::SceneSwitch;
  scene.text = "Hospital";

  // Fields a message does not carry are compared as well, so they must come back with their
  // default values.
  for (const NetMessage& m : {rpc, request, accepted, refused, write, owner, scene}) {
    auto back = DecodeNetMessage(Encode(m));
    ASSERT_TRUE(back) << int(m.id);
    EXPECT_EQ(back->id, m.id);
    EXPECT_EQ(back->object, m.object);
    EXPECT_EQ(back->member, m.member);
    EXPECT_EQ(back->client, m.client);
    EXPECT_EQ(back->refusal, m.refusal);
    EXPECT_EQ(back->values, m.values);
    EXPECT_EQ(back->text, m.text);
    EXPECT_EQ(back->payload, m.payload);
  }
}

// Overwrites the last four bytes of a valid packet, which hold its only float, so that the float's
// value is the one thing that differs from a good message.
std::vector<uint8_t> FloatArg(float f) {
  NetMessage m;
  m.id = NetMessageId::ClientRpc;
  m.values = {1.0f};
  std::vector<uint8_t> out = Encode(m);
  std::memcpy(out.data() + out.size() - 4, &f, 4);
  return out;
}

TEST(NetMessage, MalformedPacketsDoNotDecode) {
  NetMessage rpc;
  rpc.id = NetMessageId::ClientRpc;
  rpc.values = {int32_t(1)};
  std::vector<uint8_t> good = Encode(rpc);
  // The cases below are built from this packet, so it has to decode first; otherwise they could
  // fail for an unrelated reason.
  ASSERT_TRUE(DecodeNetMessage(good));

  std::vector<uint8_t> trailing = good;
  trailing.push_back(0);
  std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
  std::vector<uint8_t> badTag = good;
  // One byte of message id, eight of object and four of member put the argument count at 13 and
  // the first tag at 14.
  badTag[14] = 0;  // the value's type tag
  std::vector<uint8_t> unknownTag = good;
  unknownTag[14] = 10;
  std::vector<uint8_t> tooManyArgs = good;
  tooManyArgs[13] = uint8_t(NET_MAX_ARGS + 1);
  std::vector<uint8_t> moreArgsThanBytes = good;
  // Announces two arguments while the bytes hold one, so the decoder must notice the end of the
  // packet rather than read past it.
  moreArgsThanBytes[13] = 2;

  NetMessage b;
  b.id = NetMessageId::VariableWrite;
  b.values = {true};
  std::vector<uint8_t> boolTwo = Encode(b);
  // The last byte is the bool itself. Accepting 2 as true would give one value two encodings,
  // which a strict format rules out.
  boolTwo.back() = 2;

  NetMessage s;
  s.id = NetMessageId::SceneSwitch;
  s.text = std::string(NET_MAX_STRING + 1, 'x');
  NetMessage p;
  p.id = NetMessageId::ConnectRequest;
  p.payload = NetBytes(NET_MAX_PAYLOAD + 1, 1);
  NetMessage noValue;
  noValue.id = NetMessageId::VariableWrite;
  std::vector<uint8_t> writeWithoutValue = Encode(noValue);
  // Cuts the packet right after id, object and member (1 + 8 + 4 bytes), where the value would
  // begin.
  writeWithoutValue.resize(13);

  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"empty", {}},
      {"unknown id 0", {0}},
      {"unknown id 9", {9, 0, 0}},
      {"accepted too short", {2, 1, 0, 0}},
      {"refusal 0", {3, 0}},
      {"refusal 4", {3, 4}},
      {"trailing byte", trailing},
      {"truncated", truncated},
      {"type tag 0", badTag},
      {"type tag 10", unknownTag},
      {"argument count over the limit", tooManyArgs},
      {"argument count beyond the bytes", moreArgsThanBytes},
      {"bool 2", boolTwo},
      {"NaN", FloatArg(std::numeric_limits<float>::quiet_NaN())},
      {"infinity", FloatArg(std::numeric_limits<float>::infinity())},
      {"string over the limit", Encode(s)},
      {"payload over the limit", Encode(p)},
      {"string length beyond the bytes", {8, 10, 0, 'a'}},
      {"variable write without value", writeWithoutValue},
  };
  // The name is printed on failure, since the loop otherwise gives no hint which packet decoded.
  for (const auto& [name, bytes] : cases) EXPECT_FALSE(DecodeNetMessage(bytes)) << name;
}

TEST(NetMessage, NonFiniteVectorComponentsAreRefused) {
  for (int component = 0; component < 3; ++component) {
    glm::vec3 v(1, 2, 3);
    // One component at a time, with the other two finite, so a decoder that checks only some of
    // them fails here.
    v[component] = -std::numeric_limits<float>::infinity();
    NetMessage m;
    m.id = NetMessageId::VariableWrite;
    m.values = {v};
    EXPECT_FALSE(DecodeNetMessage(Encode(m))) << component;
  }
}

TEST(NetChannel, NamesAreTheOnesTheGameUses) {
  const std::pair<NetChannel, const char*> cases[] = {
      {NetChannel::Reliable, "Reliable"}, {NetChannel::ReliableSequenced, "ReliableSequenced"}, {NetChannel::Unreliable, "Unreliable"}};
  for (const auto& [channel, name] : cases) {
    EXPECT_EQ(ChannelName(channel), name);
    EXPECT_EQ(ChannelFromName(name), channel);
  }
  // The lookup is case-sensitive: a lower-case spelling finds no channel.
  EXPECT_FALSE(ChannelFromName("reliable"));
}

}  // namespace
}  // namespace lurk

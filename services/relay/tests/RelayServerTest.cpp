#include "services/relay/RelayServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/wire/RelayProtocol.h"

namespace lurk {
namespace {

constexpr uint32_t LOOPBACK = 0x7F000001;

// A plain UDP socket on loopback that speaks the relay protocol.
class Peer {
 public:
  Peer() {
    _fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(LOOPBACK);
    bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &len);
    _self = {LOOPBACK, ntohs(a.sin_port)};
  }
  ~Peer() { close(_fd); }
  RelayEndpoint Self() const { return _self; }

  void SendRaw(uint16_t port, std::span<const uint8_t> bytes) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(LOOPBACK);
    a.sin_port = htons(port);
    sendto(_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  void Send(uint16_t port, RelayMessageType type, RelayEndpoint e = {}, std::vector<uint8_t> body = {}) {
    RelayMessage m;
    m.type = type;
    m.endpoint = e;
    m.body = body;
    std::vector<uint8_t> out;
    EncodeRelayMessage(m, out);
    SendRaw(port, out);
  }
  // The next datagram within `ms`, decoded; nullopt on time-out.
  std::optional<RelayMessage> Receive(int ms = 1000) {
    pollfd p{_fd, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return std::nullopt;
    ssize_t n = recv(_fd, _buffer, sizeof _buffer, 0);
    if (n <= 0) return std::nullopt;
    return DecodeRelayMessage(std::span<const uint8_t>(_buffer, size_t(n)));
  }

 private:
  int _fd;
  RelayEndpoint _self;
  uint8_t _buffer[2048];
};

class RelayFixture : public ::testing::Test {
 protected:
  void StartRelay(RelayOptions o = {}) {
    o.port = 0;
    o.log = false;
    _relay = std::make_unique<RelayServer>(o);
    std::string error;
    ASSERT_TRUE(_relay->Start(error)) << error;
    _thread = std::thread([this] { _relay->Run(_stop); });
  }
  void TearDown() override {
    _stop = true;
    if (_thread.joinable()) _thread.join();
  }
  uint16_t Port() const { return _relay->Port(); }

  std::unique_ptr<RelayServer> _relay;
  std::atomic<bool> _stop{false};
  std::thread _thread;
};

TEST(RelayProtocol, EncodedMessagesDecodeToTheSameFields) {
  std::vector<uint8_t> payload = {1, 2, 3};
  RelayEndpoint e{0xC6336409, 8888};
  std::vector<RelayMessage> cases;
  for (auto t : {RelayMessageType::Register, RelayMessageType::Leave, RelayMessageType::Registered,
                 RelayMessageType::Join, RelayMessageType::Joined, RelayMessageType::Data,
                 RelayMessageType::EchoRequest, RelayMessageType::EchoReply, RelayMessageType::Refused}) {
    RelayMessage m;
    m.type = t;
    m.endpoint = e;
    m.body = payload;
    m.refusal = RelayRefusal::NotJoined;
    cases.push_back(m);
  }
  for (const RelayMessage& m : cases) {
    std::vector<uint8_t> out;
    EncodeRelayMessage(m, out);
    auto back = DecodeRelayMessage(out);
    ASSERT_TRUE(back) << int(m.type);
    EXPECT_EQ(back->type, m.type);
    if (m.type == RelayMessageType::Data || m.type == RelayMessageType::Join) {
      EXPECT_EQ(back->endpoint, e);
    }
    if (m.type == RelayMessageType::Data || m.type == RelayMessageType::EchoReply) {
      EXPECT_EQ(std::vector<uint8_t>(back->body.begin(), back->body.end()), payload);
    }
    if (m.type == RelayMessageType::Refused) {
      EXPECT_EQ(back->refusal, RelayRefusal::NotJoined);
    }
  }
  EXPECT_EQ(e.ToString(), "198.51.100.9:8888");
}

TEST(RelayProtocol, MalformedDatagramsAreRefused) {
  std::vector<uint8_t> bigData = {'L', 'R', 1, 6, 1, 2, 3, 4, 0, 1};
  bigData.resize(RELAY_HEADER_SIZE + RELAY_ENDPOINT_SIZE + RELAY_MAX_PAYLOAD + 1, 0);
  const std::vector<std::vector<uint8_t>> cases = {
      {},
      {'L', 'R', 1},
      {'X', 'R', 1, 1},
      {'L', 'R', 2, 1},                   // other version
      {'L', 'R', 1, 0},                   // unknown type
      {'L', 'R', 1, 99},                  // unknown type
      {'L', 'R', 1, 1, 0},                // Register with a body
      {'L', 'R', 1, 3, 1, 2, 3, 4, 5},    // Join one byte short
      {'L', 'R', 1, 3, 1, 2, 3, 4, 5, 6, 7},  // Join one byte long
      {'L', 'R', 1, 6, 1, 2, 3, 4, 5, 6},     // Data without payload
      {'L', 'R', 1, 5, 0},                // Refused with an unknown reason
      {'L', 'R', 1, 5, 4},
      {'L', 'R', 1, 8},                   // empty echo
      bigData,
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_FALSE(DecodeRelayMessage(cases[i])) << "case " << i;
}

TEST_F(RelayFixture, HostLearnsItsPublicEndpointAndTrafficFlowsBothWays) {
  StartRelay();
  Peer host, client;
  host.Send(Port(), RelayMessageType::Register);
  auto reg = host.Receive();
  ASSERT_TRUE(reg && reg->type == RelayMessageType::Registered);
  EXPECT_EQ(reg->endpoint, host.Self());

  client.Send(Port(), RelayMessageType::Join, reg->endpoint);
  auto joined = client.Receive();
  ASSERT_TRUE(joined && joined->type == RelayMessageType::Joined);

  client.Send(Port(), RelayMessageType::Data, host.Self(), {7, 8, 9});
  auto atHost = host.Receive();
  ASSERT_TRUE(atHost && atHost->type == RelayMessageType::Data);
  EXPECT_EQ(atHost->endpoint, client.Self());  // names the sender
  EXPECT_EQ(std::vector<uint8_t>(atHost->body.begin(), atHost->body.end()), (std::vector<uint8_t>{7, 8, 9}));

  host.Send(Port(), RelayMessageType::Data, client.Self(), {4});
  auto atClient = client.Receive();
  ASSERT_TRUE(atClient && atClient->type == RelayMessageType::Data);
  EXPECT_EQ(atClient->endpoint, host.Self());
}

TEST_F(RelayFixture, UnregisteredOrUnjoinedTrafficIsRefusedNotForwarded) {
  StartRelay();
  Peer host, client, stranger;
  host.Send(Port(), RelayMessageType::Register);
  ASSERT_TRUE(host.Receive());

  stranger.Send(Port(), RelayMessageType::Join, RelayEndpoint{LOOPBACK, 1});
  auto r = stranger.Receive();
  ASSERT_TRUE(r && r->type == RelayMessageType::Refused);
  EXPECT_EQ(r->refusal, RelayRefusal::UnknownHost);

  stranger.Send(Port(), RelayMessageType::Data, host.Self(), {1});
  r = stranger.Receive();
  ASSERT_TRUE(r && r->type == RelayMessageType::Refused);
  EXPECT_EQ(r->refusal, RelayRefusal::NotJoined);

  // The host may not send to an address that never joined it.
  host.Send(Port(), RelayMessageType::Data, stranger.Self(), {1});
  r = host.Receive();
  ASSERT_TRUE(r && r->type == RelayMessageType::Refused);
  EXPECT_FALSE(stranger.Receive(100));

  // Garbage is counted and answered by nothing.
  std::vector<uint8_t> junk = {'L', 'R', 1, 2};
  stranger.SendRaw(Port(), junk);
  EXPECT_FALSE(stranger.Receive(100));
  EXPECT_GE(_relay->Stats().malformed, 1u);
}

TEST_F(RelayFixture, EchoAnswersWithTheSameBytes) {
  StartRelay();
  Peer p;
  p.Send(Port(), RelayMessageType::EchoRequest, {}, {9, 8, 7, 6});
  auto r = p.Receive();
  ASSERT_TRUE(r && r->type == RelayMessageType::EchoReply);
  EXPECT_EQ(std::vector<uint8_t>(r->body.begin(), r->body.end()), (std::vector<uint8_t>{9, 8, 7, 6}));
}

TEST_F(RelayFixture, UnusedAllocationsExpireAndLeaveFreesAtOnce) {
  RelayOptions o;
  o.allocationTimeoutMs = 150;
  StartRelay(o);
  Peer host, client;
  host.Send(Port(), RelayMessageType::Register);
  ASSERT_TRUE(host.Receive());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  client.Send(Port(), RelayMessageType::Join, host.Self());
  auto r = client.Receive();
  ASSERT_TRUE(r && r->type == RelayMessageType::Refused);
  EXPECT_GE(_relay->Stats().expired, 1u);

  host.Send(Port(), RelayMessageType::Register);
  ASSERT_TRUE(host.Receive());
  host.Send(Port(), RelayMessageType::Leave);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  client.Send(Port(), RelayMessageType::Join, host.Self());
  r = client.Receive();
  ASSERT_TRUE(r && r->type == RelayMessageType::Refused);
}

TEST_F(RelayFixture, TestModeDropsAboutTheChosenShareAndDelays) {
  RelayOptions o;
  o.dropShare = 0.5;
  o.delayMs = 60;
  StartRelay(o);
  Peer host, client;
  host.Send(Port(), RelayMessageType::Register);
  ASSERT_TRUE(host.Receive());
  client.Send(Port(), RelayMessageType::Join, host.Self());
  ASSERT_TRUE(client.Receive());

  auto start = std::chrono::steady_clock::now();
  client.Send(Port(), RelayMessageType::Data, host.Self(), {0});
  constexpr int N = 400;
  for (int i = 1; i < N; ++i) client.Send(Port(), RelayMessageType::Data, host.Self(), {1});
  int got = 0;
  bool first = true;
  while (host.Receive(300)) {
    if (first) {
      EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(55));
      first = false;
    }
    ++got;
  }
  EXPECT_GT(got, N / 4);
  EXPECT_LT(got, 3 * N / 4);
  EXPECT_EQ(_relay->Stats().dropped + uint64_t(got), uint64_t(N));
}

TEST(RelayServerStart, BadBindAddressIsAnError) {
  RelayOptions o;
  o.bind = "300.1.1.1";
  o.log = false;
  RelayServer r(o);
  std::string error;
  EXPECT_FALSE(r.Start(error));
  EXPECT_NE(error.find("300.1.1.1"), std::string::npos);
}

}  // namespace
}  // namespace lurk

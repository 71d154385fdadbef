/*
 * Tests the relay's datagram format and a RelayServer running inside this process, over real UDP
 * sockets on loopback. Two tests work on bytes alone: encoded messages must decode to the same
 * fields, and malformed input must not decode. The fixture tests run the server on a second thread
 * while Peer objects act as hosts, clients and strangers from the test thread. A Peer answers a
 * challenge with its cookie, keeps the token of its Registered or Joined answer, and puts both
 * into what it sends next. StartRelay has to come before Port(), and TearDown ends the server
 * thread.
 */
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
  // `address`: another loopback address (127.0.0.2, ...) stands for another machine.
  explicit Peer(uint32_t address = LOOPBACK) {
    // The port stays 0 in the address bound below, so the system picks a free one and peers never
    // collide. getsockname() then tells which port it was.
    _fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &len);
    // Kept in host byte order, so tests can compare it directly with the endpoints the relay
    // reports.
    _self = {address, ntohs(a.sin_port)};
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
  // Sends with this peer's cookie and token unless others are given; returns the size sent.
  size_t Send(uint16_t port, RelayMessageType type, RelayEndpoint e = {}, std::vector<uint8_t> body = {},
              std::optional<uint64_t> token = std::nullopt) {
    RelayMessage m;
    m.type = type;
    m.endpoint = e;
    m.body = body;
    m.cookie = cookie;
    // An explicit token of 0 is sent as 0; nullopt alone falls back to the member, which the
    // parameter of the same name hides.
    m.token = token.value_or(this->token);
    std::vector<uint8_t> out;
    EncodeRelayMessage(m, out);
    SendRaw(port, out);
    // The size on the wire, header included, to be compared with lastSize of the answer.
    return out.size();
  }
  // Register or Join as the transport does: answers a challenge with its cookie, keeps the
  // token. The last answer, or nullopt when none came.
  std::optional<RelayMessage> Allocate(uint16_t port, RelayMessageType type, RelayEndpoint host = {}) {
    // Two rounds are enough: the first may bring a challenge, the second repeats the request with
    // the cookie from it. A second challenge means the cookie was not accepted and ends in
    // nullopt.
    for (int attempt = 0; attempt < 2; ++attempt) {
      Send(port, type, host);
      auto answer = Receive();
      if (!answer || answer->type != RelayMessageType::Challenge) {
        // A refusal leaves the old token in place, so a peer that was never accepted goes on
        // sending 0.
        if (answer && (answer->type == RelayMessageType::Registered || answer->type == RelayMessageType::Joined))
          token = answer->token;
        return answer;
      }
      cookie = answer->cookie;
    }
    return std::nullopt;
  }
  // The next datagram within `ms`, decoded; nullopt on time-out.
  std::optional<RelayMessage> Receive(int ms = 1000) {
    pollfd p{_fd, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return std::nullopt;
    ssize_t n = recv(_fd, _buffer, sizeof _buffer, 0);
    // An empty datagram counts as no answer too.
    if (n <= 0) return std::nullopt;
    // Set before decoding, so the size is known even for a datagram that does not decode and is
    // returned as nullopt.
    lastSize = size_t(n);
    return DecodeRelayMessage(std::span<const uint8_t>(_buffer, size_t(n)));
  }

  // 0 until Allocate() has answered a challenge. Receive() does not store cookies, so a peer that
  // uses Send() and Receive() alone stays unproven. Tests overwrite both values to act as someone
  // who does not know them.
  uint64_t cookie = 0;
  uint64_t token = 0;
  size_t lastSize = 0;  // of the last datagram received

 private:
  int _fd;
  RelayEndpoint _self;
  uint8_t _buffer[2048];
};

// Owns the relay and the thread it runs on. A test calls StartRelay() itself, since the options
// differ from test to test.
class RelayFixture : public ::testing::Test {
 protected:
  void StartRelay(RelayOptions o = {}) {
    // Overrides what the caller set: a port chosen by the system lets tests run side by side, and
    // Port() gives the real one.
    o.port = 0;
    o.log = false;
    _relay = std::make_unique<RelayServer>(o);
    std::string error;
    // Start() runs on the test thread before Run() begins, so the port is bound once this helper
    // returns and datagrams sent from then on wait in the socket.
    ASSERT_TRUE(_relay->Start(error)) << error;
    _thread = std::thread([this] { _relay->Run(_stop); });
  }
  void TearDown() override {
    // The flag has to be set before the join, or Run() would not return. The thread is not
    // joinable when a test never got as far as starting it.
    _stop = true;
    if (_thread.joinable()) _thread.join();
  }
  uint16_t Port() const { return _relay->Port(); }

  std::unique_ptr<RelayServer> _relay;
  std::atomic<bool> _stop{false};
  std::thread _thread;
};

// Fills in the same fields for ten message types, then checks the ones a type carries; a cookie or
// token that a type does not carry must come back as 0.
TEST(RelayProtocol, EncodedMessagesDecodeToTheSameFields) {
  std::vector<uint8_t> payload = {1, 2, 3};
  RelayEndpoint e{0xC6336409, 8888};
  std::vector<RelayMessage> cases;
  for (auto t : {RelayMessageType::Register, RelayMessageType::Leave, RelayMessageType::Registered,
                 RelayMessageType::Join, RelayMessageType::Joined, RelayMessageType::Data,
                 RelayMessageType::EchoRequest, RelayMessageType::EchoReply, RelayMessageType::Refused,
                 RelayMessageType::Challenge}) {
    RelayMessage m;
    m.type = t;
    m.endpoint = e;
    m.body = payload;
    m.refusal = RelayRefusal::NotJoined;
    m.cookie = 0x0102030405060708;
    m.token = 0xF1F2F3F4F5F6F7F8;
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
    // Register and Join carry both values, since either can prove the sender. A Challenge hands
    // out a cookie, Registered and Joined hand out a token, and Data and Leave show the token. The
    // echo messages and Refused have neither.
    bool hasCookie = m.type == RelayMessageType::Register || m.type == RelayMessageType::Join ||
                     m.type == RelayMessageType::Challenge;
    bool hasToken = m.type == RelayMessageType::Register || m.type == RelayMessageType::Join ||
                    m.type == RelayMessageType::Registered || m.type == RelayMessageType::Joined ||
                    m.type == RelayMessageType::Data || m.type == RelayMessageType::Leave;
    EXPECT_EQ(back->cookie, hasCookie ? m.cookie : 0) << int(m.type);
    EXPECT_EQ(back->token, hasToken ? m.token : 0) << int(m.type);
  }
  EXPECT_EQ(e.ToString(), "198.51.100.9:8888");
}

TEST(RelayProtocol, MalformedDatagramsAreRefused) {
  const uint8_t V = RELAY_PROTOCOL_VERSION;
  // Builds a datagram with a good header and a body of the given size filled with 7, so that the
  // length is what the case tests.
  auto with = [&](uint8_t type, size_t bodySize) {
    std::vector<uint8_t> d = {'L', 'R', V, type};
    d.resize(RELAY_HEADER_SIZE + bodySize, 7);
    return d;
  };
  // Cookie and token take 8 bytes each and an endpoint takes 6. A Register body is thus 16 bytes,
  // a Join body 22, and a Data body 14 plus at least one byte of payload, which makes 15 +
  // RELAY_MAX_PAYLOAD one byte too many. The case with the older version has the right length for
  // a Register, so the version alone must get it refused.
  const std::vector<std::vector<uint8_t>> cases = {
      {},
      {'L', 'R', V},
      {'X', 'R', V, 1},
      [&] { auto d = with(1, 16); d[2] = V - 1; return d; }(),  // the version before
      {'L', 'R', V, 0},                   // unknown type
      {'L', 'R', V, 99},                  // unknown type
      with(1, 0),                         // Register without cookie and token
      with(1, 17),
      with(3, 21),                        // Join one byte short
      with(3, 23),                        // Join one byte long
      with(6, 14),                        // Data without payload
      with(6, 15 + RELAY_MAX_PAYLOAD),    // Data one byte too big
      with(7, 0),                         // Leave without its token
      with(10, 7),                        // Challenge one byte short
      {'L', 'R', V, 5, 0},                // Refused with an unknown reason
      {'L', 'R', V, 5, 4},
      {'L', 'R', V, 8},                   // empty echo
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_FALSE(DecodeRelayMessage(cases[i])) << "case " << i;
}

TEST_F(RelayFixture, HostLearnsItsPublicEndpointAndTrafficFlowsBothWays) {
  StartRelay();
  Peer host, client;
  auto reg = host.Allocate(Port(), RelayMessageType::Register);
  ASSERT_TRUE(reg && reg->type == RelayMessageType::Registered);
  // There is no address translation on loopback, so the endpoint the relay saw is the one the
  // socket is bound to.
  EXPECT_EQ(reg->endpoint, host.Self());

  auto joined = client.Allocate(Port(), RelayMessageType::Join, reg->endpoint);
  ASSERT_TRUE(joined && joined->type == RelayMessageType::Joined);
  EXPECT_NE(client.token, host.token);

  // On the way in, the endpoint of a Data message names the receiver; on the way out the relay
  // puts the sender there, as the check below shows.
  client.Send(Port(), RelayMessageType::Data, host.Self(), {7, 8, 9});
  auto atHost = host.Receive();
  ASSERT_TRUE(atHost && atHost->type == RelayMessageType::Data);
  EXPECT_EQ(atHost->endpoint, client.Self());  // names the sender
  EXPECT_EQ(atHost->token, host.token);        // and carries the receiver's token
  EXPECT_EQ(std::vector<uint8_t>(atHost->body.begin(), atHost->body.end()), (std::vector<uint8_t>{7, 8, 9}));

  // The host can answer this client because it has joined; the next test has the same send refused
  // for a peer that has not.
  host.Send(Port(), RelayMessageType::Data, client.Self(), {4});
  auto atClient = client.Receive();
  ASSERT_TRUE(atClient && atClient->type == RelayMessageType::Data);
  EXPECT_EQ(atClient->endpoint, host.Self());
  EXPECT_EQ(atClient->token, client.token);
  // A keep-alive with the token needs no cookie.
  host.cookie = 0;
  ASSERT_EQ(host.Allocate(Port(), RelayMessageType::Register)->type, RelayMessageType::Registered);
}

TEST_F(RelayFixture, UnregisteredOrUnjoinedTrafficIsRefusedNotForwarded) {
  StartRelay();
  Peer host, client, stranger;
  ASSERT_TRUE(host.Allocate(Port(), RelayMessageType::Register));

  // Nothing is registered at port 1, so the join has no host to go to.
  auto r = stranger.Allocate(Port(), RelayMessageType::Join, RelayEndpoint{LOOPBACK, 1});
  ASSERT_TRUE(r && r->type == RelayMessageType::Refused);
  EXPECT_EQ(r->refusal, RelayRefusal::UnknownHost);

  // The refused join brought no token, so this goes out with token 0 to a host that does exist.
  stranger.Send(Port(), RelayMessageType::Data, host.Self(), {1});
  r = stranger.Receive();
  ASSERT_TRUE(r && r->type == RelayMessageType::Refused);
  EXPECT_EQ(r->refusal, RelayRefusal::NotJoined);

  // The host may not send to an address that never joined it.
  host.Send(Port(), RelayMessageType::Data, stranger.Self(), {1});
  r = host.Receive();
  ASSERT_TRUE(r && r->type == RelayMessageType::Refused);
  // Silence is the point here: the refusal goes to the host, and the stranger must not see the
  // payload. The short wait keeps the test quick.
  EXPECT_FALSE(stranger.Receive(100));

  // Garbage is counted and answered by nothing.
  std::vector<uint8_t> junk = {'L', 'R', RELAY_PROTOCOL_VERSION, 2};
  stranger.SendRaw(Port(), junk);
  // The wait also gives the relay thread time to count the datagram before the statistics are
  // read.
  EXPECT_FALSE(stranger.Receive(100));
  EXPECT_GE(_relay->Stats().malformed, 1u);
}

// What a forger can send: anything from a pair's addresses, but without their token, and
// without the cookie of an address it does not receive at.
TEST_F(RelayFixture, ForgedDatagramsFromAPairsAddressesChangeNothing) {
  // The forged datagrams leave from the pair's own sockets, which gives them the right source
  // address; the wrong token or cookie is what sets them apart.
  StartRelay();
  Peer host, other, client;
  ASSERT_TRUE(host.Allocate(Port(), RelayMessageType::Register));
  ASSERT_TRUE(other.Allocate(Port(), RelayMessageType::Register));
  ASSERT_TRUE(client.Allocate(Port(), RelayMessageType::Join, host.Self()));
  const uint64_t forged = 0x1234;

  client.Send(Port(), RelayMessageType::Data, host.Self(), {1}, forged);  // "data from the client"
  // Taking the refusal off the socket here keeps it from being mistaken for the answer to the next
  // forged message.
  EXPECT_EQ(client.Receive()->type, RelayMessageType::Refused);
  EXPECT_FALSE(host.Receive(100));
  // No answer is read for this one. Its effect would show further down: with the host gone, the
  // client's data would not arrive, and an answer to the host would be read there in place of the
  // Data message.
  host.Send(Port(), RelayMessageType::Leave, {}, {}, forged);  // "the host leaves"
  uint64_t cookie = client.cookie;
  client.cookie = 0;
  client.Send(Port(), RelayMessageType::Join, other.Self(), {}, forged);  // "the client moves"
  EXPECT_EQ(client.Receive()->type, RelayMessageType::Challenge);
  // One flipped bit gives a cookie that is wrong but not 0, so a check for mere presence would not
  // pass this test.
  client.cookie = cookie ^ 1;
  client.Send(Port(), RelayMessageType::Join, other.Self(), {}, forged);
  EXPECT_EQ(client.Receive()->type, RelayMessageType::Challenge);

  // The pair is untouched.
  client.cookie = cookie;
  // Sent with the token from the first join, which works only if neither the Leave nor the two
  // Joins took effect.
  client.Send(Port(), RelayMessageType::Data, host.Self(), {5});
  auto atHost = host.Receive();
  ASSERT_TRUE(atHost && atHost->type == RelayMessageType::Data);
  EXPECT_EQ(atHost->body[0], 5);
  // One each for host, other and client.
  EXPECT_EQ(_relay->Stats().allocations, 3u);
}

// A forged source makes the relay answer a third party: it must get no more bytes than
// were sent, and no allocation may be made for it.
TEST_F(RelayFixture, AnUnprovenAddressGetsNoAnswerLargerThanItsRequest) {
  StartRelay();
  Peer host, victim;
  ASSERT_TRUE(host.Allocate(Port(), RelayMessageType::Register));
  struct Case {
    RelayMessageType type;
    RelayEndpoint endpoint;
    std::vector<uint8_t> body;
  };
  // The Join is tried both with a registered host and with an endpoint nobody holds, since the two
  // may be answered differently and neither answer may outgrow the request.
  const Case cases[] = {{RelayMessageType::Register, {}, {}},
                        {RelayMessageType::Join, host.Self(), {}},
                        {RelayMessageType::Join, {LOOPBACK, 1}, {}},
                        {RelayMessageType::Data, host.Self(), {1}},
                        {RelayMessageType::EchoRequest, {}, {1}}};
  for (const Case& c : cases) {
    // Uses Send() and not Allocate(), so the victim's cookie stays 0 and each case comes from an
    // address that has proven nothing.
    size_t sent = victim.Send(Port(), c.type, c.endpoint, c.body);
    auto answer = victim.Receive();
    ASSERT_TRUE(answer) << int(c.type);
    EXPECT_LE(victim.lastSize, sent) << int(c.type);
  }
  // The one allocation is the host's; the victim's Register and Joins must have left none behind.
  EXPECT_EQ(_relay->Stats().allocations, 1u);
}

// However fast an address sends what is refused or challenged, it gets a bounded number of
// answers a second, so the relay reflects little; other addresses are answered as before.
TEST_F(RelayFixture, AnswersToOneAddressAreRateLimited) {
  RelayOptions o;
  o.answersPerSecond = 50;
  StartRelay(o);
  // The limit is kept per address, so the two peers need different ones; different ports on one
  // address would share it.
  Peer flooder(0x7F000002), other(0x7F000003);
  for (int i = 0; i < 400; ++i) flooder.Send(Port(), RelayMessageType::Register);
  int answers = 0;
  while (flooder.Receive(200)) ++answers;
  // The burst takes far less than a second, so about 50 answers are due; the margin of 10 covers
  // timing. The loop above ends after 200 ms without an answer.
  EXPECT_GE(answers, 40);
  EXPECT_LE(answers, 60);
  // With at most 60 answers to 400 requests, 340 or more go unanswered. The lower bound of 300
  // leaves room for datagrams the system drops before the relay reads them.
  EXPECT_GE(_relay->Stats().unanswered, 300u);
  other.Send(Port(), RelayMessageType::EchoRequest, {}, {1});
  auto echo = other.Receive();
  ASSERT_TRUE(echo);
  EXPECT_EQ(echo->type, RelayMessageType::EchoReply);
}

// Plays through the limits in order: allocations per address, unconfirmed joins per address, a
// full host that gives up an unconfirmed slot, and the time-out of the rest. Later steps depend on
// the slots taken by earlier ones.
TEST_F(RelayFixture, OneAddressCannotFillTheRelayNorSquatAHostsSlots) {
  RelayOptions o;
  o.maxAllocationsPerAddress = 4;
  o.maxClientsPerHost = 3;
  o.unconfirmedTimeoutMs = 600;
  StartRelay(o);
  constexpr uint32_t ATTACKER = 0x7F000002, PLAYER = 0x7F000003;
  // Held by pointer because ~Peer() closes the socket: a growing vector of plain Peers would copy
  // them and close descriptors still in use. Keeping them alive also keeps their ports distinct.
  std::vector<std::unique_ptr<Peer>> hosts;
  for (int i = 0; i < 5; ++i) {
    hosts.push_back(std::make_unique<Peer>(ATTACKER));
    auto r = hosts.back()->Allocate(Port(), RelayMessageType::Register);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->type, i < 4 ? RelayMessageType::Registered : RelayMessageType::Refused) << i;
  }
  Peer host;
  ASSERT_EQ(host.Allocate(Port(), RelayMessageType::Register)->type, RelayMessageType::Registered);

  // Squatters from one address hold at most two unconfirmed slots, and those not for long.
  std::vector<std::unique_ptr<Peer>> squatters;
  // The host has three slots. Squatters 0 and 1 get one each and squatter 2 is refused, which
  // leaves the third for the player.
  for (int i = 0; i < 3; ++i) {
    squatters.push_back(std::make_unique<Peer>(0x7F000004));
    auto r = squatters.back()->Allocate(Port(), RelayMessageType::Join, host.Self());
    EXPECT_EQ(r->type, i < 2 ? RelayMessageType::Joined : RelayMessageType::Refused) << i;
  }
  Peer player(PLAYER), late(0x7F000005);
  ASSERT_EQ(player.Allocate(Port(), RelayMessageType::Join, host.Self())->type, RelayMessageType::Joined);
  host.Send(Port(), RelayMessageType::Data, player.Self(), {1});  // the host takes the player in
  // Waiting for the datagram makes sure the relay has handled the host's confirmation before the
  // next peer joins; otherwise the player's slot could still count as unconfirmed.
  ASSERT_EQ(player.Receive()->type, RelayMessageType::Data);
  // The host is full now: a newcomer takes the oldest unconfirmed slot, never the player's.
  ASSERT_EQ(late.Allocate(Port(), RelayMessageType::Join, host.Self())->type, RelayMessageType::Joined);
  // Squatter 0 joined first, so its slot is the one that went to the newcomer and its token no
  // longer counts.
  squatters[0]->Send(Port(), RelayMessageType::Data, host.Self(), {2});
  EXPECT_EQ(squatters[0]->Receive()->type, RelayMessageType::Refused);
  // Well past the 600 ms that an unconfirmed join may last, so squatter 1 has lost its slot as
  // well.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  squatters[1]->Send(Port(), RelayMessageType::Data, host.Self(), {2});
  EXPECT_EQ(squatters[1]->Receive()->type, RelayMessageType::Refused) << "unconfirmed joins do not last";
  player.Send(Port(), RelayMessageType::Data, host.Self(), {3});
  auto atHost = host.Receive();
  ASSERT_TRUE(atHost && atHost->type == RelayMessageType::Data);
  // The host has read nothing since its registration, so a forwarded 2 from a squatter would have
  // come out first.
  EXPECT_EQ(atHost->body[0], 3);
}

// The peer has neither registered nor joined: an echo needs no allocation.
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
  ASSERT_TRUE(host.Allocate(Port(), RelayMessageType::Register));
  // More than three times the allocation time-out, with nothing sent by the host to keep it alive.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  auto r = client.Allocate(Port(), RelayMessageType::Join, host.Self());
  ASSERT_TRUE(r && r->type == RelayMessageType::Refused);
  EXPECT_GE(_relay->Stats().expired, 1u);

  // Drops the token of the expired allocation, so the host registers like a newcomer; Allocate()
  // then keeps the new token, which the Leave below needs.
  host.token = 0;
  ASSERT_TRUE(host.Allocate(Port(), RelayMessageType::Register));
  host.Send(Port(), RelayMessageType::Leave);
  // The test waits for no answer to Leave, so the relay gets a moment to handle it. 50 ms is well
  // below the 150 ms time-out, so the refusal that follows comes from the Leave and not from
  // expiry.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  r = client.Allocate(Port(), RelayMessageType::Join, host.Self());
  ASSERT_TRUE(r && r->type == RelayMessageType::Refused);
}

TEST_F(RelayFixture, TestModeDropsAboutTheChosenShareAndDelays) {
  RelayOptions o;
  o.dropShare = 0.5;
  o.delayMs = 60;
  StartRelay(o);
  Peer host, client;
  ASSERT_TRUE(host.Allocate(Port(), RelayMessageType::Register));
  ASSERT_TRUE(client.Allocate(Port(), RelayMessageType::Join, host.Self()));

  // Taken before the first send, so the time measured can only be longer than the relay's delay,
  // whichever datagram is the first to get through.
  auto start = std::chrono::steady_clock::now();
  client.Send(Port(), RelayMessageType::Data, host.Self(), {0});
  constexpr int N = 400;
  for (int i = 1; i < N; ++i) client.Send(Port(), RelayMessageType::Data, host.Self(), {1});
  int got = 0;
  bool first = true;
  // Ends after 300 ms of silence, far longer than the 60 ms delay, so nothing still held back by
  // the relay is missed.
  while (host.Receive(300)) {
    if (first) {
      // 5 ms under the chosen delay, to allow for rounding in the relay's timing.
      EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(55));
      first = false;
    }
    ++got;
  }
  // About 200 of 400 should arrive. With independent even chances the standard deviation is 10, so
  // the limits of 100 and 300 are ten deviations away and bad luck will not fail the test.
  EXPECT_GT(got, N / 4);
  EXPECT_LT(got, 3 * N / 4);
  // Each Data message is either delivered or counted as dropped. The sum also shows that the
  // Register and Join exchanges are not in the dropped count.
  EXPECT_EQ(_relay->Stats().dropped + uint64_t(got), uint64_t(N));
}

// 300 does not fit in a byte of an IPv4 address. The fixture is not used because its StartRelay()
// demands success; the message must name the bad address.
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

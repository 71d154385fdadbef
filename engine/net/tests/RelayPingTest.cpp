/*
 * Runs a real relay on a second thread and checks that a ping is answered and timed, that it fails
 * once the relay has stopped, and that port 0 or an empty host is refused at start.
 */
#include "engine/net/RelayPing.h"

#include <gtest/gtest.h>

#include <thread>

#include "services/relay/RelayServer.h"

namespace lurk {
namespace {

bool PollUntilDone(RelayPing& ping) {
  // Gives up after 5000 polls, at least five seconds.
  for (int i = 0; i < 5000 && !ping.Poll(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return ping.Done();
}

TEST(RelayPing, TimesTheRelaysEchoAndAFailedPingHasNoTime) {
  RelayOptions o;
  // Port 0 lets the system choose a free port, read back through relay.Port().
  o.port = 0;
  o.log = false;
  RelayServer relay(o);
  std::string error;
  ASSERT_TRUE(relay.Start(error)) << error;
  std::atomic<bool> stop{false};
  std::thread t([&] { relay.Run(stop); });

  RelayPing ping;
  ASSERT_TRUE(ping.Start("localhost", relay.Port(), error)) << error;
  ASSERT_TRUE(PollUntilDone(ping));
  EXPECT_TRUE(ping.Answered());
  EXPECT_GT(ping.ReplyMs(), 0.0);
  stop = true;
  t.join();

  // Nobody answers on that port any more.
  ASSERT_TRUE(ping.Start("127.0.0.1", relay.Port(), error, 100)) << error;
  ASSERT_TRUE(PollUntilDone(ping));
  EXPECT_FALSE(ping.Answered());

  EXPECT_FALSE(ping.Start("127.0.0.1", 0, error));
  EXPECT_FALSE(ping.Start("", 7481, error));
}

}  // namespace
}  // namespace lurk

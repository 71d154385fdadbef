/*
 * Finds the addresses a device can announce: a public one read from an HTTP echo reply, and a
 * local one taken from the interface list. The two functions share no state, and both report
 * failure as an empty string.
 */
#include "engine/lobby/AddressLookup.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <chrono>

#include "engine/wire/NetAddress.h"

namespace lurk {

std::string FetchPublicAddress(const std::string& echo, double timeoutSeconds, std::string& error) {
  // "host:8080/ip" splits into "host:8080" and "/ip"; without a slash the whole text is the host
  // part and the path is "/".
  size_t slash = echo.find('/');
  std::string hostPort = echo.substr(0, slash);
  std::string path = slash == std::string::npos ? "/" : echo.substr(slash);
  if (hostPort.empty()) {
    error = "no echo service address";
    return "";
  }
  std::string host = hostPort;
  int port = 80;
  if (size_t colon = hostPort.find(':'); colon != std::string::npos) {
    auto parsed = ParseHostPort(hostPort);
    if (!parsed) {
      error = "bad echo service address \"" + echo + "\"";
      return "";
    }
    host = parsed->host;
    port = parsed->port;
  }
  httplib::Client client(host, port);
  // The limit holds for connecting, reading and writing separately, so the whole call can take
  // longer than timeoutSeconds.
  auto timeout = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::duration<double>(timeoutSeconds));
  client.set_connection_timeout(timeout);
  client.set_read_timeout(timeout);
  client.set_write_timeout(timeout);
  auto response = client.Get(path.c_str());
  if (!response || response->status != 200) {
    error = "echo service " + echo + " did not answer";
    return "";
  }
  std::string address = FirstDottedQuad(response->body);
  if (address.empty()) error = "echo service " + echo + " sent no IPv4 address";
  return address;
}

std::string FirstLocalAddress() {
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return "";
  std::string loopback, other;
  // Stops at the first address that is not loopback; a loopback one is only remembered as the
  // fallback.
  for (ifaddrs* it = interfaces; it && other.empty(); it = it->ifa_next) {
    // An interface without an address has a null ifa_addr, so that is tested first.
    if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET || !(it->ifa_flags & IFF_UP)) continue;
    char text[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(it->ifa_addr)->sin_addr, text, sizeof text);
    if (it->ifa_flags & IFF_LOOPBACK) {
      if (loopback.empty()) loopback = text;
    } else {
      other = text;
    }
  }
  freeifaddrs(interfaces);
  return other.empty() ? loopback : other;
}

}  // namespace lurk

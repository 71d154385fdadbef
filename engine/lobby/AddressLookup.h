#pragma once
// This device's addresses as the lobby wants them in a match record.
#include <string>

namespace lurk {

// Asks a public-address echo service ("host[:port]/path", plain HTTP) and returns the first
// dotted quad of its reply; empty, with `error` set, when there is none.
std::string FetchPublicAddress(const std::string& echo, double timeoutSeconds, std::string& error);

// The first IPv4 address on an interface that is up, preferring one that is not loopback;
// empty when there is none.
std::string FirstLocalAddress();

}  // namespace lurk

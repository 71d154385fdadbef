#pragma once
// Reading environment variables through a function, so that code which depends on them can be
// tested with a made-up environment.
#include <functional>

namespace lurk {

// Returns the value of a variable, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The process's own environment.
const char* SystemEnvironment(const char* name);

}  // namespace lurk

/*
 * Looks variables up with getenv, so an unset name gives null.
 */
#include "engine/platform/Environment.h"

#include <cstdlib>

namespace lurk {

const char* SystemEnvironment(const char* name) { return std::getenv(name); }

}  // namespace lurk

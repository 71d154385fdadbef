#pragma once
// How a lobby query stands; callers start from RUNNING and wait while it lasts.
#include <cstdint>

namespace lurk {

enum class DynamoQueryState : std::int32_t { RUNNING = 0, COMPLETED = 1, FAULTED = 2 };

}  // namespace lurk

#pragma once
// How a list filter judges a record's data. A filter names a key; a record without that key
// fails EQUALS, LIKE, LESS and GREATER and passes their negations.
//   EQUALS / NOT_EQUALS  strings exactly, numbers (INT and FLOAT alike) by value
//   LIKE / NOT_LIKE      strings against a pattern where % is any run and _ one character,
//                        ignoring ASCII case
//   LESS / GREATER       numbers by value, strings by byte order
// A string never equals, or orders against, a number.
#include <vector>

#include "engine/wire/LobbyRequest.h"

namespace lurk {

bool MatchesFilter(const std::vector<LobbyEntry>& data, const LobbyFilter& filter);
bool MatchesFilters(const std::vector<LobbyEntry>& data, const std::vector<LobbyFilter>& filters);
bool MatchesLikePattern(std::string_view text, std::string_view pattern);

}  // namespace lurk

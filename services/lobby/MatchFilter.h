#pragma once
// How a list filter judges a record's data. A filter names a key; a record without that key
// fails EQUALS, LIKE, LESS and GREATER and passes their negations.
//   EQUALS / NOT_EQUALS  strings exactly, numbers (INT and FLOAT alike) by value
//   LIKE / NOT_LIKE      strings against a pattern where % is any run and _ one character,
//                        ignoring ASCII case
//   LESS / GREATER       numbers by value, strings by byte order
// A string never equals, or orders against, a number.
//
// Every judgement adds what it cost to `work` (one per filter plus the bytes of text it
// looked at), so a list can stop at its work budget.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/wire/LobbyRequest.h"

namespace lurk {

// Longest LIKE pattern between two %: the matcher keeps one bit per pattern byte in a word.
constexpr size_t LIKE_SEGMENT_MAX_BYTES = 64;

bool MatchesFilter(const std::vector<LobbyEntry>& data, const LobbyFilter& filter, uint64_t& work);
bool MatchesFilters(const std::vector<LobbyEntry>& data, const std::vector<LobbyFilter>& filters,
                    uint64_t& work);
// Where a store may index a record by one of its STRING entries ("key\nvalue": neither holds
// a line end), so a list with an EQUALS filter on a string looks only at the records that have
// that entry, never at the others.
std::string StringIndexKey(const LobbyEntry& entry);
// The first filter such an index answers (EQUALS with a STRING value), or null.
const LobbyFilter* IndexedFilter(const std::vector<LobbyFilter>& filters);

// Linear in the text's length for any pattern whose runs between % are at most
// LIKE_SEGMENT_MAX_BYTES long; a longer run never matches (requests are refused before that).
bool MatchesLikePattern(std::string_view text, std::string_view pattern);

}  // namespace lurk

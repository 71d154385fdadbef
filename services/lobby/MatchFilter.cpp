/*
 * Judges a record's entries against list filters. MatchesFilters stops at the first filter that
 * fails; MatchesFilter looks the entry up, charges its cost to the caller's counter, asks Holds
 * about the positive form of the operator and flips the answer for the two negated ones. Holds
 * therefore answers false for a missing key or an incomparable pair, which makes the negations
 * pass. Nothing here keeps state between calls.
 */
#include "services/lobby/MatchFilter.h"

#include <array>

namespace lurk {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsNumber(const LobbyEntry& entry) { return entry.type != LobbyValueType::STRING; }

// -1, 0, 1 for less, equal, greater; 2 when the two cannot be compared.
int Compare(const LobbyEntry& value, const LobbyEntry& wanted) {
  if (IsNumber(value) != IsNumber(wanted)) return 2;
  if (!IsNumber(value)) {
    int order = value.value.compare(wanted.value);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
  }
  // Two INT entries are compared through AsInt, other pairs of numbers through AsNumber. An entry
  // whose text yields no value gives 2, so EQUALS, LESS and GREATER fail and NOT_EQUALS passes.
  if (value.type == LobbyValueType::INT && wanted.type == LobbyValueType::INT) {
    auto a = value.AsInt(), b = wanted.AsInt();
    if (!a || !b) return 2;
    return *a < *b ? -1 : *a > *b ? 1 : 0;
  }
  auto a = value.AsNumber(), b = wanted.AsNumber();
  if (!a || !b) return 2;
  return *a < *b ? -1 : *a > *b ? 1 : 0;
}

bool Holds(const LobbyEntry* value, const LobbyFilter& filter) {
  if (!value) return false;
  switch (filter.op) {
    case LobbyFilterOp::EQUALS:
    case LobbyFilterOp::NOT_EQUALS:
      return Compare(*value, filter.entry) == 0;
    case LobbyFilterOp::LIKE:
    case LobbyFilterOp::NOT_LIKE:
      return !IsNumber(*value) && !IsNumber(filter.entry) &&
             MatchesLikePattern(value->value, filter.entry.value);
    case LobbyFilterOp::LESS:
      return Compare(*value, filter.entry) == -1;
    case LobbyFilterOp::GREATER:
      return Compare(*value, filter.entry) == 1;
  }
  return false;
}

// Does not check bounds: the caller must make sure that `at` plus the segment's length stays
// within the text.
bool SegmentMatchesAt(std::string_view text, size_t at, std::string_view segment) {
  for (size_t i = 0; i < segment.size(); ++i) {
    if (segment[i] != '_' && Lower(segment[i]) != Lower(text[at + i])) return false;
  }
  return true;
}

// The end of the leftmost place at or after `from` where `segment` (no %, _ any byte) matches,
// by shift-and: one pass over the text whatever the segment holds.
size_t FindSegment(std::string_view text, size_t from, std::string_view segment) {
  std::array<uint64_t, 256> masks{};
  uint64_t any = 0;
  for (size_t i = 0; i < segment.size(); ++i) {
    uint64_t bit = uint64_t(1) << i;
    if (segment[i] == '_') {
      any |= bit;
    } else {
      char c = Lower(segment[i]);
      masks[static_cast<unsigned char>(c)] |= bit;
      if (c >= 'a' && c <= 'z') masks[static_cast<unsigned char>(c - 'a' + 'A')] |= bit;
    }
  }
  // The segment must hold 1 to 64 bytes, or this shift and the ones above leave the word.
  // MatchesLikePattern skips empty runs and refuses longer ones before calling.
  uint64_t last = uint64_t(1) << (segment.size() - 1);
  uint64_t state = 0;
  for (size_t t = from; t < text.size(); ++t) {
    // Bit i stays set while the first i + 1 segment bytes match the text ending at t. For "ab" in
    // "aab" the state goes 1, 1, 2; 2 is the last bit, so the result is 3.
    state = ((state << 1) | 1) & (masks[static_cast<unsigned char>(text[t])] | any);
    if (state & last) return t + 1;
  }
  return std::string_view::npos;
}

}  // namespace

bool MatchesLikePattern(std::string_view text, std::string_view pattern) {
  // The runs between % must come in order: the first at the start and the last at the end
  // unless a % stands there, each of the others at its leftmost place after the one before,
  // which leaves the most room for those still to come.
  size_t firstStar = pattern.find('%');
  if (firstStar == std::string_view::npos) {
    return text.size() == pattern.size() && SegmentMatchesAt(text, 0, pattern);
  }
  std::string_view head = pattern.substr(0, firstStar);
  size_t lastStar = pattern.rfind('%');
  std::string_view tail = pattern.substr(lastStar + 1);
  // The length test comes first: it keeps both comparisons inside the text and stops head and tail
  // from sharing bytes, so "ab%ba" does not match "aba" (4 > 3).
  if (head.size() + tail.size() > text.size() || !SegmentMatchesAt(text, 0, head) ||
      !SegmentMatchesAt(text, text.size() - tail.size(), tail)) {
    return false;
  }
  // Cutting the tail off keeps middle runs from using its bytes: "a%b%b" fails on "ab" because
  // only "a" is left to search.
  std::string_view middleText = text.substr(0, text.size() - tail.size());
  size_t at = head.size();
  size_t start = firstStar + 1;
  while (start < lastStar) {
    size_t end = pattern.find('%', start);
    std::string_view segment = pattern.substr(start, end - start);
    start = end + 1;
    if (segment.empty()) continue;
    if (segment.size() > LIKE_SEGMENT_MAX_BYTES) return false;
    at = FindSegment(middleText, at, segment);
    if (at == std::string_view::npos) return false;
  }
  return true;
}

std::string StringIndexKey(const LobbyEntry& entry) { return entry.key + "\n" + entry.value; }

const LobbyFilter* IndexedFilter(const std::vector<LobbyFilter>& filters) {
  for (const LobbyFilter& filter : filters) {
    if (filter.op == LobbyFilterOp::EQUALS && filter.entry.type == LobbyValueType::STRING) return &filter;
  }
  return nullptr;
}

bool MatchesFilter(const std::vector<LobbyEntry>& data, const LobbyFilter& filter, uint64_t& work) {
  const LobbyEntry* value = FindLobbyEntry(data, filter.entry.key);
  work += 1 + (value ? value->value.size() : 0);
  bool holds = Holds(value, filter);
  bool negated = filter.op == LobbyFilterOp::NOT_EQUALS || filter.op == LobbyFilterOp::NOT_LIKE;
  return negated ? !holds : holds;
}

bool MatchesFilters(const std::vector<LobbyEntry>& data, const std::vector<LobbyFilter>& filters,
                    uint64_t& work) {
  for (const LobbyFilter& filter : filters) {
    if (!MatchesFilter(data, filter, work)) return false;
  }
  return true;
}

}  // namespace lurk

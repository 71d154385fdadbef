#include "services/lobby/MatchFilter.h"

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

}  // namespace

bool MatchesLikePattern(std::string_view text, std::string_view pattern) {
  // Greedy matching with one back-tracking point for the last %, linear in practice.
  size_t t = 0, p = 0, starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '_' || Lower(pattern[p]) == Lower(text[t])) &&
        pattern[p] != '%') {
      ++t;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '%') {
      starP = p++;
      starT = t;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '%') ++p;
  return p == pattern.size();
}

bool MatchesFilter(const std::vector<LobbyEntry>& data, const LobbyFilter& filter) {
  bool holds = Holds(FindLobbyEntry(data, filter.entry.key), filter);
  bool negated = filter.op == LobbyFilterOp::NOT_EQUALS || filter.op == LobbyFilterOp::NOT_LIKE;
  return negated ? !holds : holds;
}

bool MatchesFilters(const std::vector<LobbyEntry>& data, const std::vector<LobbyFilter>& filters) {
  for (const LobbyFilter& filter : filters) {
    if (!MatchesFilter(data, filter)) return false;
  }
  return true;
}

}  // namespace lurk

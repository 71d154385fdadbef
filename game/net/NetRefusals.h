#pragma once
// Counts what this instance refused from the other side or the lobby (a transform stream of
// the wrong shape, a value out of the level's bounds, an index past a clip list, a record of
// another version...), by kind, and logs the first few of each kind. The state dump reports
// the counts.
#include <map>
#include <string>

namespace lurk {

struct NetRefusals {
  static constexpr int LOGGED_PER_KIND = 5;

  static void Count(const std::string& kind, const std::string& detail = {});
  static int Total();
  static const std::map<std::string, int>& ByKind();
  static void Reset();
};

}  // namespace lurk

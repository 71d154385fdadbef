// Feeds arbitrary bytes to the level compiler: the sidecar's text, a NUL byte, then the
// plan's text (a seed without the NUL is a plan under an empty sidecar). A broken plan or
// sidecar is refused with a message naming its file, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/level/FloorPlan.h"
#include "tools/level/LevelCompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t split = text.find('\0');
  lurk::LevelSource source;
  source.sidecarFile = "level.json";
  source.planFile = "fuzz.plan";
  source.sidecarText = split == std::string::npos ? "{ \"plan\": \"fuzz.plan\" }" : text.substr(0, split);
  source.planText = split == std::string::npos ? text : text.substr(split + 1);
  std::string error;
  lurk::FloorPlan plan;
  if (!lurk::ParseFloorPlan(source.planText, source.planFile, plan, error) && error.empty()) __builtin_trap();
  lurk::LevelGeometry geometry;
  error.clear();
  if (!lurk::CompileLevel(source, geometry, error) && error.empty()) __builtin_trap();
  return 0;
}

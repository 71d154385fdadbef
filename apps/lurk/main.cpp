// The lurk program: the window and main menu by default, or a level started directly, or a
// headless simulation driven by the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "apps/lurk/CommandLine.h"
#include "apps/lurk/GameApp.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  lurk::CommandLine options;
  std::string error;
  if (!lurk::ParseCommandLine(args, options, error)) {
    std::fprintf(stderr, "lurk: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(lurk::CommandLineUsage(), stdout);
    return 0;
  }
  lurk::GameApp app(options);
  return app.Run();
}

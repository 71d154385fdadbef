#pragma once
// Opening web pages in the player's browser.
#include <functional>
#include <string>

namespace lurk {

// Opens an http:// or https:// link with xdg-open, started directly (never through a shell)
// and left to run on its own. Anything else (another scheme, spaces, control characters, a
// user name before the host) is refused and reported on stderr. True when the link was handed
// on.
bool OpenUrl(const std::string& url);

// Who receives the links OpenUrl accepts, in place of xdg-open: headless runs and tests record
// them instead of starting a browser. An empty function brings xdg-open back.
using UrlOpener = std::function<bool(const std::string& url)>;
void SetUrlOpener(UrlOpener opener);

}  // namespace lurk

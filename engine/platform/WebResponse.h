#pragma once
#include <string>

namespace lurk {

// What a web request ended with.
struct WebResponse {
  int status = 0;      // HTTP status; 0 when no answer came
  std::string body;
  std::string error;   // why no answer came; empty when one did
  double seconds = 0;  // from sending the request to its end

  // An answer with a 2xx status.
  bool Succeeded() const { return error.empty() && status >= 200 && status < 300; }
};

}  // namespace lurk

// Feeds arbitrary bytes to every reader of lobby lines: requests as the lobby reads them,
// answers as the client reads them. What decodes must encode back to an equal request.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/wire/LobbyRequest.h"
#include "engine/wire/LobbyResponse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  lurk::LobbyRequest request;
  if (lurk::DecodeLobbyRequest(text, request, error)) {
    std::string again = lurk::EncodeLobbyRequest(request);
    lurk::LobbyRequest reread;
    if (!lurk::DecodeLobbyRequest(again, reread, error) || !(reread == request)) std::abort();
  }
  std::string_view id, body;
  if (lurk::SplitLobbyAnswer(text, id, body)) {
    int64_t match = 0, client = 0;
    lurk::DecodeCreateAnswer(body, match, client, error);
    std::string code;
    lurk::IsLobbyRefusal(body, code);
    for (bool includeData : {false, true}) {
      std::vector<lurk::LobbyMatch> matches;
      bool whole = lurk::DecodeMatchList(body, includeData, matches, error);
      if (whole) {
        std::vector<lurk::LobbyMatch> reread;
        if (!lurk::DecodeMatchList(lurk::EncodeMatchList(matches, includeData), includeData, reread, error) ||
            !(reread == matches)) {
          std::abort();
        }
      }
    }
  }
  return 0;
}

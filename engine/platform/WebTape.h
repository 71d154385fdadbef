#pragma once
// Web answers kept as part of a run's input. While a run is recorded, the web clients note
// every answer they hand out with the frame it went out in; while a recorded run is played,
// they ask nothing of the network and hand the same answers out in the same frames. A replay
// so depends neither on the network nor on the worker threads' timing. Requests are numbered
// in the order the game starts them, an order a replayed run repeats.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/platform/WebResponse.h"

namespace lurk {

struct TapedAnswer {
  std::int64_t frame = 0;
  std::uint64_t request = 0;
  WebResponse response;
};

class WebTape {
 public:
  enum class Mode { Off, Record, Play };
  using FrameClock = std::function<std::int64_t()>;

  // The process's one tape; Off unless a recorded or replayed run switches it on.
  static WebTape& Current();

  void Record(FrameClock frameNow);
  void Play(std::vector<TapedAnswer> answers, FrameClock frameNow);
  void Stop();
  Mode mode() const { return _mode; }
  // Recording: the answers so far, in the order they went out.
  const std::vector<TapedAnswer>& answers() const { return _answers; }

  // The web client's side.
  std::uint64_t NextRequest() { return _nextRequest++; }
  void Note(std::uint64_t request, const WebResponse& response);
  // Playing: the recorded answer of the request once its frame has come, else null.
  const WebResponse* AnswerDue(std::uint64_t request) const;

 private:
  Mode _mode = Mode::Off;
  FrameClock _frameNow;
  std::vector<TapedAnswer> _answers;
  std::uint64_t _nextRequest = 0;
};

}  // namespace lurk

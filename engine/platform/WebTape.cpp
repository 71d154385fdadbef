#include "engine/platform/WebTape.h"

#include <utility>

namespace lurk {

WebTape& WebTape::Current() {
  static WebTape tape;
  return tape;
}

void WebTape::Record(FrameClock frameNow) {
  _mode = Mode::Record;
  _frameNow = std::move(frameNow);
  _answers.clear();
  _nextRequest = 0;
}

void WebTape::Play(std::vector<TapedAnswer> answers, FrameClock frameNow) {
  _mode = Mode::Play;
  _frameNow = std::move(frameNow);
  _answers = std::move(answers);
  _nextRequest = 0;
}

void WebTape::Stop() {
  _mode = Mode::Off;
  _frameNow = nullptr;
  _answers.clear();
  _nextRequest = 0;
}

void WebTape::Note(std::uint64_t request, const WebResponse& response) {
  if (_mode == Mode::Record) _answers.push_back({_frameNow(), request, response});
}

const WebResponse* WebTape::AnswerDue(std::uint64_t request) const {
  if (_mode != Mode::Play) return nullptr;
  for (const TapedAnswer& answer : _answers)
    if (answer.request == request) return answer.frame <= _frameNow() ? &answer.response : nullptr;
  return nullptr;
}

}  // namespace lurk

#pragma once
// The operator's view of a service in the Prometheus text format (version 0.0.4): counters
// and gauges as lines of `name{labels} value` under their # HELP and # TYPE lines.
// Services keep their numbers in atomics and write them when /metrics is asked for, from
// whichever thread serves it.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace lurk {

class MetricsWriter {
 public:
  // Starts a family; type is "counter", "gauge" or "histogram".
  void Family(std::string_view name, std::string_view type, std::string_view help);
  // One sample; labels as `key="value",...` without braces, or empty.
  void Sample(std::string_view name, double value, std::string_view labels = "");
  const std::string& Text() const { return _text; }

 private:
  std::string _text;
};

// Seconds spent on something (a store call, say), in fixed buckets from 50 µs to 1 s.
class LatencyHistogram {
 public:
  static constexpr std::array<double, 9> BOUNDS = {0.00005, 0.0001, 0.00025, 0.0005, 0.001,
                                                   0.0025,  0.01,   0.1,     1.0};
  void Observe(double seconds);
  void Write(MetricsWriter& out, std::string_view name, std::string_view help) const;

 private:
  std::array<std::atomic<uint64_t>, BOUNDS.size() + 1> _counts{};  // the last one: above every bound
  std::atomic<uint64_t> _sumNanoseconds{0};
};

}  // namespace lurk

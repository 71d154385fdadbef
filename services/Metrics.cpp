/*
 * Builds metrics text and keeps latency counts for it. Threads call Observe, which adds to relaxed
 * atomics without a lock; Write later reads them and passes the totals through Family and Sample,
 * which append to the writer's string. Family must come before the samples that belong to it.
 */
#include "services/Metrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lurk {
namespace {

std::string MetricNumber(double value) {
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  // Whole numbers are printed in full, since nine significant digits would turn 1234567891 into
  // 1.23456789e+09.
  if (value == std::floor(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

}  // namespace

void MetricsWriter::Family(std::string_view name, std::string_view type, std::string_view help) {
  _text.append("# HELP ").append(name).append(" ").append(help).append("\n");
  _text.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

void MetricsWriter::Sample(std::string_view name, double value, std::string_view labels) {
  _text.append(name);
  if (!labels.empty()) _text.append("{").append(labels).append("}");
  _text.append(" ").append(MetricNumber(value)).append("\n");
}

void LatencyHistogram::Observe(double seconds) {
  // A bound belongs to its own bucket: 0.0005 s and 0.0003 s both land in index 3.
  size_t bucket = 0;
  while (bucket < BOUNDS.size() && seconds > BOUNDS[bucket]) ++bucket;
  _counts[bucket].fetch_add(1, std::memory_order_relaxed);
  _sumNanoseconds.fetch_add(static_cast<uint64_t>(std::max(0.0, seconds) * 1e9), std::memory_order_relaxed);
}

void LatencyHistogram::Write(MetricsWriter& out, std::string_view name, std::string_view help) const {
  std::string family(name);
  out.Family(family, "histogram", help);
  uint64_t cumulative = 0;
  for (size_t i = 0; i <= BOUNDS.size(); ++i) {
    // Buckets are stored apart and summed here; _count reuses this sum, so it equals the +Inf
    // bucket even while Observe runs.
    cumulative += _counts[i].load(std::memory_order_relaxed);
    std::string bound = i < BOUNDS.size() ? MetricNumber(BOUNDS[i]) : "+Inf";
    out.Sample(family + "_bucket", static_cast<double>(cumulative), "le=\"" + bound + "\"");
  }
  out.Sample(family + "_sum", static_cast<double>(_sumNanoseconds.load(std::memory_order_relaxed)) / 1e9);
  out.Sample(family + "_count", static_cast<double>(cumulative));
}

}  // namespace lurk

#pragma once
// The trace that `lanternslide-tool simulate` prints, one flat JSON object a
// line, read back.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ls::test {

// One value of a trace line: a number, a string, true/false or null.
struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString } kind = Kind::kNull;
  bool b = false;
  double n = 0;
  std::string s;
  bool IsNull() const { return kind == Kind::kNull; }
  int Int() const { return static_cast<int>(n); }
};

// One trace line.
struct TraceEvent {
  uint32_t t = 0;
  std::string ev;
  std::map<std::string, JsonValue> fields;
  int Int(const std::string& key) const;
  const std::string& Str(const std::string& key) const;
  bool Bool(const std::string& key) const;
  bool IsNull(const std::string& key) const;
  bool Has(const std::string& key) const { return fields.count(key) != 0; }
};

// Parses one flat JSON object; nullopt when it is not one.
std::optional<TraceEvent> ParseTraceLine(const std::string& line);
// Every line of a whole trace; fails the test on a line that is not a trace
// line, on lines out of time order, and unless it runs from `start` to `end`.
std::vector<TraceEvent> ParseTrace(const std::string& text);

// The events of one kind, in order.
std::vector<TraceEvent> Events(const std::vector<TraceEvent>& trace, const std::string& ev);
// The `index` of every `slide` event.
std::vector<int> SlideOrder(const std::vector<TraceEvent>& trace);
// The `n` of every `track` event.
std::vector<int> TrackOrder(const std::vector<TraceEvent>& trace);

}  // namespace ls::test

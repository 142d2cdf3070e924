/*
 * Reads back the trace that simulate prints. ParseTraceLine turns one flat JSON object into a
 * TraceEvent, lifting "t" and "ev" out of the field map. ParseTrace applies it to every line and
 * checks the time order and the start/end framing as gtest expectations. The typed accessors
 * report a missing key as a failed expectation but still return a fallback, so the test keeps
 * running. Events, SlideOrder and TrackOrder filter a parsed trace.
 */
#include "tests/support/Trace.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ls::test {

int TraceEvent::Int(const std::string& key) const {
  auto it = fields.find(key);
  EXPECT_TRUE(it != fields.end()) << ev << " has no " << key;
  // -999 is what a missing key reads as after the failure is recorded.
  return it == fields.end() ? -999 : it->second.Int();
}
const std::string& TraceEvent::Str(const std::string& key) const {
  // The fallback is static so that the returned reference stays valid after the call.
  static const std::string none;
  auto it = fields.find(key);
  EXPECT_TRUE(it != fields.end()) << ev << " has no " << key;
  return it == fields.end() ? none : it->second.s;
}
bool TraceEvent::Bool(const std::string& key) const {
  auto it = fields.find(key);
  EXPECT_TRUE(it != fields.end()) << ev << " has no " << key;
  return it != fields.end() && it->second.b;
}
// Records no failure: a missing key simply counts as not null.
bool TraceEvent::IsNull(const std::string& key) const {
  auto it = fields.find(key);
  return it != fields.end() && it->second.IsNull();
}

std::optional<TraceEvent> ParseTraceLine(const std::string& line) {
  size_t i = 0;
  auto ws = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  };
  // Reads a quoted string and decodes its escapes. It returns false when the line ends before the
  // closing quote or after a lone backslash.
  auto str = [&](std::string& out) {
    if (i >= line.size() || line[i] != '"') return false;
    ++i;
    while (i < line.size() && line[i] != '"') {
      if (line[i] == '\\') {
        if (++i >= line.size()) return false;
        const char c = line[i];
        if (c == 'n') out += '\n';
        else if (c == 't') out += '\t';
        else if (c == 'r') out += '\r';
        else if (c == 'u') {
          if (i + 4 >= line.size()) return false;
          out += static_cast<char>(std::stoi(line.substr(i + 1, 4), nullptr, 16));
          i += 4;
        } else out += c;
        ++i;
      } else {
        out += line[i++];
      }
    }
    if (i >= line.size()) return false;
    ++i;
    return true;
  };
  TraceEvent e;
  ws();
  if (i >= line.size() || line[i++] != '{') return std::nullopt;
  bool haveT = false;
  while (true) {
    ws();
    std::string key;
    if (!str(key)) return std::nullopt;
    ws();
    if (i >= line.size() || line[i++] != ':') return std::nullopt;
    ws();
    JsonValue v;
    // The kind is chosen by what comes first: a quote, the literals true, false or null, or else a
    // number read by stod.
    if (i < line.size() && line[i] == '"') {
      v.kind = JsonValue::Kind::kString;
      if (!str(v.s)) return std::nullopt;
    } else if (line.compare(i, 4, "true") == 0) {
      v.kind = JsonValue::Kind::kBool;
      v.b = true;
      i += 4;
    } else if (line.compare(i, 5, "false") == 0) {
      v.kind = JsonValue::Kind::kBool;
      i += 5;
    } else if (line.compare(i, 4, "null") == 0) {
      // null leaves the value at its default kind, kNull.
      i += 4;
    } else {
      size_t used = 0;
      try {
        // stod throws on text that is not a number, and `used` tells how far it read.
        v.n = std::stod(line.substr(i), &used);
      } catch (...) {
        return std::nullopt;
      }
      v.kind = JsonValue::Kind::kNumber;
      i += used;
    }
    if (key == "t") {
      // "t" counts only as a number; a string "t" leaves haveT false, and the line is rejected.
      e.t = static_cast<uint32_t>(v.n);
      haveT = v.kind == JsonValue::Kind::kNumber;
    } else if (key == "ev") {
      e.ev = v.s;
    } else {
      // If a key appears twice, the later value replaces the earlier one.
      e.fields[key] = v;
    }
    ws();
    if (i < line.size() && line[i] == ',') {
      ++i;
      continue;
    }
    if (i < line.size() && line[i] == '}') break;
    // Anything other than ',' or '}' rejects the line, including the end of the line; nested
    // objects and arrays are not read.
    return std::nullopt;
  }
  if (!haveT || e.ev.empty()) return std::nullopt;
  return e;
}

std::vector<TraceEvent> ParseTrace(const std::string& text) {
  std::vector<TraceEvent> trace;
  std::istringstream in(text);
  uint32_t lastT = 0;
  // An empty line fails to parse, which fails the test.
  for (std::string line; std::getline(in, line);) {
    auto e = ParseTraceLine(line);
    EXPECT_TRUE(e.has_value()) << "not a trace line: " << line;
    if (!e) continue;
    // Equal times pass; only a step back in time fails.
    EXPECT_GE(e->t, lastT) << "trace out of time order at " << line;
    lastT = e->t;
    trace.push_back(*e);
  }
  EXPECT_FALSE(trace.empty());
  if (!trace.empty()) {
    EXPECT_EQ(trace.front().ev, "start");
    EXPECT_EQ(trace.back().ev, "end");
  }
  return trace;
}

std::vector<TraceEvent> Events(const std::vector<TraceEvent>& trace, const std::string& ev) {
  std::vector<TraceEvent> out;
  for (const auto& e : trace)
    if (e.ev == ev) out.push_back(e);
  return out;
}

std::vector<int> SlideOrder(const std::vector<TraceEvent>& trace) {
  std::vector<int> out;
  // Int records a failure for any slide event that has no index.
  for (const auto& e : Events(trace, "slide")) out.push_back(e.Int("index"));
  return out;
}

std::vector<int> TrackOrder(const std::vector<TraceEvent>& trace) {
  std::vector<int> out;
  for (const auto& e : Events(trace, "track")) out.push_back(e.Int("n"));
  return out;
}

}  // namespace ls::test

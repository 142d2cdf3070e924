/*
 * Turns a semicolon-separated input script into ScriptedInput events, and implements a window
 * whose screen is an in-memory bitmap. Present copies the given rectangles of a frame into that
 * bitmap, counts the calls that changed it and reports each rectangle copied. Schedule hands
 * events to the HeadlessLoop at their virtual times, keyed by the window so that the destructor
 * can cancel any still pending. Deliver turns one event into the Window's input calls.
 */
#include "platform/app/headless/HeadlessWindow.h"

#include <charconv>
#include <cstring>

namespace ls {

namespace {

// Only spaces and tabs are stripped, so a newline inside an entry makes its number fail to parse.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

template <typename T>
bool ParseNumber(std::string_view s, T& out) {
  s = Trim(s);
  if (s.empty()) return false;
  // from_chars accepts no leading '+' and rejects out-of-range values, and the end check rejects
  // trailing text: " 12 " gives 12, while "12x" and "+5" fail.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::optional<std::vector<ScriptedInput>> ParseInputScript(std::string_view script,
                                                           std::string* error) {
  std::vector<ScriptedInput> events;
  // The std::nullopt returned here converts to the function's optional result, and the message is
  // written only when a string was given.
  auto fail = [&](std::string_view entry, const char* why) {
    if (error) *error = "bad input event \"" + std::string(entry) + "\": " + why;
    return std::nullopt;
  };
  while (!script.empty()) {
    const size_t semi = script.find(';');
    const std::string_view entry = Trim(script.substr(0, semi));
    // The last entry has no ';', so the rest becomes empty and ends the loop; with "1:click;;",
    // the empty entry is skipped.
    script = semi == std::string_view::npos ? std::string_view{} : script.substr(semi + 1);
    if (entry.empty()) continue;

    const size_t c1 = entry.find(':');
    if (c1 == std::string_view::npos) return fail(entry, "expected TIME:KIND");
    ScriptedInput in;
    if (!ParseNumber(entry.substr(0, c1), in.at)) return fail(entry, "bad time");
    std::string_view rest = entry.substr(c1 + 1);
    const size_t c2 = rest.find(':');
    const std::string_view kind = Trim(rest.substr(0, c2));
    const std::string_view arg =
        c2 == std::string_view::npos ? std::string_view{} : rest.substr(c2 + 1);
    // This tells "5:click:" (an empty argument, rejected) apart from "5:click".
    const bool hasArg = c2 != std::string_view::npos;
    if (kind == "key") {
      in.kind = ScriptedInput::Kind::kKey;
      // The parser never sets alt, so scripted keys always arrive without Alt.
      if (!hasArg || !ParseNumber(arg, in.code) || in.code < 0 || in.code > 255)
        return fail(entry, "expected key:CODE with a code from 0 to 255");
    } else if (kind == "click") {
      in.kind = ScriptedInput::Kind::kClick;
      if (hasArg) return fail(entry, "click takes no argument");
    } else if (kind == "move") {
      in.kind = ScriptedInput::Kind::kMove;
      // "10:move:3, 4" gives x=3 and y=4, because each half is trimmed; "move:3" fails.
      const size_t comma = arg.find(',');
      if (!hasArg || comma == std::string_view::npos || !ParseNumber(arg.substr(0, comma), in.x) ||
          !ParseNumber(arg.substr(comma + 1), in.y))
        return fail(entry, "expected move:X,Y");
    } else if (kind == "deactivate") {
      in.kind = ScriptedInput::Kind::kDeactivate;
      if (hasArg) return fail(entry, "deactivate takes no argument");
    } else {
      return fail(entry, "unknown kind (key, click, move or deactivate)");
    }
    // Events keep the script's order, and their times are neither sorted nor checked.
    events.push_back(in);
  }
  return events;
}

HeadlessWindow::HeadlessWindow(HeadlessLoop& loop, int width, int height)
    : Window(loop), loop_(loop), screen_(width, height), cursor_{width / 2, height / 2} {}

HeadlessWindow::~HeadlessWindow() { loop_.CancelScheduled(this); }

void HeadlessWindow::Show() {
  visible_ = true;
  Activated();
  InvalidateAll();
}

void HeadlessWindow::Hide() { visible_ = false; }

void HeadlessWindow::Present(const Bitmap& frame, std::span<const Rect> areas) {
  bool any = false;
  for (const Rect& area : areas) {
    // An area {0,0,100,100} on a 50×50 screen copies only 50×50 pixels.
    const Rect r = area.Intersect(frame.Bounds()).Intersect(screen_.Bounds());
    if (r.IsEmpty()) continue;
    for (int y = r.top; y < r.bottom; ++y)
      std::memcpy(screen_.Row(y) + r.left, frame.Row(y) + r.left,
                  static_cast<size_t>(r.Width()) * sizeof(Pixel));
    any = true;
    if (onPresented) onPresented(r);
  }
  // This counts calls that copied at least one rectangle, not the rectangles themselves.
  if (any) ++presentCount_;
}

void HeadlessWindow::Schedule(const ScriptedInput& input) {
  // The lambda holds its own copy of the event, so the caller's vector may go away before
  // delivery.
  loop_.ScheduleAt(input.at, [this, input] { Deliver(input); }, this);
}

void HeadlessWindow::Schedule(const std::vector<ScriptedInput>& inputs) {
  for (const ScriptedInput& in : inputs) Schedule(in);
}

void HeadlessWindow::Deliver(const ScriptedInput& input) {
  switch (input.kind) {
    case ScriptedInput::Kind::kKey:
      KeyDown(input.code, input.alt);
      break;
    case ScriptedInput::Kind::kClick:
      Click();
      break;
    case ScriptedInput::Kind::kMove:
      // The cursor is set before MouseMove, so handlers that read CursorPos see the new position.
      cursor_ = {input.x, input.y};
      // The window covers the screen from its origin: client = screen.
      MouseMove(input.x, input.y);
      break;
    case ScriptedInput::Kind::kDeactivate:
      Deactivated();
      break;
  }
}

}  // namespace ls

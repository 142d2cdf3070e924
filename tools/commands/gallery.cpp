// lanternslide-tool gallery: every transition style at one progress on one
// sheet, each frame labelled with its number and name.
#include <cstdio>
#include <string>
#include <vector>

#include "TransitionView/DrawFrame.h"
#include "TransitionView/StyleCatalogue.h"
#include "platform/graphics/Png.h"
#include "platform/graphics/Text.h"
#include "platform/random/Random.h"
#include "tools/Command.h"
#include "tools/commands/FrameTools.h"

namespace ls::tool {
namespace {

// Eight cells per row; the row count below is kStyleCount divided by this, rounded up.
constexpr int kColumns = 8;
constexpr int kGap = 6;
// At most this many wrapped label lines are drawn under a frame; any further lines are dropped.
constexpr int kLabelLines = 3;
constexpr Pixel kSheet = 0x303030;

// Splits the label into lines of at most `width` pixels at spaces (a word
// longer than the line is cut by the sheet).
std::vector<std::string> WrapLabel(const FontSpec& font, const std::string& text, int width) {
  // Greedy wrap: each word joins the current line unless the joined text would be wider than
  // `width`, and then the line is closed and the word starts a new one.
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find(' ', i);
    if (j == std::string::npos) j = text.size();
    const std::string word = text.substr(i, j - i);
    const std::string candidate = line.empty() ? word : line + " " + word;
    // The `!line.empty()` test puts a first word on its line even when that word alone is too
    // wide, so no empty line is ever pushed.
    if (!line.empty() && TextWidth(font, candidate) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = candidate;
    }
    // Skips the space. After the last word j equals the text size, so i passes the end and the
    // loop stops.
    i = j + 1;
  }
  // An empty label yields no lines at all.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

int Gallery(const std::vector<std::string>& args) {
  int progress = -1, step = 4, seed = 1, width = 0, height = 0;
  std::string outPath, oldPath, newPath;
  const OptionTable table(
      "gallery",
      "Draws every style at progress P, each frame WxH, on one sheet with its\n"
      "number and name, and writes the sheet to OUT.png. Without --old and --new\n"
      "two generated test pictures are used.",
      {OptInt("--progress", "P", &progress, 0, 100, "the progress in percent", kRequired),
       OptSize("--size", &width, &height, 4096, "the size of each frame", kRequired),
       OptArg("OUT.png", &outPath, ""),
       OptInt("--step", "S", &step, 1, 100, "the transition's step"),
       OptInt("--seed", "K", &seed, 0, 999999999, "seed of the random generator for the random styles"),
       OptString("--old", "FILE", &oldPath, "the old picture (with --new)"),
       OptString("--new", "FILE", &newPath, "the new picture (with --old)")});
  if (const auto exit = table.Parse(args)) return *exit;
  // Giving only one of the two pictures is a usage error; giving neither uses the test pictures.
  if (oldPath.empty() != newPath.empty()) return table.UsageError("--old and --new go together");
  Bitmap oldImage, newImage;
  if (oldPath.empty()) {
    oldImage = TestOldPicture(width, height);
    newImage = TestNewPicture(width, height);
  } else {
    std::string why;
    auto o = LoadStretched(oldPath, width, height, why);
    if (!o) return table.Fail(why);
    auto n = LoadStretched(newPath, width, height, why);
    if (!n) return table.Fail(why);
    oldImage = std::move(*o);
    newImage = std::move(*n);
  }

  FontSpec font;
  font.name = "DejaVu Sans";
  font.sizePt = 7;
  font.color = 0xFFFFFF;
  const int lineHeight = 12;
  // Cells are at least 150 pixels wide so labels have room even for tiny frames. For example,
  // width 40 gives cellW 156.
  const int cellW = std::max(width, 150) + kGap;
  // The frame, then three 12-pixel label lines, then the gap.
  const int cellH = height + kLabelLines * lineHeight + kGap;
  const int rows = (kStyleCount + kColumns - 1) / kColumns;
  // Each cell carries its own left gap, and the extra kGap closes the right and bottom edges. For
  // example, width 160 gives cellW 166 and a sheet 8*166+6 = 1334 wide.
  Bitmap sheet(kColumns * cellW + kGap, rows * cellH + kGap);
  FillRect(sheet, sheet.Bounds(), kSheet);

  // Seeded once before the loop, not once per style.
  SharedRandom().SetBaseSeed(static_cast<uint64_t>(seed));
  for (int style = 0; style < kStyleCount; ++style) {
    const int x = kGap + (style % kColumns) * cellW;
    const int y = kGap + (style / kColumns) * cellH;
    const Bitmap frame = DrawFrameOffscreen(oldImage, newImage, style, progress, step);
    DrawBitmap(sheet, x, y, frame);
    const std::string label = std::to_string(style) + " " + StyleNameOf(style);
    // cellW - kGap is max(width, 150), the label's whole cell width.
    const auto lines = WrapLabel(font, label, cellW - kGap);
    for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(kLabelLines); ++i)
      DrawText(sheet, x, y + height + 1 + static_cast<int>(i) * lineHeight, font, lines[i]);
  }
  // Every frame is drawn before anything is written; a write failure is reported through the
  // table.
  if (!WritePng(sheet, outPath)) return table.Fail("cannot write " + outPath);
  return 0;
}

}  // namespace

LS_TOOL_COMMAND(gallery, "gallery", "draw every transition style at one progress on one sheet",
                Gallery);

}  // namespace ls::tool

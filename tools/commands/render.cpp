// lanternslide-tool render: one frame of a transition as PNG.
#include <cstdio>
#include <string>
#include <vector>

#include "TransitionView/DrawFrame.h"
#include "platform/graphics/Png.h"
#include "platform/random/Random.h"
#include "tools/Command.h"
#include "tools/commands/FrameTools.h"

namespace ls::tool {
namespace {

int Render(const std::vector<std::string>& args) {
  // style and progress start at -1, outside their ranges of 0 to 255 and 0 to 100, and both
  // options are marked required.
  int style = -1, progress = -1, step = 4, seed = 1, width = 0, height = 0;
  std::string oldPath, newPath, outPath;
  const OptionTable table(
      "render",
      "Draws the frame of transition style N at progress P in a transition from the\n"
      "picture OLD to the picture NEW, each stretched to WxH first, and writes it to\n"
      "OUT.png.",
      {OptInt("--style", "N", &style, 0, 255, "the transition style", kRequired),
       OptInt("--progress", "P", &progress, 0, 100, "the progress in percent", kRequired),
       OptSize("--size", &width, &height, 16384, "the frame size", kRequired),
       OptArg("OLD", &oldPath, ""), OptArg("NEW", &newPath, ""), OptArg("OUT.png", &outPath, ""),
       OptInt("--step", "S", &step, 1, 100, "the transition's step (sets the bar styles' snap)"),
       OptInt("--seed", "K", &seed, 0, 999999999, "seed of the random generator for the random styles")});
  if (const auto exit = table.Parse(args)) return *exit;
  std::string why;
  // Both pictures are stretched to the same WxH, so the drawer gets two bitmaps of one size. why
  // holds the reason whenever a load fails.
  const std::optional<Bitmap> oldImage = LoadStretched(oldPath, width, height, why);
  if (!oldImage) return table.Fail(why);
  const std::optional<Bitmap> newImage = LoadStretched(newPath, width, height, why);
  if (!newImage) return table.Fail(why);
  // The generator is seeded before drawing, so the random styles give the same frame for the same
  // --seed.
  SharedRandom().SetBaseSeed(static_cast<uint64_t>(seed));
  // The single frame is drawn offscreen at the chosen style, percent and step, and nothing is
  // shown on a display.
  const Bitmap frame = DrawFrameOffscreen(*oldImage, *newImage, style, progress, step);
  if (!WritePng(frame, outPath)) return table.Fail("cannot write " + outPath);
  return 0;
}

}  // namespace

LS_TOOL_COMMAND(render, "render", "draw one frame of a transition style as PNG", Render);

}  // namespace ls::tool

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/graphics/Bitmap.h"

namespace ls {
namespace {

// Pixels provided elsewhere (a window's shared memory): drawn in place, kept
// alive by the bitmap, never shared by a copy or after a new size.
TEST(Bitmap, OverPixelsProvidedElsewhere) {
  auto memory = std::make_shared<std::vector<Pixel>>(6, 0);
  std::weak_ptr<std::vector<Pixel>> alive = memory;
  Bitmap over(memory->data(), 3, 2, memory);
  Pixel* pixels = memory->data();
  memory.reset();
  ASSERT_FALSE(alive.expired());  // the bitmap keeps it
  over.Set(2, 1, 0x123456u);
  EXPECT_EQ(pixels[5], 0x123456u);

  Bitmap copy = over;
  EXPECT_EQ(copy, over);
  EXPECT_NE(copy.Data(), over.Data());
  EXPECT_EQ(copy.SharedStorage(), nullptr);

  Bitmap moved = std::move(over);
  EXPECT_EQ(moved.Data(), pixels);
  moved.Resize(3, 2);  // the same size: the same pixels
  EXPECT_EQ(moved.Data(), pixels);
  moved.Resize(4, 2);  // a new size: its own pixels, all 0
  EXPECT_NE(moved.Data(), pixels);
  EXPECT_EQ(moved.At(3, 1), 0u);
  EXPECT_TRUE(alive.expired());
}

}  // namespace
}  // namespace ls

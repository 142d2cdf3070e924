// The Windows decoders (WIC, and GDI for metafiles): what they add to the
// picture contract.

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/platform/graphics/PictureCases.h"

namespace ls::test {
namespace {

std::vector<DecodeCase> Win32DecodeCases() {
  PictureLoadOptions grey;
  grey.background = 0x404040;
  return {
      // GDI fills a rectangle drawn without a pen short of its right and
      // bottom edges: the last column and row keep the background.
      {"MetafileFillStopsShortOfTheEdges", [] { return EncodeWmf(80, 40, 192, kRed, kBlue); },
       ".wmf", 40, 20,
       {{0, 0, kRed}, {18, 18, kRed}, {20, 0, kBlue}, {38, 18, kBlue}, {39, 19, 0x404040}}, 0, grey},
  };
}

INSTANTIATE_TEST_SUITE_P(Win32, PictureDecode, testing::ValuesIn(Win32DecodeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Decoding works on a thread whose COM apartment is already the
// multithreaded kind, and leaves a thread's COM state as it found it.
TEST(WinPictureThreads, AnyApartmentAndNothingLeftBehind) {
  const Bytes jpeg = EncodeBaselineJpeg(Quadrants(64, 64));
  HRESULT inMultithreaded = E_FAIL;
  bool decodedThere = false;
  std::thread([&] {
    inMultithreaded = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    decodedThere = LoadPictureMemory(jpeg, ".jpg").has_value() &&
                   LoadPictureMemory(FourColourGif(), ".gif").has_value();
    if (SUCCEEDED(inMultithreaded)) CoUninitialize();
  }).join();
  EXPECT_EQ(inMultithreaded, S_OK);
  EXPECT_TRUE(decodedThere);

  HRESULT afterwards = E_FAIL;
  std::thread([&] {
    const bool decoded = LoadPictureMemory(jpeg, ".jpg").has_value();
    // Not left in a single-threaded apartment by the decoder.
    afterwards = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(afterwards)) CoUninitialize();
    EXPECT_TRUE(decoded);
  }).join();
  EXPECT_EQ(afterwards, S_OK);
}

}  // namespace
}  // namespace ls::test

// The MCI players on the Win32 loop: the media contract in real time, and
// what is MCI's own: a file whose extension names no MCI device.

#include <windows.h>
#include <objbase.h>
// windows.h names DeleteFile as a macro for its own function.
#undef DeleteFile

#include <gtest/gtest.h>

#include <string>

#include "platform/files/Files.h"
#include "tests/platform/app/Pump.h"
#include "tests/platform/media/Contracts.h"

namespace ls::test {
namespace {

INSTANTIATE_TEST_SUITE_P(Mci, MediaContract, testing::Values(BackendKind::kNative),
                         MediaBackendTestName);

class MciMedia : public MediaContract {};
INSTANTIATE_TEST_SUITE_P(Mci, MciMedia, testing::Values(BackendKind::kNative),
                         MediaBackendTestName);

// An extension that MCI has no device for goes to the DirectShow device,
// which plays by the content (and, under Wine, names no device in its
// notification). The picture decoders may leave the thread in a COM
// apartment; the device plays in one too.
TEST_P(MciMedia, UnmappedExtensionPlaysByItsContent) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ASSERT_TRUE(SUCCEEDED(com));
  struct ComEnd {
    ~ComEnd() { CoUninitialize(); }
  } comEnd;
  int ends = 0;
  auto sound = Player(MediaRole::kSound, &ends);
  const std::string wav = folder_.WriteWav("chime.sample", 300);
  sound->SetFileName(wav);
  sound->Play();
  loop_->ProcessMessages();
  EXPECT_EQ(ends, 0) << "the track does not play";
  ASSERT_TRUE(PumpUntil(*loop_, [&] { return ends > 0; }));
  Pump(*loop_, 300);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(ls::DeleteFile(wav)) << "the device still holds its file";
}

}  // namespace
}  // namespace ls::test

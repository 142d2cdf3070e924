// The SDL2_mixer players on the SDL loop: the media contract in real time.

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/platform/media/Contracts.h"

namespace ls {
namespace {

// The dummy audio driver plays in real time without a device; set before
// any player opens the mixer.
const bool kDummyAudio = [] { return setenv("SDL_AUDIODRIVER", "dummy", 0) == 0; }();

using test::MediaContract;

INSTANTIATE_TEST_SUITE_P(Sdl, MediaContract, testing::Values(BackendKind::kNative),
                         test::MediaBackendTestName);

}  // namespace
}  // namespace ls

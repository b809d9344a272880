#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/platform/sdl/sdl_haptics.h"

namespace {

using namespace engine;

// No haptic device or controller on a build machine: the backend opens nothing, touches no device
// call, and says nothing, however often the game plays.
TEST(Haptics, TheSdlBackendIsSilentWithoutADevice) {
  SdlHaptics sdl;
  if (sdl.hasDevice()) GTEST_SKIP() << "a haptic device is attached";
  SDL_ClearError();
  ::testing::internal::CaptureStderr();
  sdl.play({HapticEffect::Kind::Preset, HapticPreset::Failure});
  sdl.play({HapticEffect::Kind::Vibrate, HapticPreset::LightImpact, 30});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_STREQ(SDL_GetError(), "") << "a device call was made without a device";
  EXPECT_FALSE(sdl.hasDevice());
}

}  // namespace

// A lost display ends the game with its pending saves written, a message and its own exit
// status, and no static destructor run under the objects still alive in the frame.
#include "desktop/LostDisplay.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/Director.h"
#include "src/app/utils/GameState.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace desktop {
namespace {

// Leaves a mark when static destructors run on the way out.
struct MarksItsDestruction {
  std::string path;
  ~MarksItsDestruction() {
    if (!path.empty()) std::ofstream(path) << "destroyed";
  }
};
MarksItsDestruction gMarker;

TEST(LostDisplayDeathTest, EndsWithPendingSavesWrittenAndNoStaticDestructor) {
  app::testing::TempWritableDir dir;
  const std::string save = dir.file("zq_test.data"), mark = dir.file("destroyed");
  const app::GameState::Record record = {{"pid", 7}};
  EXPECT_EXIT(
      {
        gMarker.path = mark;
        engine::Director::getInstance().reset();
        auto state = app::GameState::create("cipher-key", save, std::string("sign-key"));
        state->delaySave(record, 30);  // pending: no timer will fire before the end
        endForLostDisplay();
      },
      ::testing::ExitedWithCode(kDisplayLostStatus), "the display is gone");
  EXPECT_FALSE(std::filesystem::exists(mark)) << "a static destructor ran";
  auto state = app::GameState::create("cipher-key", save, std::string("sign-key"));
  EXPECT_EQ(state->load(), record) << "the pending save was not written";
}

TEST(LostDisplayTest, IsSeenWhenTheWindowOrTheVideoDriverGoes) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");  // no display needed
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("junqi", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  ASSERT_TRUE(window) << SDL_GetError();
  const uint32_t id = SDL_GetWindowID(window);
  EXPECT_FALSE(displayIsGone(id));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the driver ends under the window
  EXPECT_TRUE(displayIsGone(id));
}

}  // namespace
}  // namespace desktop

/*
 * Runs a table of SDL key symbols through mapKey and compares the engine codes.
 */
#include "desktop/DesktopHost.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace desktop {
namespace {

using engine::KeyCode;

TEST(KeyMappingTest, EscapeIsTheBackKeyAndBackspaceIsNot) {
  const std::pair<SDL_Keycode, KeyCode> rows[] = {
      {SDLK_ESCAPE, KeyCode::Back},      {SDLK_AC_BACK, KeyCode::Back}, {SDLK_BACKSPACE, KeyCode::Backspace},
      {SDLK_RETURN, KeyCode::Enter},     {SDLK_F3, KeyCode::F3},        {SDLK_7, KeyCode::Num7},
      {SDLK_q, KeyCode::Q},              {SDLK_CAPSLOCK, KeyCode::Unknown},
  };
  // A failed EXPECT_EQ does not stop the loop, so one run reports every wrong row by its numeric
  // symbol.
  for (auto [sym, key] : rows) EXPECT_EQ(mapKey(sym), key) << sym;
}

}  // namespace
}  // namespace desktop

/*
 * Builds a window-sized colour layer and adds two horizontally centred labels to it, placed from
 * the window size read at the time of the call.
 */
#include "src/app/views/lobby/PlaceholderScreen.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "src/app/ex/UpdateAgentFix.h"

namespace app::views {

std::shared_ptr<engine::Node> makePlaceholderScreen(std::string_view title, std::string_view text) {
  const engine::Size win = engine::Director::getInstance().getWinSize();
  auto screen = engine::LayerColor::create({24, 52, 36, 255}, win.width, win.height);
  screen->setName("placeholder_screen");

  auto label = [&](std::string_view s, float size, engine::Color4B colour, float y, const char* name) {
    ex::TTFLabelParams params;
    params.text = std::string(s);
    params.size = size;
    params.color = colour;
    params.align = engine::TextHAlign::Center;
    auto l = ex::newTTFLabel(params);
    l->setName(name);
    l->setAnchorPoint({0.5f, 0.5f});
    l->setPosition(win.width / 2, y);
    screen->addChild(l);
  };
  // Heights are fractions of the window while font sizes are fixed: in a window 1000 high the
  // title is centred at 580 and the text at 480, and a lower window brings them closer together.
  label(title, 64, ex::rgb(250, 226, 150), win.height * 0.58f, "lab_title");
  label(text, 32, ex::rgb(230, 238, 230), win.height * 0.48f, "lab_coming");
  return screen;
}

}  // namespace app::views

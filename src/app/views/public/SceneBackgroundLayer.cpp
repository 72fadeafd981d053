/*
 * Puts one picture in the middle of the visible screen, taken from "bgImage" or from the class's
 * default. The tagged constructor only stores the parameters, which lets the derived layer add its
 * own sprite without also getting the base one. The fades act on that same sprite.
 */
#include "src/app/views/public/SceneBackgroundLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"

namespace app::views {
namespace {

// The fixed size stands in when no director is alive, so the layers can still be laid out.
engine::Size screenSize() {
  return engine::Director::isAlive() ? engine::Director::getInstance().getVisibleSize() : engine::Size(640, 1138);
}

}  // namespace

SceneBackgroundLayer::SceneBackgroundLayer(const nlohmann::ordered_json& params, Subclass)
    : params_(params.is_object() ? params : nlohmann::ordered_json::object()) {}

SceneBackgroundLayer::SceneBackgroundLayer(const nlohmann::ordered_json& params)
    : SceneBackgroundLayer(params, Subclass{}) {
  setName("SceneBackgroundLayer");
  const engine::Size screen = screenSize();
  background_ = engine::Sprite::create(picture(kDefaultPicture));
  background_->setPosition(screen.width / 2, screen.height / 2);
  const float width = background_->getContentSize().width;
  // The width sets one factor for both axes: a picture 1280 wide on a 640 screen is scaled by 0.5,
  // whatever height results. The check avoids dividing by zero for a picture without a width.
  if (width > 0) background_->setScale(screen.width / width);
  addChild(background_);
}

// A missing, non-text or empty "bgImage" gives the fallback.
std::string SceneBackgroundLayer::picture(const char* fallback) const {
  auto it = params_.find("bgImage");
  return it != params_.end() && it->is_string() && !it->get<std::string>().empty() ? it->get<std::string>() : fallback;
}

HomeBackgroundLayer::HomeBackgroundLayer(const nlohmann::ordered_json& params) : SceneBackgroundLayer(params, Subclass{}) {
  setName("HomeBackgroundLayer");
  const engine::Size screen = screenSize();
  background_ = engine::Sprite::create(picture(kDefaultPicture));
  background_->setPosition(screen.width / 2, screen.height / 2);
  addChild(background_);
}

void HomeBackgroundLayer::hideGuoduBg() { background_->runAction(engine::FadeOut::create(kFadeSeconds)); }
void HomeBackgroundLayer::showGuoduBg() { background_->runAction(engine::FadeIn::create(kFadeSeconds)); }

}  // namespace app::views

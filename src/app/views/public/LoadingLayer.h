#pragma once
// The loading cover: a modal alert with a turning spinner and a hint, shown after an optional
// delay and ended by a time-out. The scene's loading root layer keeps one and reuses it with
// reset. Its block layer claims touches even when the dimmer is not drawn, so nothing below is
// tapped under a cover.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Types.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

namespace app::views {

class LoadingLayer;

struct LoadingOptions {
  using TimeOut = std::function<void(LoadingLayer&)>;
  std::optional<float> delayShowTime;  // construction only
  bool needBlock = false;
  bool enableBackKeyToClose = false;
  bool enableOutside = false;
  std::optional<engine::Vec2> pos;  // default: the screen centre
  std::string text;
  std::optional<float> delayTime;  // none: no time-out (an earlier one stays)
  TimeOut callBack;                // none: the cover hides at the time-out

  // The keys of the record; a callback cannot travel in it.
  static LoadingOptions fromArgs(const mvc::ViewArgs& args);
};

class LoadingLayer : public AlertLayerBase {
 public:
  static constexpr const char* kSpinnerFrame = "#img_loading_1.png";
  static constexpr float kSecondsPerTurn = 1;

  explicit LoadingLayer(const LoadingOptions& options = {});
  explicit LoadingLayer(const mvc::ViewArgs& args) : LoadingLayer(LoadingOptions::fromArgs(args)) {}
  const char* getClassName() const override { return "LoadingLayer"; }

  void reset(const LoadingOptions& options);
  void setString(const std::string& text);
  void setNeedBlock(bool on);
  // Replaces a pending time-out; no seconds leaves it alone.
  void setDelayTime(std::optional<float> seconds, LoadingOptions::TimeOut callBack = {});
  void setCirclePosition(std::optional<float> x, std::optional<float> y);

  float getDelayShowTime() const { return delayShowTime_; }
  void setDelayShowTime(float seconds) { delayShowTime_ = seconds; }
  engine::Label* getHintLabel() const { return hintLabel_.get(); }
  void setHintLabel(std::shared_ptr<engine::Label> label) { hintLabel_ = std::move(label); }
  engine::Sprite* getSpinner() const { return spinner_.get(); }

  void onEnter() override;

 private:
  bool needBlock_ = false;
  float delayShowTime_ = 0;
  std::shared_ptr<engine::Label> hintLabel_;
  std::shared_ptr<engine::Sprite> spinner_;
};

}  // namespace app::views

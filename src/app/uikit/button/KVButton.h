#pragma once
// A button built in code: up to four backgrounds, a title, four states with their own titles and
// title styles, and a press that is dropped once the finger strays more than 22 units.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Types.h"
#include "src/app/packages/mvc/NodeBase.h"

namespace app::uikit {

inline constexpr std::string_view kNormalButtonState = "normal";
inline constexpr std::string_view kOnButtonState = "on";
inline constexpr std::string_view kSelectedButtonState = "selected";
inline constexpr std::string_view kDisabledButtonState = "disabled";

// A press further than this from where it began is no longer a click.
inline constexpr float kButtonCancelDistance = 22;

struct TitleProperties {
  std::optional<float> fontSize;
  std::optional<engine::Color3B> fontColor;
  std::optional<std::string> shadow;
  std::optional<std::string> text;
};

// Plays "sound/<name>.<suffix>" through the button sound player.
void playButtonSound(std::string_view name);

class KVButton : public mvc::NodeBase {
 public:
  // `fromCountdown` is true only when an auto button clicks itself.
  using ClickedListener = std::function<void(KVButton&, bool fromCountdown)>;
  using PressListener = std::function<void(KVButton&)>;

  explicit KVButton(bool swallowTouches = true) : swallow_(swallowTouches) {}
  // Made through create so that the touch handler can hold the button weakly.
  static std::shared_ptr<KVButton> create(bool swallowTouches = true);
  // Missing pressed or disabled backgrounds fall back to the normal one; a missing selected one
  // stays absent and the normal one is shown instead.
  static std::shared_ptr<KVButton> createWithNode(engine::Size size, std::shared_ptr<engine::Node> normal,
                                                  std::shared_ptr<engine::Node> on = nullptr,
                                                  std::shared_ptr<engine::Node> disabled = nullptr,
                                                  std::shared_ptr<engine::Node> selected = nullptr,
                                                  std::shared_ptr<engine::Node> label = nullptr,
                                                  bool swallowTouches = true);
  const char* getClassName() const override { return "KVButton"; }

  KVButton* setEnabled(bool on);
  KVButton* setSelected(bool on);
  bool getEnabled() const { return enabled_; }
  bool getSelected() const { return selected_; }

  KVButton* setClickedListener(ClickedListener fn);
  KVButton* onButtonClicked(ClickedListener fn) { return setClickedListener(std::move(fn)); }
  KVButton* setPressedListener(PressListener fn);
  KVButton* setPressedEndedListener(PressListener fn);
  const ClickedListener& getClickedListener() const { return clicked_; }
  const PressListener& getPressedListener() const { return pressed_; }

  void setOnScale(std::optional<float> scale) { onScale_ = scale; }
  float getOnScale() const { return onScale_.value_or(1.0f); }
  void setClickSound(std::optional<std::string> name) { sound_ = std::move(name); }
  // Plays "sound/<name>.<suffix>" when a click sound is set.
  void playButtonEffect();
  // Where click sounds go; empty restores the game's audio service.
  using SoundPlayer = std::function<void(const std::string& path)>;
  static void setSoundPlayer(SoundPlayer player);

  KVButton* setTitleForState(std::string title, std::string_view state = kNormalButtonState);
  // Only states that already have a title take the new one.
  void setTitleForAllState(const std::string& title);
  // The state's title, else the normal one, else empty.
  std::string getTitleForState(std::string_view state) const;
  KVButton* setTitlePropertiesForState(TitleProperties props, std::string_view state = kNormalButtonState);
  std::optional<TitleProperties> getTitlePropertiesForState(std::string_view state) const;

  KVButton* updateTitleState(std::string_view state);
  // Shows a passing text (a countdown) in the current state's style without storing it.
  void showTitleText(const std::string& text);
  const std::string& getState() const { return state_; }

  engine::Node* getNormalBackground() const { return normal_.get(); }
  engine::Node* getOnBackground() const { return on_.get(); }
  engine::Node* getDisBackground() const { return dis_.get(); }
  engine::Node* getSelectedBackground() const { return selectedBg_.get(); }
  engine::Node* getLabel() const { return label_.get(); }
  KVButton* setNormalBackground(std::shared_ptr<engine::Node> n) { normal_ = std::move(n); return this; }
  KVButton* setOnBackground(std::shared_ptr<engine::Node> n) { on_ = std::move(n); return this; }
  KVButton* setSelectedBackground(std::shared_ptr<engine::Node> n) { selectedBg_ = std::move(n); return this; }
  KVButton* setLabel(std::shared_ptr<engine::Node> n) { label_ = std::move(n); return this; }

  // The hit test; subclasses may narrow it.
  virtual bool hitTest(engine::Vec2 world) const;

  // The touch steps, public so that other input paths (and tests) can drive them.
  bool touchBegan(engine::Vec2 world);
  void touchMoved(engine::Vec2 world);
  void touchEnded(engine::Vec2 world);

 protected:
  // Listens for touches on the node; every create does it once.
  void installTouch();

 private:
  std::string_view restingState() const { return selected_ ? kSelectedButtonState : kNormalButtonState; }
  void applyTitle(std::string_view state);

  std::shared_ptr<engine::Node> normal_, on_, dis_, selectedBg_, label_;
  bool enabled_ = true;
  bool selected_ = false;
  std::string state_{kNormalButtonState};
  std::map<std::string, std::string, std::less<>> titles_;
  std::map<std::string, TitleProperties, std::less<>> titleProps_;
  std::optional<float> onScale_;
  ClickedListener clicked_;
  PressListener pressed_, pressedEnded_;
  std::optional<std::string> sound_;
  std::optional<engine::Vec2> startPos_;
  bool swallow_ = true;
};

}  // namespace app::uikit

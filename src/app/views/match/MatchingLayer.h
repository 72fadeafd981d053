#pragma once
// The overlay that presents the two players when the game server has opened a match: a search
// state (growing dots and a looping sound) from the moment it is shown until the opening reply
// reaches it, then the cards slide in, the VS node plays, and on its "removeSelf" frame the
// cards slide out fading and the overlay hides itself half a second later.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"

namespace engine {
class LayerColor;
class Timeline;
}  // namespace engine
namespace engine::ui {
class Text;
}

namespace app::views {

class MatchingLayer : public mvc::LayerBase {
 public:
  using json = nlohmann::ordered_json;

  static constexpr std::string_view kLayout = "ccs/app/table/layer_matching";
  static constexpr std::string_view kVsLayout = "ccs/app/table/node_vs";
  static constexpr std::string_view kSearchText = "正在匹配玩家，请稍候";
  static constexpr std::string_view kSearchSound = "search";
  static constexpr std::string_view kVsSound = "kaiju";
  static constexpr std::string_view kVsEvent = "removeSelf";
  static constexpr int kDots = 6;
  static constexpr float kDotSeconds = 0.2f;
  static constexpr uint8_t kDimmerOpacity = 217;  // 216.75 of 255
  // Card positions: out of sight, presented and leaving.
  static constexpr float kPlayerHiddenX = 1240, kEnemyHiddenX = -600;
  static constexpr float kPlayerX = 640, kPlayerY = 449, kEnemyX = 0, kEnemyY = 689;
  static constexpr float kPlayerLeaveY = 149, kEnemyLeaveY = 889;
  static constexpr float kSlideInSeconds = 0.3f, kVsDelaySeconds = 0.7f;
  static constexpr float kSlideOutSeconds = 0.15f, kHideDelaySeconds = 0.5f;

  explicit MatchingLayer(const mvc::ViewArgs& args = nullptr);
  ~MatchingLayer() override;
  const char* getClassName() const override { return "MatchingLayer"; }

  void startMatching();
  void stopSearch();
  // The presentation, with the opponent record of the opening reply.
  void didSearchSuccess(const json& enemy);
  void showVsAction();

  // Fills a card (node_1 the player's, node_2 the opponent's) from a record or with nothing.
  void resetData(engine::Node& card, const json& record);

  bool isSearching() const { return searching_; }
  std::optional<int> getSearchSoundHandle() const { return searchSound_; }
  engine::Node* getCard(int index) const;
  engine::Node* getVsNode() const { return vsNode_.get(); }
  engine::Node* getLayout() const { return layout_.get(); }
  engine::LayerColor* getDimmer() const { return dimmer_; }
  const std::string& getSearchLabelText() const;

  void onExitTransitionDidStart() override;

 protected:
  void registerMessages() override;

 private:
  void onVsEvent();
  void stopSearchSound();

  std::shared_ptr<engine::Node> layout_;
  engine::LayerColor* dimmer_ = nullptr;
  engine::Node* cards_[2] = {nullptr, nullptr};
  engine::ui::Text* searchLabel_ = nullptr;
  std::shared_ptr<engine::Node> vsNode_;
  std::shared_ptr<engine::Timeline> vsTimeline_;
  std::optional<int> searchSound_;
  int dotIndex_ = 0;
  bool searching_ = false;
};

}  // namespace app::views

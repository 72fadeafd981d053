#pragma once
// The guide's text views. GuideNode is a small step's bubble: the step's text on a cream board
// with a five-second count-down in its corner (or, through setGuideData, a board above or below
// its origin without one). MainGuideNode is the home guide's dialog: the step's text typed out
// character by character beside a large pet picture or pet cards, with a skip button.
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "src/app/packages/mvc/NodeBase.h"

namespace engine {
class Label;
}
namespace app::uikit {
class RichLabel;
}

namespace app::views {

class GuideNode : public mvc::NodeBase {
 public:
  static constexpr float kDefaultWidth = 420;
  static constexpr const char* kBackground = "#alert_bg_block_scale_1.png";
  static constexpr int kCountDown = 5;

  // {guideId (optional), owner (1: the data board above the origin)}
  explicit GuideNode(const nlohmann::ordered_json& args = nullptr);
  const char* getClassName() const override { return "GuideNode"; }

  void setGuideData(const nlohmann::ordered_json& row);
  void setGuideId(std::int64_t id);
  void setSkipNode(engine::Node* node) { skipNode_ = node; }
  engine::Node* getSkipNode() const { return skipNode_; }

  engine::Label* getCountDownLabel() const { return countDown_.get(); }
  engine::Node* getHolder() const { return holder_.get(); }

 private:
  void buildBubble(const nlohmann::ordered_json& row);

  int owner_ = 0;
  int remaining_ = kCountDown;
  std::shared_ptr<engine::Label> countDown_;
  std::shared_ptr<engine::Node> holder_;
  std::shared_ptr<engine::Label> holderText_;
  std::shared_ptr<engine::Node> holderBg_;
  engine::Node* skipNode_ = nullptr;
};

class MainGuideNode : public mvc::NodeBase {
 public:
  static constexpr const char* kLayout = "ccs/app/public/node_guide_dialog";
  static constexpr const char* kCardLayout = "ccs/app/public/node_pet_card";
  static constexpr const char* kSheet = "texture/pet_2.plist";
  static constexpr float kNaturalEndDelay = 1;
  // Skipped: true; ran to its end: nothing.
  using Callback = std::function<void(std::optional<bool> skipped)>;

  // {guideLine, type, guideId (optional)}
  explicit MainGuideNode(const nlohmann::ordered_json& args = nullptr);
  const char* getClassName() const override { return "MainGuideNode"; }

  void setContent(std::int64_t guideId, Callback callback = {});
  void skipOnClicked();
  void stopGuide();
  void setSkipNode(engine::Node* node) { skipNode_ = node; }
  engine::Node* getSkipNode() const { return skipNode_; }

  bool isContentShowing() const { return showing_; }
  uikit::RichLabel* getContentLabel() const { return content_.get(); }
  engine::Node* getLayout() const { return layout_.get(); }
  engine::Node* getCardHolder() const { return cardHolder_; }

 private:
  void textEnded(bool skipped);
  void addPetCards(const nlohmann::ordered_json& row);

  int guideLine_ = 1;
  int type_ = 0;
  bool showing_ = false;
  Callback callback_;
  std::shared_ptr<engine::Node> layout_;
  std::shared_ptr<uikit::RichLabel> content_;
  engine::Node* cardHolder_ = nullptr;
  engine::Node* skipNode_ = nullptr;
};

// The sprite frame of a pet picture (type, picture id).
std::string getPetIcon(std::int64_t type, std::int64_t picId);

}  // namespace app::views

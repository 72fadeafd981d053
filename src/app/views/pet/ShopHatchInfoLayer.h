#pragma once
// The hatching information of an egg in the shop: a bubble above the tapped egg with its level
// and its hatching time. A tap or the back key closes it.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertLayerBase.h"

namespace engine {
class Label;
}

namespace app::views::pet {

class ShopHatchInfoLayer : public AlertLayerBase {
 public:
  using Value = nlohmann::ordered_json;
  static constexpr engine::Size kBubbleSize{280, 120};
  // Between the egg's top edge and the bubble.
  static constexpr float kGap = 8;

  // `args`: {data = the egg row}.
  explicit ShopHatchInfoLayer(const Value& args = nullptr);
  const char* getClassName() const override { return "ShopHatchInfoLayer"; }

  // The tapped egg on the screen: the bubble stands above it, kept on the screen.
  void setItemCellRect(const engine::Rect& rect);

  engine::Node* getBubble() const { return bubble_.get(); }
  std::string getLevelText() const;
  std::string getTimeText() const;

 private:
  std::shared_ptr<engine::Node> bubble_;
  std::shared_ptr<engine::Label> level_;
  std::shared_ptr<engine::Label> time_;
};

}  // namespace app::views::pet

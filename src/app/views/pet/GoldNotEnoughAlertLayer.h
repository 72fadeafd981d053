#pragma once
// Shown when the player lacks gold in the pet economy: three ways of getting gold (exchanging
// diamonds, the plunder challenge from top pet level 8, the tower trial of 15 stages from level
// 10), each with its status line.
#include <cstdint>
#include <string>

#include "src/app/views/pet/PetAlertLayer.h"


namespace app::views::pet {

inline constexpr const char* kGoldNotEnoughLayout = "ccs/app/alert/layer_gold_notenough";

struct GoldShortageLines {
  std::string exchange, plunder, tower;
};
// The three status lines (rich-label markup) for the top pet level, the plunder count, the
// passed tower stages and whether the tower can be reset.
GoldShortageLines goldShortageLines(std::int64_t top, std::int64_t plunder, std::int64_t passed, bool resettable);

// What the dialog asks of the scene controller; true: the dialog closes.
class GoldShortageDelegate {
 public:
  virtual ~GoldShortageDelegate() = default;
  virtual bool alertDidClickedPlunder(AlertLayerBase& alert) = 0;
  virtual bool alertDidClickedTower(AlertLayerBase& alert) = 0;
};
// What the dialog asks of the alert stack.
class GoldExchangeOpener {
 public:
  virtual ~GoldExchangeOpener() = default;
  virtual void showGoldExchange() = 0;
};

class GoldNotEnoughAlertLayer : public PetAlertLayer {
 public:
  GoldNotEnoughAlertLayer();
  explicit GoldNotEnoughAlertLayer(const Value&) : GoldNotEnoughAlertLayer() {}
  const char* getClassName() const override { return "GoldNotEnoughAlertLayer"; }

  void reloadView();
  void close() override { closeThroughTarget(); }
  const GoldShortageLines& getLines() const { return lines_; }

 protected:
  void registerMessages() override;

 private:
  GoldShortageLines lines_;
  engine::Node* exchange_ = nullptr;
  engine::Node* plunder_ = nullptr;
  engine::Node* tower_ = nullptr;
};

}  // namespace app::views::pet

#include "src/app/views/table/RummyTableHalf.h"

#include <memory>

#include "src/app/views/table/RummyTableLayer.h"
#include "src/app/views/table/TableMainLayer.h"

namespace app::views {
namespace {

// Above the frame's layout, below nothing of its own: the card table covers the chess board
// while it is shown and takes the touches there itself.
constexpr int kRummyZOrder = 50;

class RummyTableHalf : public TableRummyHalf {
 public:
  explicit RummyTableHalf(TableMainLayer& frame) {
    layer_ = mvc::LayerBase::create<RummyTableLayer>(false);
    layer_->setVisible(false);
    frame.addChild(layer_, kRummyZOrder);
  }

  void handleFinishConfirm(const Value& e) override { layer_->handleFinishConfirm(e); }
  void handleGameAction(const Value& e) override { layer_->handleGameAction(e); }
  void handleStartGame(const Value& e) override {
    layer_->setVisible(true);
    layer_->handleStartGame(e);
  }
  void handleConfirmFirst(const Value& e) override { layer_->handleConfirmFirst(e); }
  void handleBackGame(const Value& e) override { layer_->handleBackGame(e); }
  void handleResponseCompleteMatch(const Value& e) override { layer_->handleResponseCompleteMatch(e); }
  void stopAllHandlers() override { layer_->stopAllHandlers(); }

 private:
  std::shared_ptr<RummyTableLayer> layer_;
};

}  // namespace

void installRummyTableHalf() {
  tableRummyHalfMaker() = [](TableMainLayer& frame) -> std::unique_ptr<TableRummyHalf> {
    return std::make_unique<RummyTableHalf>(frame);
  };
}

}  // namespace app::views

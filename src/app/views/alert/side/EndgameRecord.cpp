/*
 * Holds the one endgame record that the dialogs reach through endgameRecord(), with an empty
 * record as the stand-by that reports no levels and ignores results.
 */
#include "src/app/views/alert/side/EndgameRecord.h"

#include "src/app/utils/ServiceSlot.h"

namespace app::views::side {
namespace {

class NoLevels final : public EndgameRecord {
 public:
  // An empty array, not null, so callers can loop over it without a check.
  Value getFinalPhases() override { return Value::array(); }
  int getLastPassedId() override { return 0; }
  int getFirstUnGotRwId() override { return 0; }
  void passFinalPhase(int, int) override {}
  void settleGame(int, int) override {}
};

ServiceSlot<EndgameRecord, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<EndgameRecord, WhenMissing::FirstUse> s("endgame record", []() -> std::unique_ptr<EndgameRecord> {
    return std::make_unique<NoLevels>();
  });
  return s;
}

}  // namespace

EndgameRecord& endgameRecord() { return slot().get(); }
void installService(EndgameRecord* record) { slot().install(record); }
// Ownership moves in here, whereas installService takes a plain pointer.
void replaceService(std::unique_ptr<EndgameRecord> record) { slot().replace(std::move(record)); }

}  // namespace app::views::side

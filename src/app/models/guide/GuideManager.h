#pragma once
// The steps of the game's guides (server table "GuideConfig"), the hint texts ("TipsConfig")
// and the player's progress. Progress is one map in the pet manager's save table; the readers
// of the user store's progress read that map too, so a step saved one by one is seen by all.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/app/models/ManagerBase.h"

namespace app {

struct GuideServices {
  using Value = nlohmann::ordered_json;
  // A server table by name, or null.
  std::function<const Value*(std::string_view name)> configs;
  // The pet manager's value store.
  std::function<Value(std::string_view key, const Value& fallback)> petValue;
  std::function<void(std::string_view key, const Value& value)> setPetValue;
  // The user store.
  std::function<Value(std::string_view key, const Value& fallback)> userValue;
  std::function<bool()> isOpen;  // the guide's online switch
  std::function<void(std::int64_t id, int state, const Value& extra)> stLEGameGuide;
  std::function<double()> storage;  // the pet manager's
  std::function<double()> gold;
};

class GuideManager : public ManagerBase {
 public:
  using Value = nlohmann::ordered_json;
  static constexpr std::string_view kGuideProgress = "guideProgress";
  static constexpr std::string_view kIsGuideFinish = "isGuideFinish";
  static constexpr std::string_view kIsAllGuideFinish = "isAllGuideFinish";

  explicit GuideManager(GuideServices services = {});

  std::string msgTargetName() const override { return "GuideManager"; }
  void init() override;
  void initConfig() override;

  const Value& getGuideConfig();
  std::optional<std::int64_t> getMainlineGuideLastStep();
  const Value* getConfigGuideStepById(std::int64_t id) const;
  // "提示：" and one random tip; empty when there are no tips.
  std::string getOneTips(const Value& category = nullptr) const;
  bool isOpen() const { return services_.isOpen(); }
  bool isMainlineGuideFinish() const;
  void setMainlineGuideFinish();
  void handleSkipMainlineGuide(const Value& = nullptr) { setMainlineGuideFinish(); }
  void setAllGuideComplete();
  Value getGuideProgress() const;
  Value isDoneGuideStep(std::int64_t id) const;
  void saveGuideStepState(std::int64_t line, std::int64_t id, bool state);
  bool isValidCurGuideStep(std::int64_t line, std::optional<std::int64_t> id);

  const std::map<std::int64_t, std::int64_t>& lineTotals() const { return guideLinesTotal_; }
  const std::map<std::int64_t, std::int64_t>& lineStarts() const { return guideLinesStartIndex_; }

 private:
  GuideServices services_;
  Value guideConfig_ = Value::array();
  Value tipsConfig_ = Value::array();
  std::map<std::int64_t, std::int64_t> guideLinesTotal_;
  std::map<std::int64_t, std::int64_t> guideLinesStartIndex_;
  std::optional<std::int64_t> mainlineGuideLastStep_;
};

// The registry's guide manager, made and initialised on first use.
GuideManager& getGuideManager();

}  // namespace app

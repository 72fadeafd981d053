#pragma once
// The daily sign-in wheel, spun once a day after a rewarded video for the amount of the sector
// the server picks, and the seven-day sign-in activity, which pays a fixed amount at each count
// of sign-in days after a video too. The manager knows the wheel rows and sector angles of the
// player's group, today's draw, the seven-day levels reached and claimed, the activity's end,
// and the lobby's red point and bubble; the ad manager's award table sends its two requests.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "src/app/models/user/PlayerManagerBase.h"

namespace app {

struct SignServices : PlayerServices {
  // The activity's length in seconds from registration (the red-packet manager's reading).
  std::function<std::int64_t()> signInsideTime;
  // Lists a claimed seven-day level in the player record, unless it is listed.
  std::function<void(std::int64_t total)> addSignActRec;
};

class SignManager : public PlayerManagerBase {
 public:
  static constexpr std::string_view kTodayDrawed = "kTodayDrawed";
  static constexpr std::string_view kLastDrawAngle = "kLastDrawAngle";
  static constexpr std::string_view kSignInfo = "kSignInfo";
  static constexpr std::string_view kResponseDraw = "responseGetSignDrawAward";
  static constexpr std::string_view kResponseActivity = "responseRecSignActReward";
  static constexpr int kCodeSignedToday = 510;
  static constexpr int kActivityDays = 7;

  explicit SignManager(SignServices services = {});
  ~SignManager() override;

  std::string msgTargetName() const override { return "SignManager"; }

  void init() override;
  void initConfig() override;
  void clear() override;
  // Only empties the list of publishers.
  void initPublishListener() override { publisherArr_.clear(); }

  // The sector's angle in degrees by index 1..10; 0 for another index.
  static int sectorAngle(std::int64_t index);

  // The wheel rows of the player's group in table order, each with its `angle`.
  const std::vector<Value>& getSignDrawConfigs();
  // The seven-day rows of the player's group by `total`, each with its `status`.
  const std::vector<Value>& getSignActRwDatas();
  void updSignActDatas();
  std::int64_t getSignActEndTime();
  bool isSignActRunning();
  std::int64_t getSignCount() const;
  std::optional<std::string> getSignBubble();
  int getSignUnreadNum();
  bool isTodayDrawed() const;

  bool requestGetSignDrawAward(std::string* reason = nullptr);
  bool requestRecSignActReward(std::int64_t total, std::string* reason = nullptr);

  bool getSignAlertShowed() const { return signAlertShowed_; }
  void setSignAlertShowed(bool shown) { signAlertShowed_ = shown; }
  void clearLocalData();

 private:
  void registerAwards();
  void forgetPlayer();

  SignServices extra_;
  std::vector<AdAwardRegistry::Registration> awards_;
  std::vector<Value> drawTable_;
  Value actTable_ = Value::array();
  std::optional<std::vector<Value>> drawConfigs_;
  std::optional<std::vector<Value>> actRwDatas_;
  std::optional<std::int64_t> actEndTime_;
  bool signAlertShowed_ = false;
};

// The registry's sign-in manager, made and initialised on first use.
SignManager& getSignManager();

}  // namespace app

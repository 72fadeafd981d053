#pragma once
// What the pet economy's dialogs and widgets read and ask outside themselves: the pet manager's
// values, the ad manager's video offers and the statistics. The running program's answers come
// from the managers; tests and the development pages put fixtures in front.
//
// Several of these have no operation of their own in the managers; each has a documented
// default below.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app::views::pet {

using Value = nlohmann::ordered_json;

// Ad positions of the pet dialogs; no table gives them. The items pop-up's position and the
// one its video offer is tested against are one value.
inline constexpr int kAdPosSign = 121;
inline constexpr int kAdPosSignRd = kAdPosSign;
inline constexpr int kAdPosNewPetRD = 122;
inline constexpr int kAdRdDpBox = 123;
inline constexpr int kAdPosEggStore = 120;  // the pet manager's
// The gold shortage dialog's own alert id (the alert table gives it none).
inline constexpr int kGoldNotEnoughAlertId = 62;

// Statistics events of the pet dialogs.
inline constexpr int kLEEggStoreAlertClicked = 128;
inline constexpr int kLENewPetHongzuanRecv = 154;

class PetViewSources {
 public:
  virtual ~PetViewSources() = default;

  virtual double getDiamond() const;
  virtual std::int64_t getTopPetLevel() const;
  virtual std::int64_t getMaxPetLevel() const;
  virtual std::int64_t getPassedTowerId() const;
  virtual std::int64_t getPlunderCount() const;
  virtual std::optional<std::string> getRdCfgTag() const;
  virtual Value getEggConfigs() const;
  virtual std::int64_t getFreeEggCount(std::int64_t level) const;
  // The egg row's "goldPrice" and "diamondPrice"; none without them.
  virtual std::optional<double> getGoldPrice(std::int64_t level) const;
  virtual std::optional<double> getDiamondPrice(std::int64_t level) const;
  virtual std::optional<Value> getPetConfig(std::int64_t level) const;
  virtual std::optional<Value> getPetRDRewardData(std::int64_t level) const;

  // Requests of the pet manager; false when nothing went out (no reply will come).
  // Both go through the pet manager's player server.
  virtual bool requestRecvMergePetRw(std::int64_t level, int times, int newPet);
  virtual bool requestGotRdDpBox(const Value& box);
  // The server copy of the pet state.
  virtual void requestUpload();
  // The attack of one battle step; the battle node does not use the answer. Nothing here.
  virtual void getAttackResult(const Value& mode, const Value& attacker, const Value& defender, int owner);

  // The ad manager's offer of a video at a position: true when it may be offered, with the
  // definition's "params" filled in (its "rate"). Offered at rate 2 whenever an ad manager runs.
  virtual bool checkAndSetParams(int position, Value& definition);
  // The video record of a position and kind ({remCount, coolEndTime}); none here.
  virtual std::optional<Value> getAdInfoData(int position, int kind);
  // A statistics event; its label is the parts joined by ";".
  virtual void statistic(int eventId, const std::vector<Value>& parts);
  // Whether the program runs on Android (a platform query; the desktop is not).
  virtual bool isAndroid() const { return false; }
};

PetViewSources& petViewSources();
// Tests and the development pages: a fixture in front of the managers (null puts them back).
void setPetViewSources(PetViewSources* sources);

// The file name (without folder and extension) of a pet's skeleton under "spines/": the one
// of its picture when it exists, else the common one every pet can wear.
std::string getSpineName(const Value& type, const Value& picId);

}  // namespace app::views::pet

/*
 * Answers the questions of the pet dialogs and widgets from the managers, or from a substitute
 * object. Callers go through petViewSources(), which picks the substitute if one is set and
 * otherwise a single shared default object. That default keeps no state of its own: each value is
 * read from a manager at the moment of the call. Rows that the pet manager hands out as pointers
 * are returned as copies, with an empty optional for a missing row.
 */
#include "src/app/views/pet/PetViewSources.h"

#include <cstdio>

#include "engine/platform/FileUtils.h"
#include "src/app/models/advertisement/AdManager.h"
#include "src/app/models/pet/PetManager.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/user/RedValues.h"

namespace app::views::pet {
namespace {

// Returns the static pointer by reference, so setPetViewSources can assign through it while
// petViewSources reads it.
PetViewSources*& override() {
  static PetViewSources* sources = nullptr;
  return sources;
}

std::optional<Value> copyOf(const Value* row) {
  if (!row) return std::nullopt;
  return *row;
}

// The number check comes before at() and get<double>(), which would throw on a missing field or a
// wrong type.
std::optional<double> priceOf(std::int64_t level, const char* field) {
  const Value* row = getPetManager().getEggConfig(level);
  if (!row || !red::hasNumber(*row, field)) return std::nullopt;
  return row->at(field).get<double>();
}

std::string labelText(const Value& part) {
  if (part.is_null()) return "nil";
  if (part.is_string()) return part.get<std::string>();
  if (part.is_boolean()) return part.get<bool>() ? "true" : "false";
  return part.dump();
}

}  // namespace

double PetViewSources::getDiamond() const { return getPetManager().getDiamond(); }
std::int64_t PetViewSources::getTopPetLevel() const { return getPetManager().getTopPetLevel(); }
std::int64_t PetViewSources::getMaxPetLevel() const { return getPetManager().getMaxPetLevel(); }
std::int64_t PetViewSources::getPassedTowerId() const { return getPetManager().getPassedTowerId(); }
std::int64_t PetViewSources::getPlunderCount() const { return getPetManager().getPlunderCount(); }
std::optional<std::string> PetViewSources::getRdCfgTag() const { return getPetManager().getRdCfgTag(); }
Value PetViewSources::getEggConfigs() const { return getPetManager().getEggConfigs(); }
std::int64_t PetViewSources::getFreeEggCount(std::int64_t level) const { return getPetManager().getFreeEggCount(level); }
std::optional<double> PetViewSources::getGoldPrice(std::int64_t level) const { return priceOf(level, "goldPrice"); }
std::optional<double> PetViewSources::getDiamondPrice(std::int64_t level) const { return priceOf(level, "diamondPrice"); }
std::optional<Value> PetViewSources::getPetConfig(std::int64_t level) const {
  return copyOf(getPetManager().getPetConfig(level));
}
std::optional<Value> PetViewSources::getPetRDRewardData(std::int64_t level) const {
  return copyOf(getPetManager().getPetRDRewardData(level));
}

bool PetViewSources::requestRecvMergePetRw(std::int64_t level, int times, int newPet) {
  return getPetManager().requestRecvMergePetRw(level, times, newPet);
}
void PetViewSources::requestUpload() { getPetManager().requestUpload(); }
bool PetViewSources::requestGotRdDpBox(const Value& box) { return getPetManager().requestGotRdDpBox(box); }
void PetViewSources::getAttackResult(const Value&, const Value&, const Value&, int) {}

// Fails only when no ad manager exists, and then leaves the definition untouched. Otherwise other
// entries of an existing "params" object survive and just "rate" is overwritten.
bool PetViewSources::checkAndSetParams(int, Value& definition) {
  if (!getAdManager()) return false;
  if (!definition["params"].is_object()) definition["params"] = Value::object();
  definition["params"]["rate"] = 2;
  return true;
}

std::optional<Value> PetViewSources::getAdInfoData(int, int) { return std::nullopt; }

// The separator goes before each part except the first, so the parts 3, null and true become
// "3;nil;true".
void PetViewSources::statistic(int eventId, const std::vector<Value>& parts) {
  std::string label;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) label += ';';
    label += labelText(parts[i]);
  }
  gKVSTMgr().addEvent(eventId, std::move(label));
}

PetViewSources& petViewSources() {
  static PetViewSources managers;
  return override() ? *override() : managers;
}

// The pointer is not owned: the object must outlive its use here or be reset with null first.
void setPetViewSources(PetViewSources* sources) { override() = sources; }

std::string getSpineName(const Value&, const Value& picId) {
  const std::int64_t id = red::intValue(picId, 1);
  char name[32];
  // Ids outside 0 to 999 become 1, which keeps the number at three digits: 7 gives "pet_007" and
  // 1200 gives "pet_001". A name whose .json file is absent falls back to "pet_001" as well.
  std::snprintf(name, sizeof name, "pet_%03lld", static_cast<long long>(id < 0 || id > 999 ? 1 : id));
  if (engine::FileUtils::getInstance().isFileExist(std::string("spines/") + name + ".json")) return name;
  return "pet_001";
}

}  // namespace app::views::pet

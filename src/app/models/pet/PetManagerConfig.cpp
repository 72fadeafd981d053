// The packaged tables of the pet economy, read once at start and indexed.
#include <cctype>
#include <cmath>

#include "src/app/ex/RandomEx.h"
#include "src/app/models/pet/PetManager.h"
#include "src/app/models/user/RedValues.h"

namespace app::pet {

using red::intOf;
using red::intValue;

namespace {

// A table that is absent, or whose root is not an array, comes back as an empty array, so callers
// can loop over the result without a test of their own.
Value rowsOf(const std::optional<Value>& table) { return table && table->is_array() ? *table : Value::array(); }

// The pointer leads into the index itself, and null means no such key. It must not be kept across
// a rebuild of that index, since the rows it points to are replaced then.
const Value* find(const Value& index, std::int64_t key) {
  auto it = index.find(std::to_string(key));
  return it == index.end() ? nullptr : &*it;
}

// Builds a lookup object whose keys are the decimal text of the field's number, so level 12 is
// found under "12". Rows that are no objects or lack a numeric field are left out. The rows are
// copied, so a later change to the index does not reach the source array. The highest value is
// raised but not reset here, so the caller has to set it to zero first.
Value byField(const Value& rows, std::string_view field, std::int64_t* highest = nullptr) {
  Value index = Value::object();
  for (const Value& row : rows) {
    if (!row.is_object() || !row.contains(field) || !row[std::string(field)].is_number()) continue;
    const std::int64_t key = intValue(row[std::string(field)], 0);
    // When two rows carry the same key, the later one replaces the earlier.
    index[std::to_string(key)] = row;
    if (highest && key > *highest) *highest = key;
  }
  return index;
}

// Anything but a finite number counts as 0, so that one bad coordinate cannot turn the whole path
// length into NaN.
double coord(const Value& row, const char* key) {
  auto it = row.find(key);
  if (it == row.end() || !it->is_number()) return 0;
  double v = it->get<double>();
  return std::isfinite(v) ? v : 0;
}

// Tags that choose a variant of the red-diamond and cash-out tables.
constexpr std::string_view kVariantTags[] = {"o", "p", "q", "r", "s", "b", "c", "d", "e"};

}  // namespace

// Rebuilds the tables from empty, so it can run again, but pointers handed out by the getters
// before are then void. The order matters in one place: the pet table has to be indexed before
// initRdConfigs runs, because the egg rows take their type from it.
void PetManager::initConfig() {
  auto read = [&](std::string_view name) { return rowsOf(s().readConfig(name)); };

  pointConfigs_ = Value::array();
  for (const Value& row : read("PointConfig"))
    if (row.is_object()) pointConfigs_.push_back(row);
  pathLength_ = 0;
  // Starts at the second point because each step measures back to the one before it. Non-object
  // rows were already dropped, so the neighbour is the previous usable row.
  for (std::size_t i = 1; i < pointConfigs_.size(); ++i) {
    const std::int64_t id = intOf(pointConfigs_[i], "id");
    // The id of the end point decides whether a segment counts. With consecutive ids, the step
    // from 6 to 7 is included and the step from 15 to 16 is not. A counted step from (0,0) to
    // (3,4) adds 5.
    if ((id >= 7 && id <= 15) || (id >= 22 && id <= 43)) {
      const double dx = coord(pointConfigs_[i], "x") - coord(pointConfigs_[i - 1], "x");
      const double dy = coord(pointConfigs_[i], "y") - coord(pointConfigs_[i - 1], "y");
      pathLength_ += std::sqrt(dx * dx + dy * dy);
    }
  }

  maxPetLevel_ = 0;
  petConfigList_ = Value::array();
  for (const Value& row : read("PetConfig")) {
    if (!row.is_object() || !row.contains("level") || !row["level"].is_number()) continue;
    Value r = row;
    // Replaces any picId of the packaged row. From level 100 on the picture is a random draw, so
    // storing it here keeps it the same until the next initConfig.
    r["picId"] = getPetPicId(intOf(row, "level"));
    if (auto sword = getPetSword(row)) r["sword"] = *sword;
    petConfigList_.push_back(r);
  }
  petConfigs_ = byField(petConfigList_, "level", &maxPetLevel_);

  // Zeroed before the calls below, since byField can merely raise a maximum and would otherwise
  // keep one from an earlier load.
  maxHatcheryLevel_ = maxStockmanLevel_ = maxFeederLevel_ = 0;
  hatcheryConfigs_ = byField(read("HatcheryConfig"), "level", &maxHatcheryLevel_);
  stockmanConfigs_ = byField(read("StockmanConfig"), "level", &maxStockmanLevel_);
  feederConfigs_ = byField(read("FeederConfig"), "level", &maxFeederLevel_);
  skillConfigs_ = Value::array();
  for (const Value& row : read("SkillConfig"))
    if (row.is_object()) skillConfigs_.push_back(row);
  skillById_ = byField(skillConfigs_, "id");
  plunderRw_ = byField(read("PlunderRwConfig"), "level");
  introduction_ = byField(read("Introduction"), "level");
  trialConfig_ = byField(read("TrialConfig"), "id");
  trialReward_ = byField(read("TrialReward"), "level");
  buffConfigs_ = read("BuffConfig");
  buffById_ = byField(buffConfigs_, "id");
  guidePetConfigs_ = read("GuidePetConfig");
  guidePetByPic_ = byField(guidePetConfigs_, "picId");
  goldExchange_ = byField(read("GoldExchangeConfig"), "level");

  areas_.clear();
  for (const Value& row : read("AreaConfig")) {
    if (!row.is_object() || !row.contains("province") || !row["province"].is_string()) continue;
    const std::string name = row["province"].get<std::string>();
    // Provinces keep the order of their first appearance, and rows of the same province need not
    // stand together.
    auto it = std::find_if(areas_.begin(), areas_.end(), [&](const Province& p) { return p.name == name; });
    if (it == areas_.end()) {
      Province p{name, std::nullopt, {}};
      // The weight comes from the first row of a province. A weight on a later row is ignored, and
      // without a number in the first row it stays empty.
      if (row.contains("weight") && row["weight"].is_number()) p.weight = intValue(row["weight"], 0);
      areas_.push_back(std::move(p));
      // The search left the iterator at the end and push_back may move the storage, so it is taken
      // again to point at the new province.
      it = std::prev(areas_.end());
    }
    if (row.contains("city") && row["city"].is_string()) it->cities.push_back(row["city"].get<std::string>());
  }

  goldRelieve_ = byField(read("GoldRelieveConfig"), "level");
  auto rules = s().readConfig("RuleConfig");
  ruleConfigs_ = rules ? *rules : Value();
  initRdConfigs();
  investConfigs_ = Value::array();
  for (const Value& row : read("FoundationConfig"))
    if (row.is_object()) {
      Value r = row;
      r["status"] = -1;
      investConfigs_.push_back(r);
    }

  mergeRewardLimits_.reset();
  dropTimeLimits_.reset();
  henuaHourRows_ = Value::array();
  const Value params = read("ParamsConfig");
  // All three parameter rows must be there. With fewer, both limits stay unset and there are no
  // hour rows.
  if (params.size() > 2) {
    // Gives exactly two values, with null in the place of a missing one, so readers can index 0
    // and 1 without checking the size.
    auto limits = [&](std::size_t i) {
      std::vector<Value> out;
      const Value& p = params[i].is_object() ? params[i].value("params", Value::array()) : Value::array();
      out.push_back(p.is_array() && p.size() > 0 ? p[0] : Value());
      out.push_back(p.is_array() && p.size() > 1 ? p[1] : Value());
      return out;
    };
    mergeRewardLimits_ = limits(0);
    dropTimeLimits_ = limits(1);
    if (params[2].is_object() && params[2].contains("params") && params[2]["params"].is_array())
      henuaHourRows_ = params[2]["params"];
  }

  lhBox_ = Value::object();
  if (auto box = s().readConfig("LHBoxConfig"); box && box->is_object()) lhBox_ = *box;
  dpRate_ = Value::object();
  for (const Value& row : read("DPRateConfig"))
    if (row.is_object() && row.contains("count") && row.contains("rate") && row["rate"].is_number())
      dpRate_[std::to_string(intOf(row, "count"))] = row["rate"];
  dpBoxConfigs_ = read("DPBoxConfig");
}

// Also called alone when the tag changes. A known tag is added in upper case, so "o" reads
// PetRDRwConfigO and CashoutConfigO; with no tag or an unknown one the plain names are read. The
// egg table has no variants.
void PetManager::initRdConfigs() {
  std::string suffix;
  if (rdCfgTag_)
    for (std::string_view tag : kVariantTags)
      if (*rdCfgTag_ == tag) suffix = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(tag[0]))));
  petRdRw_ = byField(rowsOf(s().readConfig("PetRDRwConfig" + suffix)), "level");
  txConfigs_ = Value::array();
  for (const Value& row : rowsOf(s().readConfig("CashoutConfig" + suffix))) {
    if (!row.is_object()) continue;
    Value r = row;
    // Each rebuild starts the rows with this at 0, so a value set on them earlier is lost.
    r["coolEndTime"] = 0;
    if (row.contains("rd") && row["rd"].is_number() && row["rd"].get<double>() > 0) r["fixed"] = true;
    txConfigs_.push_back(r);
  }
  txById_ = byField(txConfigs_, "id");
  eggConfigs_ = Value::array();
  for (const Value& row : rowsOf(s().readConfig("EggsConfig"))) {
    if (!row.is_object() || !row.contains("level")) continue;
    Value r = row;
    const std::int64_t level = intOf(row, "level");
    const Value* pet = getPetConfig(level);
    // An egg takes the type of the pet of the same level, or null when that level has no pet row.
    r["type"] = pet ? pet->value("type", Value()) : Value();
    r["picId"] = getPetPicId(level);
    eggConfigs_.push_back(r);
  }
  eggByLevel_ = byField(eggConfigs_, "level");
}

// The reward, cash-out and egg tables are rebuilt, so rows obtained from their getters before this
// call must be looked up again. The pet table stays as it is.
void PetManager::setRdCfgTag(std::optional<std::string> tag) {
  rdCfgTag_ = std::move(tag);
  initRdConfigs();
  s().resetSignConfigs(rdCfgTag_.value_or(""));
}

const Value* PetManager::getPetConfig(std::int64_t level) const { return find(petConfigs_, level); }
// Writable access to the indexed copy. A change made through it is not seen in petConfigList_ and
// is lost at the next initConfig.
Value* PetManager::petConfigRow(std::int64_t level) {
  auto it = petConfigs_.find(std::to_string(level));
  return it == petConfigs_.end() ? nullptr : &*it;
}
const Value* PetManager::getEggConfig(std::int64_t level) const { return find(eggByLevel_, level); }
const Value* PetManager::getHatcheryConfig(std::int64_t level) const { return find(hatcheryConfigs_, level); }
const Value* PetManager::getStockmanConfig(std::int64_t level) const { return find(stockmanConfigs_, level); }
const Value* PetManager::getFeederConfig(std::int64_t level) const { return find(feederConfigs_, level); }
const Value* PetManager::getSkillConfig(std::int64_t id) const { return find(skillById_, id); }
const Value* PetManager::getPlunderRwCfg(std::int64_t level) const { return find(plunderRw_, level); }
const Value* PetManager::getShenshouConfig(std::int64_t picId) const { return find(guidePetByPic_, picId); }
const Value* PetManager::getGoldExchangeConfig(std::int64_t level) const { return find(goldExchange_, level); }
// Depends on the current topLevel_, so the answer can change as the player advances.
const Value* PetManager::getGoldRelieveConfig() const { return find(goldRelieve_, topLevel_); }
const Value* PetManager::getTXConfig(std::int64_t id) const { return find(txById_, id); }
const Value* PetManager::getPetRDRewardData(std::int64_t level) const { return find(petRdRw_, level); }
const Value* PetManager::getLHBoxData(std::int64_t type) const {
  auto it = lhBox_.find(std::to_string(type));
  return it == lhBox_.end() ? nullptr : &*it;
}

std::optional<double> PetManager::getDPRate(std::int64_t count) const {
  auto it = dpRate_.find(std::to_string(count));
  if (it == dpRate_.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

// The tens and units decide the group: 110 gives 1, 210 gives 2, while 111 and 219 both give 3.
// Ids outside these ranges give 0.
int PetManager::skillGroup(std::int64_t id) {
  if (id >= 100 && id <= 110) return 1;
  if (id >= 200 && id <= 210) return 2;
  if ((id >= 111 && id <= 119) || (id >= 211 && id <= 219)) return 3;
  return 0;
}

std::optional<Value> PetManager::getPetSword(const Value& row) const {
  // The row's own sword value; nothing of the economy reads it.
  if (row.is_object() && row.contains("sword")) return row["sword"];
  return std::nullopt;
}

// Levels 51 to 99 reuse the pictures 2 to 50, so 51 gives 2 and 99 gives 50. From 100 on each call
// draws anew, so callers that need a stable picture have to store the result.
std::int64_t PetManager::getPetPicId(std::int64_t level) const {
  if (level >= 100) return ex::randomInt(901, 906);
  if (level >= 51) return level - 49;
  return level;
}

// Picks the hour once and keeps it. A stored 0 counts as not picked, so the search is repeated on
// the next call, when topLevel_ may have come into a row's range.
std::optional<std::int64_t> PetManager::getHenuaRwHour() {
  if (henuaRwHour_ && *henuaRwHour_ != 0) return henuaRwHour_;
  for (const Value& row : henuaHourRows_) {
    if (!row.is_object() || !row.contains("level") || !row["level"].is_array() || row["level"].size() < 2) continue;
    // Both bounds are inclusive. The fallback of -1 for the upper one makes a row without a usable
    // limit match no level from 0 up.
    const std::int64_t lo = intValue(row["level"][0], 0), hi = intValue(row["level"][1], -1);
    if (topLevel_ < lo || topLevel_ > hi) continue;
    const Value* weights = row.contains("weights") ? &row["weights"] : nullptr;
    henuaRwHour_ = ex::getRandomWithWeightMap(weights);
    return henuaRwHour_;
  }
  henuaRwHour_ = 0;
  return henuaRwHour_;
}

}  // namespace app::pet

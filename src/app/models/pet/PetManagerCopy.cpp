// The player server's copy of the pet state: uploaded when a new top pet comes up, restored from
// a downloaded copy (the player installed the game again), and pulled for what only the server
// holds (plunder mails, the fund, the diamond total, box and draw, totals, the ID number).
#include <algorithm>
#include <set>

#include "engine/scene/Director.h"
#include "src/app/ex/RandomEx.h"
#include "src/app/models/pet/PetManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/GameState.h"

namespace app::pet {

using red::hasNumber;
using red::intOf;
using fields::fieldOf;
using red::intValue;

namespace {

// Missing, non-numeric, infinite and negative amounts all become 0, so a damaged copy cannot put
// such a value into the save table.
double amountOf(const Value& table, std::string_view key) {
  if (!hasNumber(table, key)) return 0;
  const double v = table.find(key)->get<double>();
  return std::isfinite(v) && v >= 0 ? v : 0;
}

// Far above any field's count; keeps the boxes' ids, numbered on from the highest, in range.
constexpr std::int64_t kHighestPetId = 1000000000;

std::vector<std::string> splitWords(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  // The bound includes the size itself: after a trailing comma start equals it, substr gives an
  // empty piece and the loop ends. The text "a,,b," yields a and b.
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::string word = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!word.empty()) words.push_back(word);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return words;
}

}  // namespace

// ---- upload ----

Value PetManager::getUploadData() const {
  // Uses the nesting that didDownloadComplete reads back, for example the level under "feeder" and
  // the gold under "total".
  Value body = {{"player", {{"level", topLevel_}}},
                {"feeder", {{"level", getFeederLevel()}}},
                {"stockman", {{"level", getStockmanLevel()}}},
                {"hatchery", {{"level", getHatcheryLevel()}}},
                {"total", {{"gold", gold_}, {"trial", trial_}, {"storage", storage_}}}};
  // Pets in state 3, the state boxOf gives to boxes, are left out. When nothing else remains the
  // key itself is omitted, not sent as an empty list.
  Value pets = Value::array();
  for (const Value& pet : pets_)
    if (intOf(pet, "state", 0) != 3)
      pets.push_back({{"id", fieldOf(pet, "id")}, {"level", fieldOf(pet, "level")},
                      {"property", fieldOf(pet, "property")}, {"picId", fieldOf(pet, "picId")}});
  if (!pets.empty()) body["pets"] = pets;
  // Egg purchases reach back 20 levels from the top pet: at top level 35 those from 15 up are
  // sent, at 10 all from 1 up. An entry without a level counts as 0 and falls out.
  const std::int64_t lowest = std::max<std::int64_t>(1, topLevel_ - 20);
  Value boughts = Value::array();
  const Value saved = getValueForKey("eggboughts", Value::array());
  if (saved.is_array())
    for (const Value& bought : saved)
      if (bought.is_object() && intOf(bought, "level", 0) >= lowest) boughts.push_back(bought);
  if (!boughts.empty()) body["boughts"] = boughts;
  return body;
}

// The return value tells whether the request was sent; whether the server took the copy is known
// later, in responseUpload.
bool PetManager::requestUpload() {
  return sendPlayer("updateData", getUploadData(), [this](const PetReply& r) { responseUpload(r); });
}

void PetManager::responseUpload(const PetReply& reply) {
  // The time is written on success alone, while the message below goes out for every code.
  if (reply.code == 200) setValueForKey("uploadsuccesstp", nowSeconds());
  sendMsg("responseUpload", Value{{"data", reply.data}, {"code", reply.code}});
}

// ---- restore ----

Value PetManager::boxOf(std::int64_t level, std::int64_t id, std::int64_t seat, std::int64_t quality) const {
  Value box = createPetData(level, id, seat);
  // Overrides what createPetData set, and is what keeps the box out of the next upload.
  box["state"] = 3;
  box["quality"] = quality;
  box["blood"] = 2;
  return box;
}

// Returns false before touching anything when the copy is no table. Otherwise the current save
// values are overwritten, with defaults for missing parts, and then the save is scheduled and
// initData runs on the finished table.
bool PetManager::didDownloadComplete(const Value& copy) {
  if (!copy.is_object()) {
    printInfo("pet: the downloaded copy is no table; nothing restored");
    return false;
  }
  s().setAllGuideComplete();

  // Straight into the save table: a restore is not one of the player's own changes.
  table_["kIsOldPlayer"] = 1;
  const Value& boughts = fieldOf(copy, "boughts");
  table_["eggboughts"] = boughts.is_array() ? boughts : Value::array();
  const Value& total = fieldOf(copy, "total");
  table_["kGold"] = amountOf(total, "gold");
  table_["kStorage"] = amountOf(total, "storage");
  table_["kTrial"] = amountOf(total, "trial");
  for (const auto& [part, key] : {std::pair{"feeder", "feederlevel"}, {"stockman", "stockmanlevel"}, {"hatchery", "hatcherylevel"}}) {
    const std::int64_t level = intOf(fieldOf(copy, part), "level", 0);
    table_[key] = level < 1 ? 1 : level;
  }

  // Levels outside the pet table are brought into it; a pet whose level has no row is dropped.
  auto petLevel = [&](const Value& v) -> std::optional<std::int64_t> {
    // With a highest level of 60, level 75 becomes 60 and -3 becomes 1. The inner max keeps the
    // upper bound from falling below the lower one when the pet table is empty, which std::clamp
    // does not allow.
    const std::int64_t level = std::clamp<std::int64_t>(intValue(v, 1), 1, std::max<std::int64_t>(1, maxPetLevel_));
    if (!getPetConfig(level)) return std::nullopt;
    return level;
  };
  Value pets = Value::array();
  std::set<std::int64_t> ids;
  // Starting at 1 means that with no pets restored the first box gets id 2.
  std::int64_t highest = 1;
  const Value& copied = fieldOf(copy, "pets");
  for (const Value& entry : copied.is_array() ? copied : Value::array()) {
    if (pets.size() >= static_cast<std::size_t>(kMaxPetCount)) break;
    if (!hasNumber(entry, "id")) continue;
    const std::int64_t id = intOf(entry, "id", 0);
    const auto level = petLevel(fieldOf(entry, "level"));
    // The insert stands last so that an entry refused for its id or level does not reserve the id.
    // Of two valid entries with the same id the first wins.
    if (id < 1 || id > kHighestPetId || !level || !ids.insert(id).second) {
      printInfo("pet: a restored pet is refused (id {})", id);
      continue;
    }
    // Seats follow the number of pets accepted so far, so refused entries leave no gap: ids 5, 5
    // and 9 end up as 5 on seat 1 and 9 on seat 2.
    Value pet = createPetData(*level, id, static_cast<std::int64_t>(pets.size()) + 1);
    const std::int64_t property = intOf(entry, "property", 0);
    // Any other property leaves the one createPetData gave.
    if (property >= 1 && property <= 3) pet["property"] = property;
    pets.push_back(pet);
    highest = std::max(highest, id);
  }

  // Boxes: of the player's level, numbered on from the highest id, on the next seats.
  const std::int64_t boxLevel = petLevel(fieldOf(fieldOf(copy, "player"), "level")).value_or(1);
  // Shares the pet list and the highest id with the code above, so numbering runs on over several
  // calls: after two pets with highest id 9, the first box has id 10 and seat 3. The limit on pets
  // also ends the loop for a huge count, and a negative count adds nothing.
  auto addBoxes = [&](std::int64_t count, std::int64_t quality, const Value* lucky) {
    for (std::int64_t i = 0; i < count && pets.size() < static_cast<std::size_t>(kMaxPetCount); ++i) {
      Value box = boxOf(boxLevel, ++highest, static_cast<std::int64_t>(pets.size()) + 1, quality);
      if (lucky) {
        box["boxName"] = fieldOf(*lucky, "boxName");
        const Value& words = fieldOf(*lucky, "luckWord");
        const auto list = words.is_string() ? splitWords(words.get<std::string>()) : std::vector<std::string>{};
        // Without this test the draw would run on an empty list. The draw is from 1, so it is
        // lowered by one to serve as an index.
        if (!list.empty())
          box["luckWord"] = list[static_cast<std::size_t>(ex::randomInt(1, static_cast<std::int64_t>(list.size())) - 1)];
      }
      pets.push_back(box);
    }
  };
  // Plain boxes go first, so when the limit is near it is the lucky ones that are left out.
  addBoxes(intOf(copy, "dwnBoxCount", 0), 0, nullptr);
  const Value& lucky = fieldOf(copy, "lhBoxs");
  for (const Value& entry : lucky.is_array() ? lucky : Value::array()) {
    const std::int64_t type = intOf(entry, "t", 0);
    // The type also serves as the quality. A type without a row in the box table gives a null
    // pointer, and those boxes get neither name nor word.
    addBoxes(intOf(entry, "c", 0), type, getLHBoxData(type));
  }

  table_["kDPedBoxCount"] = std::max<std::int64_t>(0, intOf(copy, "dwnBoxTl", 0));
  table_["mypetdatas"] = pets;
  scheduleSave();
  initData(false);
  return true;
}

// ---- pull ----

bool PetManager::requestPullData() {
  // Emptied at the request, not at the reply, so a failed pull leaves this list without its former
  // mails.
  mails_ = Value::array();
  return sendPlayer("pullData", Value::object(), [this](const PetReply& r) { responsePullData(r); });
}

// State changes only on code 200 with a table as data, but the closing message is sent in every
// case, so listeners have to check the code.
void PetManager::responsePullData(const PetReply& reply) {
  if (reply.code == 200 && reply.data.is_object()) {
    const Value& data = reply.data;
    plunderMails_ = Value::array();
    const Value& list = fieldOf(data, "plunderMsgList");
    for (const Value& entry : list.is_array() ? list : Value::array()) {
      if (!entry.is_object()) continue;
      Value mail = entry;
      // Every pulled mail starts again at status 0, and a copy goes into both lists before
      // setMailStatus runs.
      mail["status"] = 0;
      plunderMails_.push_back(mail);
      mails_.push_back(mail);
    }
    setMailStatus();
    if (fieldOf(data, "fund").is_object()) setHongzuanInvestData(data["fund"]);
    // This also settles a diamond change still pending, and may run the action it paid for.
    if (fieldOf(data, "total").is_object()) setTotalData(data["total"]);
    // Passed on even when the reply lacks the part, unlike the fund and the total, which are
    // skipped then.
    setRdBoxData(fieldOf(data, "rdBox"));
    setRdDrawData(fieldOf(data, "rdDraw"));
    s().setAdTotal(intOf(data, "adTl", 0));
    if (fieldOf(data, "sign").is_object()) s().setSignDay(intOf(data["sign"], "day", 0));
    loginDay_ = intOf(data, "loginDayTl", 0);
    setPlayerIDCard(fieldOf(data, "IDCard"));
    setVmcData(fieldOf(data, "vmcData"));
  }
  sendMsg("responsePullData", Value{{"data", reply.data}, {"code", reply.code}});
}

// The reply code is not passed along, so listeners see the data alone.
void PetManager::onPublishSurpassInfo(const PetReply& reply) {
  sendMsg("e_on_surpass_info", Value{{"data", reply.data}});
}

}  // namespace app::pet

/*
 * Keeps items and awards as JSON tables with typed access on top. An item copies the known fields,
 * fills in defaults, and works out picture names and type answers on the first request, holding
 * them from then on. An award stores its three raw lists and builds item records from each
 * whenever the raw list is set. Because held answers do not follow later table changes, an item's
 * id and type should be settled before they are asked for.
 */
#include "src/app/models/pet/PetData.h"

#include <array>
#include <cstdio>
#include <utility>

#include "src/app/models/user/RedValues.h"

namespace app::pet {

namespace {

// The item's fields with their defaults; a null default leaves the field absent.
const std::vector<std::pair<std::string_view, Value>>& itemFields() {
  // Also the list of accepted names: the constructor drops a property that is not here. The order
  // matters as well, because fields are inserted in it and ordered_json keeps insertion order.
  static const std::vector<std::pair<std::string_view, Value>> fields = {
      {"id", 0},           {"type", 0},           {"name", nullptr},         {"level", 0},
      {"qa", 0},           {"detail", nullptr},   {"enableSale", false},     {"enableHe", false},
      {"enableBatchHe", false}, {"enableEquip", false}, {"enableUse", false}, {"enableBatchUse", false},
      {"enableComposite", true}, {"price", 0},    {"hasLastDate", false},    {"count", 0},
      {"isGift", false},   {"isFirstGift", false}, {"ver", nullptr},         {"title", nullptr},
      {"termOfValidity", nullptr}, {"seq", nullptr}, {"vipLimit", 0},        {"isRebateGift", false},
      {"partId", nullptr}, {"partName", nullptr}, {"evaluation", nullptr},   {"buffInfo", nullptr},
      {"icon", nullptr},   {"middleIcon", nullptr}, {"smallIcon", nullptr},  {"signIcon", nullptr}};
  return fields;
}

// The format must contain exactly one %d; id 101 with kBigIconAFormat gives "item_big_a_101.png".
// The view is copied because snprintf needs a terminated string, and the id is narrowed to int to
// match %d. A result over 95 characters is cut off.
std::string formatId(std::string_view format, std::int64_t id) {
  const std::string pattern(format);
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, pattern.c_str(), static_cast<int>(id));
  return buffer;
}

}  // namespace

ItemData::ItemData(const Value& properties) : fields_(Value::object()) {
  for (const auto& [name, fallback] : itemFields()) {
    auto it = properties.is_object() ? properties.find(name) : properties.end();
    // A property that is present but null is stored as null and does not fall back to the default.
    if (properties.is_object() && it != properties.end()) fields_[std::string(name)] = *it;
    else if (!fallback.is_null()) fields_[std::string(name)] = fallback;
  }
  // A picture name given as text becomes the held name, so the getter returns it instead of
  // building one from the id. An empty text counts too and leads to no address. Max and coupon
  // pictures have no such property and come from the id.
  for (auto [field, held] : {std::pair{"icon", &icon_}, std::pair{"middleIcon", &middleIcon_},
                             std::pair{"smallIcon", &smallIcon_}, std::pair{"signIcon", &signIcon_}}) {
    auto it = fields_.find(field);
    if (it != fields_.end() && it->is_string()) *held = it->get<std::string>();
  }
}

// Returns a copy, with null for an absent field, so an absent field and a stored null look the
// same here.
Value ItemData::get(std::string_view field) const {
  auto it = fields_.find(field);
  return it == fields_.end() ? Value() : *it;
}

// Changes the table only: setting "icon" this way leaves an already held name in place, while
// setIcon replaces the held name and not the table.
void ItemData::set(std::string_view field, Value value) { fields_[std::string(field)] = std::move(value); }

std::int64_t ItemData::getId() const { return red::intOf(fields_, "id"); }
std::int64_t ItemData::getType() const { return red::intOf(fields_, "type"); }
std::int64_t ItemData::getCount() const { return red::intOf(fields_, "count"); }
std::int64_t ItemData::getQuality() const { return red::intOf(fields_, "qa"); }
std::string ItemData::getName() const {
  auto v = get("name");
  // A missing or non-text name reads as an empty string.
  return v.is_string() ? v.get<std::string>() : std::string();
}
bool ItemData::getHasLastDate() const {
  auto v = get("hasLastDate");
  // Only a real boolean counts; a stored number 1 reads as false.
  return v.is_boolean() && v.get<bool>();
}

// Absent fields are left out rather than written as null, and the result follows the order of
// names.
Value ItemData::getProperties(const std::vector<std::string>& names) const {
  Value out = Value::object();
  for (const auto& name : names)
    if (auto it = fields_.find(name); it != fields_.end()) out[name] = *it;
  return out;
}

Value ItemData::toTable() const { return Value{{"id", get("id")}, {"count", get("count")}}; }

// The name is fixed by the id at the first read, and a later id change does not alter it.
std::string ItemData::iconName(std::optional<std::string>& held, std::string_view format) {
  if (!held) held = formatId(format, getId());
  return *held;
}

std::string ItemData::getIcon() { return iconName(icon_, kBigIconAFormat); }
std::string ItemData::getMiddleIcon() { return iconName(middleIcon_, kMiddleIconBFormat); }
std::string ItemData::getSmallIcon() { return iconName(smallIcon_, kSmallIconAFormat); }
std::string ItemData::getMaxIcon() { return iconName(maxIcon_, kMaxIconBFormat); }
// Uses the big B format, where getIcon uses big A.
std::string ItemData::getSignIcon() { return iconName(signIcon_, kBigIconBFormat); }
std::string ItemData::getCouponIcon() { return iconName(couponIcon_, kBtnIconCouponFormat); }

std::optional<std::string> ItemData::iconUrl(const std::string& name) {
  if (name.empty()) return std::nullopt;
  // With a start of 0, rfind can match only at the beginning, so this is a prefix test.
  if (name.rfind("http", 0) == 0) return name;
  return "icon_img/" + name;
}

std::optional<std::string> ItemData::getIconUrl() { return iconUrl(getIcon()); }
std::optional<std::string> ItemData::getMiddleIconUrl() { return iconUrl(getMiddleIcon()); }
std::optional<std::string> ItemData::getSmallIconUrl() { return iconUrl(getSmallIcon()); }
std::optional<std::string> ItemData::getMaxIconUrl() { return iconUrl(getMaxIcon()); }
std::optional<std::string> ItemData::getSignIconUrl() { return iconUrl(getSignIcon()); }

bool ItemData::typeIs(std::optional<bool>& held, int code) {
  if (!held) held = getType() == code;
  return *held;
}

bool ItemData::isHongBao() { return typeIs(hongBao_, kTypeHongBao); }
bool ItemData::isHuafei() { return typeIs(huafei_, kTypeHuafei); }
bool ItemData::isCoupon() { return typeIs(coupon_, kTypeCoupon); }
bool ItemData::isHongBaoKa() { return typeIs(hongBaoKa_, kTypeHongBaoKa); }
bool ItemData::isReal() { return typeIs(real_, kTypeReal); }

// Uses the count passed in, not the stored one. The coupon test comes first, so a coupon shows its
// bare name even when it has a last date.
std::string ItemData::getNameWithCount(std::int64_t count) const {
  const std::string name = getName();
  const std::string n = std::to_string(count);
  if (getType() == kTypeCoupon) return name;
  // Currencies put the number in front, as in "50金币". Dated items read the count as days, and
  // other items end in "x3".
  for (std::string_view counted : {"金币", "钻石", "经验", "金豆"})
    if (name == counted) return n + name;
  if (getHasLastDate()) return name + n + "天";
  return name + "x" + n;
}

// ---- AwardData ----

namespace {
bool nonEmptyList(const Value& v) { return v.is_array() && !v.empty(); }
}  // namespace

// Entries that are not objects are skipped, so a list holding nothing else gives a present but
// empty result, unlike an empty list, which gives none.
std::optional<std::vector<ItemData>> AwardData::records(const Value& list) {
  if (!nonEmptyList(list)) return std::nullopt;
  std::vector<ItemData> out;
  for (const Value& entry : list)
    if (entry.is_object()) out.emplace_back(entry);
  return out;
}

std::unique_ptr<AwardData> AwardData::create(Value* properties) {
  if (!properties || !properties->is_object()) return nullptr;
  Value& p = *properties;
  // Returns a copy, so changes to its result would not reach the caller's table.
  auto listOf = [&](const char* key) { return p.contains(key) ? p[key] : Value(); };
  if (!nonEmptyList(listOf("items")) && !nonEmptyList(listOf("vipItems")) && !nonEmptyList(listOf("firstItems")))
    return nullptr;
  // Marks the entries in the table itself, and has to come before setFirstItems below, which
  // copies them into the award.
  if (nonEmptyList(listOf("firstItems")))
    for (Value& entry : p["firstItems"])
      if (entry.is_object()) entry["isFirstGift"] = true;
  // The constructor is private, which rules out make_unique.
  std::unique_ptr<AwardData> award(new AwardData());
  if (p.contains("id")) award->id_ = p["id"];
  award->setAward(listOf("items"));
  award->setVipAward(listOf("vipItems"));
  award->setFirstItems(listOf("firstItems"));
  return award;
}

std::int64_t AwardData::getId() const { return red::intValue(id_, 0); }

// Replaces the raw list and its records together. setItemDataArr changes the records alone, so
// getItems and toTable go on giving the raw list.
void AwardData::setAward(Value items) {
  items_ = std::move(items);
  itemArr_ = records(items_);
}
void AwardData::setVipAward(Value items) {
  vipItems_ = std::move(items);
  vipArr_ = records(vipItems_);
}
void AwardData::setFirstItems(Value items) {
  firstItems_ = std::move(items);
  firstArr_ = records(firstItems_);
}

// VIP records are not included. Two items and one first gift give three records, and an absent
// list adds nothing.
std::vector<ItemData> AwardData::getNormalItemDataArr() const {
  std::vector<ItemData> out;
  if (itemArr_) out = *itemArr_;
  if (firstArr_) out.insert(out.end(), firstArr_->begin(), firstArr_->end());
  return out;
}

// The id and the first items are not written, and a list that was absent comes out as null.
Value AwardData::toTable() const { return Value{{"items", items_}, {"vipItems", vipItems_}}; }

}  // namespace app::pet

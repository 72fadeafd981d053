#pragma once
// The records of the pet economy: an item of the catalogue with a count, and an award made of
// item lists. Both keep their fields as a table, so a record reads back exactly what it was
// made from, and fields without a default stay absent.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace app::pet {

using Value = nlohmann::ordered_json;

// Reward item ids of the pet economy's reward lists.
inline constexpr int kItemGold = 101;
inline constexpr int kItemDiamond = 201;
inline constexpr int kItemRedDiamond = 202;
inline constexpr int kItemTrial = 301;

// Picture name formats of an item id (ours; the artwork is named after them).
inline constexpr std::string_view kBigIconAFormat = "item_big_a_%d.png";
inline constexpr std::string_view kMiddleIconBFormat = "item_middle_b_%d.png";
inline constexpr std::string_view kSmallIconAFormat = "item_small_a_%d.png";
inline constexpr std::string_view kMaxIconBFormat = "item_max_b_%d.png";
inline constexpr std::string_view kBigIconBFormat = "item_big_b_%d.png";
inline constexpr std::string_view kBtnIconCouponFormat = "btn_icon_coupon_%d.png";

class ItemData {
 public:
  // Item type codes.
  static constexpr int kTypeHongBao = 4;
  static constexpr int kTypeHuafei = 73;
  static constexpr int kTypeCoupon = 74;
  static constexpr int kTypeHongBaoKa = 75;
  static constexpr int kTypeReal = 100;

  // Every field takes the property of its name, else its default.
  explicit ItemData(const Value& properties = Value::object());

  const Value& fields() const { return fields_; }
  Value get(std::string_view field) const;
  void set(std::string_view field, Value value);

  std::int64_t getId() const;
  std::int64_t getType() const;
  void setType(std::int64_t type) { set("type", type); }
  std::int64_t getCount() const;
  void setCount(std::int64_t count) { set("count", count); }
  std::string getName() const;
  std::int64_t getQuality() const;
  bool getHasLastDate() const;
  Value getProperties(const std::vector<std::string>& names) const;

  // {id, count}.
  Value toTable() const;

  // Picture names from the id (a name set before wins), computed on the first read.
  std::string getIcon();
  std::string getMiddleIcon();
  std::string getSmallIcon();
  std::string getMaxIcon();
  std::string getSignIcon();
  std::string getCouponIcon();
  void setIcon(std::string name) { icon_ = std::move(name); }
  void setMiddleIcon(std::string name) { middleIcon_ = std::move(name); }
  void setSmallIcon(std::string name) { smallIcon_ = std::move(name); }
  void setSignIcon(std::string name) { signIcon_ = std::move(name); }
  // Addresses: a name beginning with "http" as it is, another under "icon_img/"; none for "".
  std::optional<std::string> getIconUrl();
  std::optional<std::string> getMiddleIconUrl();
  std::optional<std::string> getSmallIconUrl();
  std::optional<std::string> getMaxIconUrl();
  std::optional<std::string> getSignIconUrl();
  static std::optional<std::string> iconUrl(const std::string& name);

  // Answered on the first call and held for the record's life.
  bool isHongBao();
  bool isHuafei();
  bool isCoupon();
  bool isHongBaoKa();
  bool isReal();

  std::string getNameWithCount(std::int64_t count) const;

 private:
  std::string iconName(std::optional<std::string>& held, std::string_view format);
  bool typeIs(std::optional<bool>& held, int code);

  Value fields_;
  std::optional<std::string> icon_, middleIcon_, smallIcon_, maxIcon_, signIcon_, couponIcon_;
  std::optional<bool> hongBao_, huafei_, coupon_, hongBaoKa_, real_;
};

class AwardData {
 public:
  // None for absent properties, or when items, vipItems and firstItems are all absent or empty.
  // Entries of firstItems are marked isFirstGift in the given table itself.
  static std::unique_ptr<AwardData> create(Value* properties);

  std::int64_t getId() const;
  const Value& getItems() const { return items_; }
  const Value& getVipItems() const { return vipItems_; }
  const Value& getFirstItems() const { return firstItems_; }
  void setAward(Value items);
  void setVipAward(Value items);
  void setFirstItems(Value items);

  // Absent (none) when the property list is absent or empty.
  const std::optional<std::vector<ItemData>>& getItemDataArr() const { return itemArr_; }
  const std::optional<std::vector<ItemData>>& getVipItemDataArr() const { return vipArr_; }
  const std::optional<std::vector<ItemData>>& getFirstItemDataArr() const { return firstArr_; }
  void setItemDataArr(std::optional<std::vector<ItemData>> list) { itemArr_ = std::move(list); }
  void setVipItemDataArr(std::optional<std::vector<ItemData>> list) { vipArr_ = std::move(list); }
  void setFirstItemDataArr(std::optional<std::vector<ItemData>> list) { firstArr_ = std::move(list); }

  // The item records with the first-gift records appended (a copy).
  std::vector<ItemData> getNormalItemDataArr() const;
  // Nothing sets the flags these answer from.
  bool hasHuafei() const { return false; }
  bool hasReal() const { return false; }

  Value toTable() const;
  std::string tostring() const { return "<AwardData>"; }

 private:
  AwardData() = default;
  static std::optional<std::vector<ItemData>> records(const Value& list);

  Value id_ = 0;
  Value items_, vipItems_, firstItems_;
  std::optional<std::vector<ItemData>> itemArr_, vipArr_, firstArr_;
};

}  // namespace app::pet

#pragma once
// Base of the game's data records. A record class declares its properties once, in a Schema
// (name and default); each property gets a field (camel name + "_"), a getter ("get" + Camel)
// and a setter ("set" + Camel), looked up by those names. Records are built from server rows
// (snake_case keys) and turned back into maps and JSON for the log.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

class DataBase {
 public:
  using Value = nlohmann::ordered_json;

  // The names derived from one property name.
  struct Names {
    std::string property;  // camel case
    std::string field;     // property + "_"
    std::string getter;    // "get" + Property
    std::string setter;    // "set" + Property
  };

  class Schema {
   public:
    explicit Schema(std::string className) : className_(std::move(className)) {}
    // Declares a property; a name that is not text is refused (error log) and nothing is added.
    Schema& addProperty(const Value& name, Value defaultValue = nullptr);

    const std::string& className() const { return className_; }
    // Camel names in order of declaration (the record's __fields).
    const std::vector<std::string>& fields() const { return fields_; }
    const Value& defaults() const { return defaults_; }  // field name -> default
    // The camel name of the property with that setter (or getter), or none.
    const std::string* propertyForSetter(std::string_view setter) const;
    const std::string* propertyForGetter(std::string_view getter) const;

   private:
    std::string className_;
    std::vector<std::string> fields_;
    Value defaults_ = Value::object();
    std::map<std::string, std::string, std::less<>> setters_;
    std::map<std::string, std::string, std::less<>> getters_;
  };

  // snake_case to camelCase: split at "_", drop empty pieces, upper-case the first letter of
  // every piece but the first ("_a__b" gives "aB").
  static std::string getPropertyName(std::string_view name);
  static std::string getGetterName(std::string_view name);
  static std::string getSetterName(std::string_view name);
  // None (and the error "<class>:GetterAndSetter() - invalid property") for a name that is not text.
  static std::optional<Names> createGetterAndSetter(const Value& name,
                                                    std::string_view className = "DataBase");

  // Every field at its default, then the data (I): a non-map counts as empty; outside release
  // builds, with the user store's "testShowUid" on, a nickname shows the uid instead.
  DataBase(const Schema& schema, const Value& data = Value::object());
  virtual ~DataBase() = default;

  const Schema& schema() const { return *schema_; }
  const std::string& className() const { return schema_->className(); }

  // The field's value by property name (either case form); null for undeclared names.
  const Value& get(std::string_view name) const;
  // False for undeclared names.
  bool set(std::string_view name, Value value);
  // By accessor name ("getNickName", "setNickName"): none / false when the class has no such one.
  std::optional<Value> callGetter(std::string_view getter) const;
  bool callSetter(std::string_view setter, Value value);

  // Every key with a setter goes to it; keys without one are ignored. A non-map, or a key that
  // is not text, is refused with an error log.
  DataBase& setProperties(const Value& properties);
  // Property name -> field value for the listed names, less the excluded ones.
  Value getProperties(const std::vector<std::string>& names,
                      const std::vector<std::string>& excluded = {}) const;
  // As getProperties, over every declared property when no names are given.
  Value totable(const std::vector<std::string>& names = {},
                const std::vector<std::string>& excluded = {}) const;
  std::string tostring(const std::vector<std::string>& names = {},
                       const std::vector<std::string>& excluded = {}) const;
  // The class name alone in release builds.
  Value getLogTable() const;
  std::string getLogString() const;

  // Whether records show the uid in place of the nickname (debug only); by default the user
  // store's "testShowUid". Empty restores the default.
  static void setShowUidSwitch(std::function<bool()> on);

 private:
  const Schema* schema_;
  Value fields_;  // field name -> value
};

// The builders, called on a record class R that is constructible from (const Value& data).
template <class R>
std::unique_ptr<R> create(const DataBase::Value& data) {
  if (!data.is_object()) return nullptr;
  return std::make_unique<R>(data);
}

template <class R>
std::optional<std::vector<std::unique_ptr<R>>> createDataArrWithList(const DataBase::Value& list) {
  if (!list.is_array()) return std::nullopt;
  std::vector<std::unique_ptr<R>> out;
  for (const auto& element : list) {
    if (auto record = create<R>(element)) out.push_back(std::move(record));
  }
  return out;
}

// Keys are the text of each element's key field (numbers as their digits).
template <class R>
std::optional<std::map<std::string, std::unique_ptr<R>>> createDataDictWithList(
    const DataBase::Value& list, const DataBase::Value& keyField) {
  if (!list.is_array() || !keyField.is_string()) return std::nullopt;
  const std::string& field = keyField.get_ref<const std::string&>();
  std::map<std::string, std::unique_ptr<R>> out;
  for (const auto& element : list) {
    if (!element.is_object()) continue;
    auto key = element.find(field);
    if (key == element.end() || key->is_null()) continue;
    auto record = create<R>(element);
    if (!record) continue;
    out[key->is_string() ? key->template get<std::string>() : key->dump()] = std::move(record);
  }
  return out;
}

template <class R>
std::optional<std::map<std::string, std::unique_ptr<R>>> createDataDictWithMap(
    const DataBase::Value& map) {
  if (!map.is_object()) return std::nullopt;
  std::map<std::string, std::unique_ptr<R>> out;
  for (const auto& [key, element] : map.items()) {
    if (auto record = create<R>(element)) out[key] = std::move(record);
  }
  return out;
}

}  // namespace app

/*
 * Reduces property names to one camel-case spelling and keeps a record's values in a JSON object
 * under that spelling plus "_". A Schema gathers defaults and accessor tables; a record copies the
 * defaults and then feeds its data through setProperties, so a key reaches a field when its setter
 * was declared. Export walks the schema's field list back into JSON. A record points to its schema
 * without owning it, so the schema must outlive the record.
 */
#include "src/app/models/DataBase.h"

#include <algorithm>
#include <cctype>

#include "engine/base/Log.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/utils/Utils.h"

namespace app {

namespace {

std::function<bool()>& showUidSwitch() {
  static std::function<bool()> on;
  return on;
}

bool showUid() {
  if (showUidSwitch()) return showUidSwitch()();
  return utils::boolWithString(UserDefaultManager::shared().getValueForKey("testShowUid"), false);
}

void reportError(const std::string& text) { engine::log(engine::LogLevel::Error, "APP", text); }

std::string upperFirst(std::string s) {
  // The cast matters because toupper is undefined for negative char values.
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

// A lasting null lets get return a reference even for an undeclared name.
const DataBase::Value& nullValue() {
  static const DataBase::Value null;
  return null;
}

}  // namespace

// "nick_name" splits into "nick", kept as it is, and "name", which becomes "Name", giving
// "nickName". That result has no "_" and passes through unchanged, so names already converted can
// be given again.
std::string DataBase::getPropertyName(std::string_view name) {
  std::string out;
  bool first = true;
  std::size_t pos = 0;
  // A trailing "_" leaves pos equal to the size; the extra round yields an empty piece, which is
  // dropped, and pos then passes the end.
  while (pos <= name.size()) {
    std::size_t end = name.find('_', pos);
    if (end == std::string_view::npos) end = name.size();
    std::string piece(name.substr(pos, end - pos));
    if (!piece.empty()) {
      out += first ? piece : upperFirst(std::move(piece));
      first = false;
    }
    pos = end + 1;
  }
  return out;
}

std::string DataBase::getGetterName(std::string_view name) { return "get" + upperFirst(getPropertyName(name)); }
std::string DataBase::getSetterName(std::string_view name) { return "set" + upperFirst(getPropertyName(name)); }

std::optional<DataBase::Names> DataBase::createGetterAndSetter(const Value& name,
                                                               std::string_view className) {
  if (!name.is_string()) {
    reportError(std::string(className) + ":GetterAndSetter() - invalid property");
    return std::nullopt;
  }
  const std::string& text = name.get_ref<const std::string&>();
  std::string property = getPropertyName(text);
  return Names{property, property + "_", getGetterName(text), getSetterName(text)};
}

DataBase::Schema& DataBase::Schema::addProperty(const Value& name, Value defaultValue) {
  std::optional<Names> names = createGetterAndSetter(name, className_);
  if (!names) return *this;
  // This test must come before the default is stored. Declaring a property again, in either case
  // form, replaces its default but keeps its first place in the order.
  if (!defaults_.contains(names->field)) fields_.push_back(names->property);
  defaults_[names->field] = std::move(defaultValue);
  setters_[names->setter] = names->property;
  getters_[names->getter] = names->property;
  return *this;
}

const std::string* DataBase::Schema::propertyForSetter(std::string_view setter) const {
  auto it = setters_.find(setter);
  return it == setters_.end() ? nullptr : &it->second;
}

const std::string* DataBase::Schema::propertyForGetter(std::string_view getter) const {
  auto it = getters_.find(getter);
  return it == getters_.end() ? nullptr : &it->second;
}

DataBase::DataBase(const Schema& schema, const Value& data) : schema_(&schema), fields_(schema.defaults()) {
  // Works on a copy, so the nickname swap below does not touch the caller's data.
  Value properties = data.is_object() ? data : Value::object();
  if (!kIsRelease && properties.contains("nickname") && showUid()) {
    const Value& uid = properties.contains("uid") ? properties["uid"] : nullValue();
    // A uid of 123 shows as "123", and a missing one as the text "null".
    properties["nickname"] = uid.is_string() ? uid.get<std::string>() : uid.dump();
  }
  setProperties(properties);
}

// A declared field holding null looks the same as an undeclared name here; callGetter tells them
// apart.
const DataBase::Value& DataBase::get(std::string_view name) const {
  auto it = fields_.find(getPropertyName(name) + "_");
  return it == fields_.end() ? nullValue() : *it;
}

// The set of fields is fixed at construction: this overwrites a value but does not add a field.
bool DataBase::set(std::string_view name, Value value) {
  auto it = fields_.find(getPropertyName(name) + "_");
  if (it == fields_.end()) return false;
  *it = std::move(value);
  return true;
}

std::optional<DataBase::Value> DataBase::callGetter(std::string_view getter) const {
  const std::string* property = schema_->propertyForGetter(getter);
  if (!property) return std::nullopt;
  return get(*property);
}

bool DataBase::callSetter(std::string_view setter, Value value) {
  const std::string* property = schema_->propertyForSetter(setter);
  return property && set(*property, std::move(value));
}

DataBase& DataBase::setProperties(const Value& properties) {
  if (!properties.is_object()) {
    reportError(className() + ":setProperties() - invalid properties");
    return *this;
  }
  // The key "nick_name" becomes "setNickName", which the schema maps to "nickName" and so to the
  // field "nickName_". A null in the data overwrites the default as well, and of two spellings of
  // one property the later wins.
  for (const auto& [key, value] : properties.items()) callSetter(getSetterName(key), value);
  return *this;
}

DataBase::Value DataBase::getProperties(const std::vector<std::string>& names,
                                        const std::vector<std::string>& excluded) const {
  Value out = Value::object();
  for (const std::string& name : names) {
    if (std::find(excluded.begin(), excluded.end(), name) != excluded.end()) continue;
    // Names are matched as given, without case conversion, so "nick_name" finds nothing where
    // "nickName" does. Fields holding null are left out of the result.
    auto it = fields_.find(name + "_");
    if (it != fields_.end() && !it->is_null()) out[name] = *it;
  }
  return out;
}

DataBase::Value DataBase::totable(const std::vector<std::string>& names,
                                  const std::vector<std::string>& excluded) const {
  // An empty list means all declared properties, so it cannot be used to ask for none.
  return getProperties(names.empty() ? schema_->fields() : names, excluded);
}

std::string DataBase::tostring(const std::vector<std::string>& names,
                               const std::vector<std::string>& excluded) const {
  return utils::jsonEncode(totable(names, excluded), "{}");
}

DataBase::Value DataBase::getLogTable() const {
  // Release logs carry no field values, just the class name under "cname".
  if (kIsRelease) return Value{{"cname", className()}};
  return totable();
}

std::string DataBase::getLogString() const { return kIsRelease ? className() : tostring(); }

// The constructor consults the switch, so a change affects records built afterwards, and existing
// ones keep their nickname.
void DataBase::setShowUidSwitch(std::function<bool()> on) { showUidSwitch() = std::move(on); }

}  // namespace app

/*
 * Keeps two maps under the same path keys: modules_ holds the recipe for a manager, and managers_
 * holds the live object with the recipe that made it. A typed request passes the type check in
 * moduleFor and then reaches managerObject, which makes and initialises the object on a miss.
 * Because a live entry keeps its own recipe, replacing a module affects just the next creation.
 * The configuration half loads one JSON object on first use and derives two parameter dictionaries
 * from it, each cached on its own until reset drops them all.
 */
#include "src/app/manager.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "src/app/AppToLaunch.h"
#include "src/app/configs/Keys.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/sensitive/SensitiveWordManager.h"
#include "src/app/utils/OnlineParamManager.h"
#include "src/app/utils/ServiceSlot.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/utils/Utils.h"

namespace app {

namespace {

void reportError(std::string_view text) { engine::log(engine::LogLevel::Error, "MANAGER", text); }

// The getters of these paths return references, so they need a module of the right type at all
// times. kGame is not among them: its getter returns a pointer that may be null.
bool isBuiltInPath(std::string_view path) {
  return path == ManagerPath::kToday || path == ManagerPath::kUserDefault ||
         path == ManagerPath::kOnlineParam || path == ManagerPath::kSensitiveWord;
}

template <class T>
T& builtIn(Manager& registry, std::string_view path) {
  // Built-in paths always hold a module of their own type (addModule keeps it so).
  return *registry.getManager<T>(path);
}

}  // namespace

Manager::Manager() { addBuiltInModules(); }
Manager::~Manager() = default;

void Manager::addBuiltInModules() {
  // Emptying the map first means the type check in addModule has nothing to compare with. It also
  // drops the modules that subsystems added, so after a reset they must be added again.
  modules_.clear();
  // The two shared stores are not owned: clearManager forgets the entry but leaves the object and
  // its data, and the next request runs init on the same object again.
  addModule(ManagerPath::kToday, sharedModule<TodayManager>(&TodayManager::shared));
  addModule(ManagerPath::kUserDefault, sharedModule<UserDefaultManager>(&UserDefaultManager::shared));
  addModule(ManagerPath::kOnlineParam, managerModule<OnlineParamManager>());
  addModule(ManagerPath::kSensitiveWord, managerModule<SensitiveWordManager>());
}

bool Manager::addModule(std::string_view path, Module module) {
  auto it = modules_.find(path);
  if (it != modules_.end() && isBuiltInPath(path) && it->second->type != module.type) {
    reportError("Manager:addModule() - " + std::string(path) + " keeps its type");
    return false;
  }
  // The map holds shared pointers so that a replaced module lives on in the entry made from it,
  // whose clear must still match the object's type.
  modules_.insert_or_assign(std::string(path), std::make_shared<const Module>(std::move(module)));
  return true;
}

bool Manager::hasModule(std::string_view path) const { return modules_.find(path) != modules_.end(); }

const Manager::Module* Manager::moduleFor(std::string_view path, std::type_index type) const {
  auto it = managers_.find(path);
  const Module* module = nullptr;
  // The live entry's module comes before the registered one, because the type check must describe
  // the object that will be handed out. If a path was made as A and its module is then replaced by
  // B, a request for A still succeeds and one for B gets null until clearManager.
  if (it != managers_.end()) {
    module = it->second.module.get();
  } else if (auto m = modules_.find(path); m != modules_.end()) {
    module = m->second.get();
  }
  if (!module) {
    reportError("module '" + std::string(path) + "' not found");
    return nullptr;
  }
  // The object is stored as void*, so this exact comparison is what makes the cast in getManager
  // valid. Asking by a base class of T fails too; getManagerBase serves that case.
  if (module->type != type) {
    reportError("module '" + std::string(path) + "' is not of the type asked for");
    return nullptr;
  }
  return module;
}

// The path must have a live entry or a registered module, since the lookup below is dereferenced
// directly; the callers establish this first.
void* Manager::managerObject(std::string_view path, const Module&) {
  if (auto it = managers_.find(path); it != managers_.end()) return it->second.object.get();
  // This copy keeps the module alive if init replaces the module of the same path.
  std::shared_ptr<const Module> module = modules_.find(path)->second;
  std::shared_ptr<void> object = module->make();
  // Managers that need another one at init ask for it here, so creation may nest.
  module->init(object.get());
  void* raw = object.get();
  // The entry is stored after init returns, so hasManager is false for the path meanwhile. An init
  // must therefore not request its own path, directly or through another manager, or creation
  // would start again.
  managers_.insert_or_assign(std::string(path), Entry{std::move(object), std::move(module)});
  return raw;
}

// Unlike getManager, an unknown path gives null without an error log.
ManagerBase* Manager::getManagerBase(std::string_view path) {
  auto m = modules_.find(path);
  if (m == modules_.end() && managers_.find(path) == managers_.end()) return nullptr;
  auto made = managers_.find(path);
  const Module& module = made != managers_.end() ? *made->second.module : *m->second;
  return module.asBase(managerObject(path, module));
}

void Manager::clearManager(std::string_view path) {
  auto it = managers_.find(path);
  if (it == managers_.end()) return;
  // The entry leaves the map before clear runs, so a request for the path from inside clear makes
  // a fresh manager instead of returning the one being cleared.
  Entry entry = std::move(it->second);
  managers_.erase(it);
  entry.module->clear(entry.object.get());
}

TodayManager& Manager::getTodayManager() { return builtIn<TodayManager>(*this, ManagerPath::kToday); }
UserDefaultManager& Manager::getUserDefaultManager() {
  return builtIn<UserDefaultManager>(*this, ManagerPath::kUserDefault);
}
OnlineParamManager& Manager::getOnlineParamManager() {
  return builtIn<OnlineParamManager>(*this, ManagerPath::kOnlineParam);
}
SensitiveWordManager& Manager::getSensitiveWordManager() {
  return builtIn<SensitiveWordManager>(*this, ManagerPath::kSensitiveWord);
}
game::GameManager* Manager::getGameManager() { return getManager<game::GameManager>(ManagerPath::kGame); }

void Manager::initPublishListener() {
  for (std::string_view path : kPublishManagers) {
    auto m = modules_.find(path);
    if (m == modules_.end()) continue;  // that subsystem is not in this build
    // A manager nobody has asked for yet is made and initialised here.
    void* object = managerObject(path, *m->second);
    if (ManagerBase* base = m->second->asBase(object)) base->initPublishListener();
  }
}

void Manager::clearPublishListener() {
  for (std::string_view path : kPublishManagers) {
    auto m = modules_.find(path);
    if (m == modules_.end()) continue;
    void* object = managerObject(path, *m->second);
    if (ManagerBase* base = m->second->asBase(object)) base->clearPublishListener();
  }
}

// With the writable folder "/data/" and data version 12 this gives
// "/data//GameConfigs/GameConfigs12.json"; another data version reads another file.
std::string Manager::storedConfigsPath() {
  // The writable folder ends with '/', so the path holds a doubled slash, as the launcher's does.
  return engine::FileUtils::getInstance().getWritablePath() + "/GameConfigs/GameConfigs" +
         std::to_string(launchGlobals().dataVerNum) + ".json";
}

void Manager::loadConfigs() {
  if (std::optional<Value> fromLauncher = appToLaunch().getGameParam()) {
    // A launcher value that is present but not an object yields an empty table set; the stored
    // file is not tried then.
    gameParams_ = fromLauncher->is_object() ? std::move(*fromLauncher) : Value::object();
    return;
  }
  std::optional<std::string> text =
      utils::getDecodeFile(storedConfigsPath(), Keys::shared().gameMd5Salt());
  Value decoded = utils::jsonDecode(text, Value::object());
  // gameParams_ ends up an object on either route, which getConfigs relies on for find, and a
  // failed load is not repeated.
  gameParams_ = decoded.is_object() ? std::move(decoded) : Value::object();
}

const Manager::Value* Manager::getConfigs(std::string_view name) {
  if (!gameParams_) loadConfigs();
  auto it = gameParams_->find(name);
  return it == gameParams_->end() ? nullptr : &*it;
}

// Each row carries its record as JSON text: id 7 with value "{\"max\":3}" becomes the entry "7"
// holding {"max":3}. A number 7 and a text "7" share that key, and the later row wins.
std::map<std::string, Manager::Value, std::less<>> Manager::paramDict(const Value* rows) {
  std::map<std::string, Value, std::less<>> dict;
  if (!rows || !rows->is_array()) return dict;
  for (const Value& row : *rows) {
    if (!row.is_object()) continue;
    auto id = row.find("id");
    auto value = row.find("value");
    if (id == row.end() || value == row.end() || !value->is_string()) continue;
    Value record = utils::jsonDecode(value->get<std::string>(), nullptr);
    if (record.is_null()) continue;  // a value that is not JSON is skipped
    dict.insert_or_assign(id->is_string() ? id->get<std::string>() : id->dump(), std::move(record));
  }
  return dict;
}

Manager::Value Manager::paramValue(const std::map<std::string, Value, std::less<>>& dict,
                                   std::string_view id, std::string_view key, Value fallback) {
  auto it = dict.find(id);
  if (it == dict.end() || !it->second.is_object()) return fallback;
  auto field = it->second.find(key);
  // Null and false count as unset, while 0 and empty text are returned as they are. A stored false
  // therefore cannot override a fallback of true.
  if (field == it->second.end() || field->is_null() || *field == Value(false)) return fallback;
  return *field;
}

Manager::Value Manager::getSettingParam(std::string_view id, std::string_view key, Value fallback) {
  if (!settingDict_) settingDict_ = paramDict(getConfigs("setting"));
  return paramValue(*settingDict_, id, key, std::move(fallback));
}

Manager::Value Manager::getClientParam(std::string_view id, std::string_view key, Value fallback) {
  if (!clientParamDict_) clientParamDict_ = paramDict(getConfigs("client_param"));
  return paramValue(*clientParamDict_, id, key, std::move(fallback));
}

const Manager::Value& Manager::getSdkConfig() {
  // The launcher is asked again on each call until it gives a non-empty object; from then on the
  // value is kept until reset.
  if (!sdkConfig_.is_object() || sdkConfig_.empty()) {
    Value fromLauncher = appToLaunch().getSdkConfig();
    if (fromLauncher.is_object() && !fromLauncher.empty()) sdkConfig_ = std::move(fromLauncher);
  }
  // A reference taken before the launcher has a configuration stays on this empty object, so
  // callers must ask again to see the real one.
  static const Value empty = Value::object();
  return sdkConfig_.is_object() ? sdkConfig_ : empty;
}

void Manager::reset() {
  managers_.clear();
  addBuiltInModules();
  // The dictionaries are built from gameParams_, so they go with it; a dictionary left behind
  // would keep serving the old tables.
  gameParams_.reset();
  settingDict_.reset();
  clientParamDict_.reset();
  sdkConfig_ = nullptr;
}

namespace {
ServiceSlot<Manager>& registrySlot() {
  static ServiceSlot<Manager> slot("gMgr");
  return slot;
}
}  // namespace

Manager& gMgr() { return registrySlot().get(); }
void installService(Manager* registry) { registrySlot().install(registry); }

}  // namespace app

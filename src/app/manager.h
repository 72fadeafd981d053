#pragma once
// The registry of the game's long-lived services (gMgr). A manager is created on the first
// request for its module path, initialised once and kept until clearManager, so its data survive
// scene changes. The registry also hands out the server's configuration tables.
//
// A module is what a path loads: a function that makes the manager, with the manager's init and
// clear. Subsystems add theirs with addModule (or addManagerModule<T>) and a getter here.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/models/ManagerBase.h"

namespace game {
class GameManager;
}

namespace app {

class OnlineParamManager;
class SensitiveWordManager;
class TodayManager;
class UserDefaultManager;

// Module paths of the managers.
namespace ManagerPath {
inline constexpr std::string_view kAlert = "app.models.alert.AlertManager";
inline constexpr std::string_view kGuide = "app.models.guide.GuideManager";
inline constexpr std::string_view kLogin = "app.models.login.LoginManager";
inline constexpr std::string_view kMarquee = "app.models.marquee.MarqueeManager";
inline constexpr std::string_view kSensitiveWord = "app.models.sensitive.SensitiveWordManager";
inline constexpr std::string_view kSign = "app.models.sign.SignManager";
inline constexpr std::string_view kST = "app.models.st.STManager";
inline constexpr std::string_view kToday = "app.utils.TodayManager";
inline constexpr std::string_view kUserDefault = "app.utils.UserDefaultManager";
inline constexpr std::string_view kToast = "app.models.toast.ToastManager";
inline constexpr std::string_view kOnlineParam = "app.utils.OnlineParamManager";
inline constexpr std::string_view kLoginHelp = "app.models.login.LoginHelpManager";
inline constexpr std::string_view kGame = "app.models.game.GameManager";
inline constexpr std::string_view kUser = "app.models.user.UserManager";
inline constexpr std::string_view kTask = "app.models.user.TaskManager";
inline constexpr std::string_view kMail = "app.models.user.MailManager";
inline constexpr std::string_view kShare = "app.models.user.ShareManager";
inline constexpr std::string_view kRed = "app.models.user.RedManager";
inline constexpr std::string_view kAd = "app.models.advertisement.AdManager";
inline constexpr std::string_view kPet = "app.models.pet.PetManager";
inline constexpr std::string_view kChess = "app.models.chess.ChessManager";
}  // namespace ManagerPath

class Manager {
 public:
  using Value = nlohmann::ordered_json;

  struct Module {
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<void>()> make;
    std::function<void(void*)> init;
    std::function<void(void*)> clear;
    // The manager's base, for the publish listeners; null for the stores.
    std::function<ManagerBase*(void*)> asBase;
  };

  // The publish managers, in order.
  static constexpr std::string_view kPublishManagers[] = {ManagerPath::kSign, ManagerPath::kUser,
                                                          ManagerPath::kGame};

  Manager();
  ~Manager();
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;

  // A manager of type T owned by the registry: default-constructed, then init(); clear() when
  // cleared (when T has them).
  template <class T>
  static Module managerModule();
  // A process-wide object that the registry only initialises (the stores' shared instances).
  template <class T>
  static Module sharedModule(T& (*instance)());

  // Replaces the module of the path; a manager already made stays until cleared. A built-in
  // path keeps its type: a module of another type is refused (false, error log).
  bool addModule(std::string_view path, Module module);
  template <class T>
  bool addManagerModule(std::string_view path) {
    return addModule(path, managerModule<T>());
  }
  bool hasModule(std::string_view path) const;

  // The manager of the path, made and initialised on the first request. Null (and an error log)
  // when no module has the path or its type is not T; nothing is cached then.
  template <class T>
  T* getManager(std::string_view path) {
    const Module* module = moduleFor(path, typeid(T));
    return module ? static_cast<T*>(managerObject(path, *module)) : nullptr;
  }
  bool hasManager(std::string_view path) const { return managers_.find(path) != managers_.end(); }
  // The manager of the path by its base, made on the first request; null when the path has no
  // module or its manager is not a ManagerBase.
  ManagerBase* getManagerBase(std::string_view path);
  // Clears and drops the manager, so the next request makes a fresh one.
  void clearManager(std::string_view path);

  // The getters of the managers that exist.
  TodayManager& getTodayManager();
  UserDefaultManager& getUserDefaultManager();
  OnlineParamManager& getOnlineParamManager();
  SensitiveWordManager& getSensitiveWordManager();
  // The army-chess game manager, made on the first request once the match services have
  // installed its module; null before that.
  game::GameManager* getGameManager();

  // For each publish manager that has a module, in order.
  void initPublishListener();
  void clearPublishListener();

  // ---- Configuration tables, fixed for the run at the first call ----
  // The table, or null when there is none (readers cope with both).
  const Value* getConfigs(std::string_view name);
  // The field `key` of the record that the table's row `id` decodes to; the default when there
  // is none or it holds false.
  Value getSettingParam(std::string_view id, std::string_view key, Value fallback);
  Value getClientParam(std::string_view id, std::string_view key, Value fallback);
  // The channel's ad configuration, taken from the launcher once it has one.
  const Value& getSdkConfig();

  // The stored tables' path: writable folder + "/GameConfigs/GameConfigs" + data version + ".json".
  static std::string storedConfigsPath();

  // Tests: forget every manager (without clearing) and the tables, restore the built-in modules.
  void reset();

 private:
  struct Entry {
    std::shared_ptr<void> object;
    std::shared_ptr<const Module> module;
  };
  const Module* moduleFor(std::string_view path, std::type_index type) const;
  void* managerObject(std::string_view path, const Module& module);
  void addBuiltInModules();
  void loadConfigs();
  static std::map<std::string, Value, std::less<>> paramDict(const Value* rows);
  static Value paramValue(const std::map<std::string, Value, std::less<>>& dict, std::string_view id,
                          std::string_view key, Value fallback);

  std::map<std::string, std::shared_ptr<const Module>, std::less<>> modules_;
  std::map<std::string, Entry, std::less<>> managers_;

  std::optional<Value> gameParams_;
  std::optional<std::map<std::string, Value, std::less<>>> settingDict_;
  std::optional<std::map<std::string, Value, std::less<>>> clientParamDict_;
  Value sdkConfig_;
};

// The registry of the process, which app_main builds (AppServices); used before that, a
// development build stops with the service's name.
Manager& gMgr();
void installService(Manager* registry);

// ---- template definitions ----

template <class T>
Manager::Module Manager::managerModule() {
  Module m;
  m.type = typeid(T);
  m.make = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
  m.init = [](void* p) {
    if constexpr (requires(T& t) { t.init(); }) static_cast<T*>(p)->init();
  };
  m.clear = [](void* p) {
    if constexpr (requires(T& t) { t.clear(); }) static_cast<T*>(p)->clear();
  };
  m.asBase = [](void* p) -> ManagerBase* {
    if constexpr (std::is_base_of_v<ManagerBase, T>) return static_cast<T*>(p);
    return nullptr;
  };
  return m;
}

template <class T>
Manager::Module Manager::sharedModule(T& (*instance)()) {
  Module m;
  m.type = typeid(T);
  m.make = [instance] { return std::shared_ptr<void>(&instance(), [](void*) {}); };
  m.init = [](void* p) {
    if constexpr (requires(T& t) { t.init(); }) static_cast<T*>(p)->init();
  };
  m.clear = [](void*) {};
  m.asBase = [](void*) -> ManagerBase* { return nullptr; };
  return m;
}

}  // namespace app

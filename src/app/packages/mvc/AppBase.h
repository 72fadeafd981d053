#pragma once
// The application base and its view factory. Views are made by their dotted name below the
// views folder ("public.BlockLayer", "alert.SettleAlertLayer", "AlertRootLayer"): each view
// class registers a creator under its name at start-up, and createView builds a new instance
// with the arguments unchanged. The factory sets no target and adds the view nowhere.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Node;
}

namespace app::mvc {

using ViewArgs = nlohmann::ordered_json;  // null when the caller gives none
using ViewCreator = std::function<std::shared_ptr<engine::Node>(const ViewArgs& args)>;

// Registering a name again replaces its creator.
void registerView(std::string name, ViewCreator creator);
template <class T>
void registerView(std::string name) {
  registerView(std::move(name), [](const ViewArgs& args) -> std::shared_ptr<engine::Node> {
    if constexpr (std::is_constructible_v<T, const ViewArgs&>) {
      return std::make_shared<T>(args);
    } else {
      return std::make_shared<T>();
    }
  });
}
bool hasView(std::string_view name);
void unregisterAllViews();  // for tests

// "app.views." + name.
std::string viewModulePath(std::string_view name);

struct AppConfig {
  std::string defaultSceneName = "MainScene";
  std::vector<std::string> modelsRoot{"app.models"};
  std::vector<std::string> viewsRoot{"app.views"};
};

class AppBase {
 public:
  explicit AppBase(AppConfig config = {}) : config_(std::move(config)) {}
  virtual ~AppBase() = default;
  AppBase(const AppBase&) = delete;
  AppBase& operator=(const AppBase&) = delete;

  // Constructs and runs onCreate (a constructor cannot reach the subclass's hook).
  template <class T, class... Args>
  static std::unique_ptr<T> make(Args&&... args) {
    auto app = std::make_unique<T>(std::forward<Args>(args)...);
    app->onCreate();
    return app;
  }

  const AppConfig& config() const { return config_; }
  virtual void onCreate() {}

  // A new view, or null for a name no view class is registered under (logged with its module
  // path). The views folder is fixed; viewsRoot is not consulted.
  std::shared_ptr<engine::Node> createView(std::string_view name, const ViewArgs& args = nullptr) const;
  template <class T>
  std::shared_ptr<T> createView(std::string_view name, const ViewArgs& args = nullptr) const {
    return std::dynamic_pointer_cast<T>(createView(name, args));
  }

  // Shows the view `name` as the only content of a new scene; null when it cannot be made.
  virtual std::shared_ptr<engine::Node> enterScene(std::string_view name, std::string_view transition = {},
                                                   float time = 0.2f);
  virtual void run(std::string_view sceneName = {});

 private:
  AppConfig config_;
};

}  // namespace app::mvc

#pragma once
// Stand-ins for the dialogs of screens that are not built yet. Each is registered under the
// real dialog's view name and id, so every alert builder opens something and the routing by
// id already works: a frame titled with the view name, the record it was made with in small
// text, and a close button. A real dialog replaces its stand-in by registering the same name.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace app::views {

inline constexpr const char* kPlaceholderAlertLayout = "ccs/app/alert/layer_placeholder_alert";

class PlaceholderAlertLayer : public AlertLayerBase {
 public:
  PlaceholderAlertLayer(std::string viewName, std::optional<int> id, const mvc::ViewArgs& args);
  const char* getClassName() const override { return "PlaceholderAlertLayer"; }

  const std::string& getViewName() const { return viewName_; }
  const mvc::ViewArgs& getArgs() const { return args_; }
  // The record as shown (shortened when long); empty for a view made without arguments.
  const std::string& getInfoText() const { return infoText_; }
  engine::ui::Button* getCloseButton() const { return closeBtn_; }
  engine::Node* getLayout() const { return layout_.get(); }

  // Asks the target first (it routes by id); without alertDidClickedClose the alert hides.
  void close() override;

 private:
  std::string viewName_;
  mvc::ViewArgs args_;
  std::string infoText_;
  std::shared_ptr<engine::Node> layout_;
  engine::ui::Button* closeBtn_ = nullptr;
};

struct StandinView {
  std::string_view name;
  std::optional<int> id;  // the real dialog's id; none for a dialog without one
  // The id is the record's `id` when it is a number, else `id` above.
  bool idFromArgs = false;
};

// Every stand-in, by view name.
std::span<const StandinView> standinViews();
// The id a stand-in of that entry gets for these arguments.
std::optional<int> standinId(const StandinView& view, const mvc::ViewArgs& args);
// Registers every stand-in with the view factory (a later registration of the real dialog wins).
void registerStandinViews();

}  // namespace app::views

/*
 * Builds a generic dialog for each view name in a table, so that opening one by name works before
 * its own class exists. registerStandinViews puts a creator for each free name into the view
 * factory; the creator picks the alert id from the table or the arguments and makes a
 * PlaceholderAlertLayer. That layer shows its name and its arguments as text, and its close button
 * runs close.
 */
#include "src/app/views/standins/PlaceholderAlertLayer.h"

#include <array>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/views/public/AlertDelegates.h"

namespace app::views {

namespace {

// Long records are cut so the frame stays readable; the whole record stays in getArgs.
constexpr std::size_t kMaxInfoBytes = 400;

std::string infoOf(const mvc::ViewArgs& args) {
  // Only null arguments give an empty text; an empty object is shown as {}.
  if (args.is_null()) return {};
  std::string text = args.dump();
  if (text.size() <= kMaxInfoBytes) return text;
  // text[cut] is the first byte left out. If it continues a character, the cut moves back to that
  // character's first byte: with a three-byte character at bytes 399 to 401, the cut goes from 400
  // to 399 and the whole character is dropped. The dots come on top of the 400 bytes.
  std::size_t cut = kMaxInfoBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
  return text.substr(0, cut) + "...";
}

// Names must be literals or live as long: the entries are views, and both standinViews and the
// registered creators hand them on without copying the text. An entry without a third value keeps
// its fixed id. Ids needn't be unique, as two entries share kModeSelect.
constexpr auto kStandins = std::to_array<StandinView>({
    // match screen and game dialogs
    {"alert.SettleAlertLayer", std::nullopt},
    {"alert.HelpAlertLayer", std::nullopt},
    {"alert.ModeSelectAlertLayer", AlertId::kModeSelect},
    {"alert.PlacementMapLayer", std::nullopt},
    {"alert.GameSetFlagAlert", std::nullopt},
    {"alert.ImportMapAlertLayer", std::nullopt},
    // lobby and reward dialogs
    {"alert.GotAmountAlertLayer", AlertId::kGotAmount},
    {"alert.AttestAlertLayer", AlertId::kAttest},
    {"alert.SettingAlertLayer", std::nullopt},
    {"alert.ProfileAlertLayer", std::nullopt},
    {"alert.LevelInfoAlertLayer", std::nullopt},
    {"alert.TXHisAlertLayer", std::nullopt},
    {"alert.WXCashoutHelpAlertLayer", std::nullopt},
    {"alert.AliCashoutRetAlertLayer", std::nullopt},
    {"alert.ShareAlertLayer", std::nullopt},
    {"alert.WXCashoutAlertLayer", std::nullopt},
    {"alert.AliCashoutAlertLayer", std::nullopt},
    {"alert.MailAlertLayer", std::nullopt},
    {"alert.MailDetailAlertLayer", std::nullopt},
    {"alert.TaskAlertLayer", AlertId::kDailyTask, true},
    {"alert.HongzuanWumkexAlert", std::nullopt},
    {"alert.SignAlertLayer", AlertId::kDailySign},
    {"alert.HongzuanAlertLayer", AlertId::kHongzuan},
    {"alert.HongzuanDrawAlertLayer", AlertId::kHongzuanDraw},
    {"alert.HongzuanBoxAlertLayer", std::nullopt},
    {"alert.VemoCashAlertLayer", std::nullopt},
    // table-game modules
    {"alert.PhoneLoginAlertLayer", std::nullopt},
    {"alert.MenuAlertLayer", std::nullopt},
    {"alert.BindPhoneAlertLayer", std::nullopt},
    // pet, guide and side modules
    {"alert.GotItemAlertLayer", AlertId::kGotItems},
    {"alert.RevoteBoxAlertLayer", std::nullopt},
    {"alert.SettleFPAlertLayer", std::nullopt},
    {"alert.HongzuanWumkAlert", std::nullopt},
    {"alert.GotRoundRdAlert", std::nullopt},
    {"alert.FinalPhaseAlertLayer", AlertId::kModeSelect},
    {"alert.RegisterHongzuanAlertLayer", AlertId::kRegisterHongzuan},
    {"alert.FeedbackAlertLayer", std::nullopt},
    {"public.NoticeAlertLayer", std::nullopt},
    // in-house ads
    {"advertisement.SelfADAlertLayer", AlertId::kAdAlertLayer},
    // dialogs no screen of this game has yet
    {"alert.HongzuanRuleAlertLayer", std::nullopt},
    {"detail.SwitchAccountLayer", std::nullopt},
    {"authorize.LoginHelpAlertLayer", std::nullopt},
    {"public.PrivacyPolicyAlertLayer", std::nullopt},
});

}  // namespace

PlaceholderAlertLayer::PlaceholderAlertLayer(std::string viewName, std::optional<int> id, const mvc::ViewArgs& args)
    : viewName_(std::move(viewName)), args_(args), infoText_(infoOf(args)) {
  // Name and id are set before show() at the end, so the alert can already be found and routed
  // when it appears.
  setName(viewName_);
  setId(id);
  addBlockLayer(kAlertBgColor);

  layout_ = addScreenLayout(kPlaceholderAlertLayout);
  // Without the layout the alert still opens with its blocking background, and closeBtn_ stays
  // null. A missing label is skipped in the same way.
  if (layout_) {
    if (auto* title = ex::findViewByName<engine::ui::Text>(*layout_, "lab_title")) title->setString(viewName_);
    if (auto* info = ex::findViewByName<engine::ui::Text>(*layout_, "lab_info")) info->setString(infoText_);
    closeBtn_ = ex::findViewByName<engine::ui::Button>(*layout_, "btnClose");
    if (closeBtn_)
      ex::setClickHandler(*closeBtn_, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) { close(); }});
  }
  show();
}

void PlaceholderAlertLayer::close() {
  // The cast also fails for a null target, so an alert without one hides itself. A handler that is
  // found gets the whole decision; nothing is hidden here after it.
  if (auto* handler = dynamic_cast<AlertCloseHandler*>(getTarget())) {
    handler->alertDidClickedClose(*this);
    return;
  }
  hide(true);
}

std::span<const StandinView> standinViews() { return kStandins; }

std::optional<int> standinId(const StandinView& view, const mvc::ViewArgs& args) {
  if (view.idFromArgs && args.is_object()) {
    // For an entry with idFromArgs, {"id": 12} gives 12, while {"id": "12"} or a record without an
    // id falls back to the table's id.
    if (auto it = args.find("id"); it != args.end() && it->is_number_integer()) return it->get<int>();
  }
  return view.id;
}

void registerStandinViews() {
  for (const StandinView& view : kStandins) {
    // Together with the factory letting a later registration win, this makes the order of
    // registration irrelevant.
    if (mvc::hasView(view.name)) continue;  // the real dialog is there already
    // The entry is captured by value, as the creator runs long after this loop has ended.
    mvc::registerView(std::string(view.name), [view](const mvc::ViewArgs& args) -> std::shared_ptr<engine::Node> {
      return mvc::LayerBase::create<PlaceholderAlertLayer>(std::string(view.name), standinId(view, args), args);
    });
  }
}

}  // namespace app::views

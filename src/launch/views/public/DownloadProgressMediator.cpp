/*
 * Fills a download bar and keeps its text, background and status icon in step with a download
 * manager. onCreate looks the widgets up by name, shows the present status and then registers for
 * the kind's messages; every such message ends in setStatus. That refreshes the percent on each
 * call, but redraws pictures and animations only when the status changes. Derived classes supply
 * status, percent and style, so no manager is read here directly. Widgets are held weakly and
 * checked at each use, so a layout may lack some of them.
 */
#include "src/launch/views/public/DownloadProgressMediator.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "src/launch/configs/LaunchStringConfig.h"
#include "src/launch/utils/LaunchNodeEx.h"

namespace launch {
namespace {

std::string colour(bool red) { return red ? "red" : "green"; }

// The picture call depends on the widget's real type, so the casts try each in turn. A null node
// fails every cast and nothing happens, which lets callers pass a weak reference's get()
// unchecked.
void setImage(engine::Node* node, const std::string& frame) {
  if (auto* image = dynamic_cast<engine::ui::ImageView*>(node)) image->loadTexture(frame, engine::ui::TextureResType::Plist);
  else if (auto* bar = dynamic_cast<engine::ui::LoadingBar*>(node)) bar->loadTexture(frame, engine::ui::TextureResType::Plist);
  else if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) sprite->setSpriteFrame(frame);
}

}  // namespace

DownloadProgressMediator::DownloadProgressMediator(const std::shared_ptr<engine::Node>& component,
                                                   ProgressKind kind, bool top)
    : Mediator(component), kind_(std::move(kind)), top_(top) {}

void DownloadProgressMediator::onCreate() {
  bg_ = engine::WeakRef<engine::Node>(findViewByName("Image_progress_Bg"));
  bar_ = engine::WeakRef<engine::Node>(findViewByName("LoadingBar_progress"));
  text_ = engine::WeakRef<engine::Node>(findViewByName("Text_progress"));
  icon_ = engine::WeakRef<engine::Node>(findViewByName("Sprite_status"));
  bottom_ = engine::WeakRef<engine::Node>(findViewByName("Sprite_download_bottom"));
  if (top_) {
    panel_ = engine::WeakRef<engine::Node>(findViewByName("Panel_progress"));
    glow_ = engine::WeakRef<engine::Node>(findViewByName("Image_progress_grow"));
    if (auto* panel = dynamic_cast<engine::ui::Widget*>(panel_.get())) {
      // The view is copied into the handler, so a tap needs nothing from this object. The
      // characters it points at must outlive the handler; string literals do.
      const std::string_view clicked = kind_.topBarClicked;
      setClickHandler(*panel, [clicked](engine::ui::Widget*, engine::ui::TouchEventType) { sendLaunchMsg(clicked); });
    }
  }
  // Runs while status_ is still empty, so the first picture is drawn whatever the status is, and a
  // top bar created in an end state does not ask for its alert.
  setStatus(managerStatus(nullptr));
  for (std::string_view name : kind_.messages)
    regLaunchMsg(*this, [this](const MsgEvent& e) { setStatus(managerStatus(&e)); }, name);
}

void DownloadProgressMediator::updateProgress(double percent) {
  if (auto* bar = dynamic_cast<engine::ui::LoadingBar*>(bar_.get())) bar->setPercent(static_cast<float>(percent));
  if (auto* text = dynamic_cast<engine::ui::Text*>(text_.get())) {
    char line[32];
    // Rounded down, so 99.9 reads as 99 and 100 appears only once the percent really gets there.
    std::snprintf(line, sizeof line, std::string(StrRegengProgressFormat).c_str(),
                  static_cast<int>(std::floor(percent)));
    text->setString(line);
  }
}

void DownloadProgressMediator::setStatus(int status) {
  // Comes before the equality check because progress messages repeat the same status while the
  // percent moves on.
  updateProgress(managerPercent());
  if (status_ == status) return;
  // Must be read before status_ is overwritten: it tells showTop whether this is the first status
  // shown or a real change.
  const bool hadStatus = status_.has_value();
  const std::optional<int> before = status_;
  // Stored before showTop sends its message, so a listener that calls back with the same status
  // stops at the check above.
  status_ = status;
  const ProgressStyle style = styleFor(status);
  showPictures(style);
  if (top_ && before != status) showTop(style, hadStatus, status);
}

void DownloadProgressMediator::showPictures(const ProgressStyle& style) {
  const std::string c = colour(style.red);
  // Only the plain hot-update bar skips the coloured picture. A red top bar, for example, loads
  // launch_update_progress_red_short.png, and a green plain app-update bar the green one ending in
  // _long.png.
  if (!(kind_.hotUpdate && !top_)) {
    setImage(bar_.get(), "launch_update_progress_" + c + (top_ ? "_short.png" : "_long.png"));
  } else {
    setImage(bar_.get(), "img_progress_js_1.png");
  }
  setImage(bg_.get(), "launch_update_progress_" + c + "_bg.png");
  engine::Node* icon = icon_.get();
  if (icon) {
    icon->setVisible(*style.icon != '\0');
    if (*style.icon) setImage(icon, style.icon);
  }
  if (style.downloading) {
    if (engine::Node* bottom = bottom_.get()) bottom->setVisible(true);
    // From one downloading state to another the bob goes on undisturbed.
    if (icon && !icon->getActionByTag(kBobTag)) {
      // Starts at the high point, 34, because the cycle goes down to 29 and back up to 34, 0.3 s
      // each way, and so repeats without a jump. The x read here is fixed into both moves.
      icon->setPositionY(kIconHighY);
      auto bob = engine::RepeatForever::create(engine::Sequence::create(
          engine::MoveTo::create(kBobSeconds, {icon->getPositionX(), kIconLowY}),
          engine::MoveTo::create(kBobSeconds, {icon->getPositionX(), kIconHighY})));
      bob->setTag(kBobTag);
      icon->runAction(bob);
    }
  } else {
    if (icon) {
      // The bob is stopped before the icon is put at its rest height; left running, it would move
      // the icon away again.
      icon->stopAllActionsByTag(kBobTag);
      icon->setPositionY(kIconLowY);
    }
    if (engine::Node* bottom = bottom_.get()) bottom->setVisible(false);
  }
}

void DownloadProgressMediator::showTop(const ProgressStyle& style, bool hadStatus, int status) {
  engine::Node* glow = glow_.get();
  engine::Node* panel = panel_.get();
  if (glow) setImage(glow, style.known ? "launch_update_progress_" + colour(style.red) + "_glow.png"
                                       : "launch_update_progress_green_bg.png");
  if (style.endState) {
    if (glow) {
      glow->setVisible(true);
      // The blink is started once and never stopped here. Other states merely hide the glow, and a
      // later end state shows it again with the same action, so blinks do not pile up.
      if (!blinking_) {
        blinking_ = true;
        auto blink = engine::RepeatForever::create(engine::Sequence::create(
            engine::FadeTo::create(kBlinkSeconds, 0), engine::FadeTo::create(kBlinkSeconds, 255)));
        blink->setTag(kBlinkTag);
        glow->runAction(blink);
      }
    }
    if (panel) panel->setOpacity(255);
    // The alert is asked for on a change into an end state, not for the status found at creation.
    if (hadStatus) sendLaunchMsg(kind_.autoShowAlert, LaunchPayload{{"status", status}});
    return;
  }
  if (glow) glow->setVisible(false);
  // A panel already dimmed to 150 is left alone. At full opacity a waiting fade is replaced, so
  // the 2 s count starts again: changes at 0 s and 1 s dim the panel at 3 s.
  if (panel && panel->getOpacity() == 255) {
    panel->stopAllActionsByTag(kFadeTag);
    auto fade = engine::Sequence::create(engine::DelayTime::create(kFadeDelaySeconds),
                                         engine::FadeTo::create(0, kIdleOpacity));
    fade->setTag(kFadeTag);
    panel->runAction(fade);
  }
}

}  // namespace launch

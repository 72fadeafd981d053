#pragma once
// The mechanism of the launcher's download bars: a bar filled by percent with its text, a
// background and a status icon that bobs while downloading; the top bars add a glow frame for
// the end states, fade when idle, report taps and ask for their alert when a download ends.
// The hot-update and app-update bars differ only in the tables and sources their kind gives.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/WeakRef.h"
#include "src/launch/views/Mediator.h"

namespace launch {

// The pictures of one status.
struct ProgressStyle {
  bool known = true;       // a status of the table; others get the green pictures, no icon
  bool red = false;        // the red variant of bar, background and glow
  const char* icon = "";   // none: no icon picture is set
  bool downloading = false;
  bool endState = false;   // top bars: glow shown, bar opaque, alert asked for
};

struct ProgressKind {
  std::vector<std::string_view> messages;  // the launcher-bus messages followed
  std::string_view topBarClicked;          // sent on a tap of a top bar
  std::string_view autoShowAlert;          // sent by a top bar entering an end state
  bool hotUpdate = false;                  // the plain hot-update bar keeps one bar picture
};

class DownloadProgressMediator : public Mediator {
 public:
  static constexpr float kIconLowY = 29;
  static constexpr float kIconHighY = 34;
  static constexpr float kBobSeconds = 0.3f;
  static constexpr float kBlinkSeconds = 0.5f;
  static constexpr float kFadeDelaySeconds = 2;
  static constexpr uint8_t kIdleOpacity = 150;
  static constexpr int kBobTag = 0x10B;
  static constexpr int kBlinkTag = 0x10C;
  static constexpr int kFadeTag = 0x10D;

  std::string msgTargetName() const override { return "DownloadProgressMediator"; }

  // Shows the manager's progress and, when it changed, the status.
  void setStatus(int status);
  void updateProgress(double percent);
  std::optional<int> getShownStatus() const { return status_; }

 protected:
  DownloadProgressMediator(const std::shared_ptr<engine::Node>& component, ProgressKind kind, bool top);
  // Finds the widgets, reads the manager's status and shows it, then follows the messages.
  void onCreate() override;
  virtual int managerStatus(const MsgEvent* event) const = 0;
  virtual double managerPercent() const = 0;
  virtual ProgressStyle styleFor(int status) const = 0;

 private:
  void showPictures(const ProgressStyle& style);
  void showTop(const ProgressStyle& style, bool hadStatus, int status);

  ProgressKind kind_;
  bool top_;
  std::optional<int> status_;
  bool blinking_ = false;
  engine::WeakRef<engine::Node> bg_, bar_, text_, icon_, bottom_, panel_, glow_;
};

}  // namespace launch

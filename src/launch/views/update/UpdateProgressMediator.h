#pragma once
// The app-package download bars, plain and top: they follow the app-update manager's download
// status (read again on each message) and the highest percent the host reported. Made with
// Mediator::create on the bar's component.
#include "src/launch/views/public/DownloadProgressMediator.h"

namespace launch {

class UpdateProgressMediator : public DownloadProgressMediator {
 public:
  // Shows the START state at once; it sends nothing.
  void resumeOnClicked();

 protected:
  friend class Mediator;
  explicit UpdateProgressMediator(const std::shared_ptr<engine::Node>& component, bool top = false);
  int managerStatus(const MsgEvent* event) const override;
  double managerPercent() const override;
  ProgressStyle styleFor(int status) const override;
};

class UpdateTopProgressMediator : public UpdateProgressMediator {
 protected:
  friend class Mediator;
  explicit UpdateTopProgressMediator(const std::shared_ptr<engine::Node>& component)
      : UpdateProgressMediator(component, true) {}
};

}  // namespace launch

#pragma once
// The hot-update download bars: the plain one (the hot-update alert carries it) and the top bar.
// They follow the hot-update manager's status and the fraction of files done. Made with
// Mediator::create on the bar's component.
#include "src/launch/views/public/DownloadProgressMediator.h"

namespace launch {

class RegengProgressMediator : public DownloadProgressMediator {
 protected:
  friend class Mediator;
  explicit RegengProgressMediator(const std::shared_ptr<engine::Node>& component, bool top = false);
  int managerStatus(const MsgEvent* event) const override;
  double managerPercent() const override;
  ProgressStyle styleFor(int status) const override;
};

class RegengTopProgressMediator : public RegengProgressMediator {
 protected:
  friend class Mediator;
  explicit RegengTopProgressMediator(const std::shared_ptr<engine::Node>& component)
      : RegengProgressMediator(component, true) {}
};

}  // namespace launch

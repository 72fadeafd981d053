#pragma once
// The hot-update download bars: the plain one (the hot-update alert carries it) and the top bar.
// They follow the hot-update manager's status and the fraction of files done.
#include "src/launch/views/public/DownloadProgressMediator.h"

namespace launch {

class RegengProgressMediator : public DownloadProgressMediator {
 public:
  explicit RegengProgressMediator(engine::Node* component) : RegengProgressMediator(component, false) {}

 protected:
  RegengProgressMediator(engine::Node* component, bool top);
  int managerStatus(const MsgEvent* event) const override;
  double managerPercent() const override;
  ProgressStyle styleFor(int status) const override;
};

class RegengTopProgressMediator : public RegengProgressMediator {
 public:
  explicit RegengTopProgressMediator(engine::Node* component) : RegengProgressMediator(component, true) {}
};

}  // namespace launch

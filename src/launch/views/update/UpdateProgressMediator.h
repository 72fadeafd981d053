#pragma once
// The app-package download bars, plain and top: they follow the app-update manager's download
// status (read again on each message) and the highest percent the host reported.
#include "src/launch/views/public/DownloadProgressMediator.h"

namespace launch {

class UpdateProgressMediator : public DownloadProgressMediator {
 public:
  explicit UpdateProgressMediator(engine::Node* component) : UpdateProgressMediator(component, false) {}
  // Shows the START state at once; it sends nothing.
  void resumeOnClicked();

 protected:
  UpdateProgressMediator(engine::Node* component, bool top);
  int managerStatus(const MsgEvent* event) const override;
  double managerPercent() const override;
  ProgressStyle styleFor(int status) const override;
};

class UpdateTopProgressMediator : public UpdateProgressMediator {
 public:
  explicit UpdateTopProgressMediator(engine::Node* component) : UpdateProgressMediator(component, true) {}
};

}  // namespace launch

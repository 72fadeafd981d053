#pragma once
// The hot-update alert: one text of what the download is doing, its progress bar, and the
// operations its buttons may call. For a small download it decides itself whether it shows:
// a failure or pause that is not forced closes it and lets the launch go on.
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/WeakRef.h"
#include "src/launch/views/Mediator.h"

namespace launch {

class RegengProgressMediator;

// Made with Mediator::create on the alert's layout node.
class RegengAlertMediator : public Mediator {
 public:
  std::string msgTargetName() const override { return "RegengAlertMediator"; }

  void setStatus(int status);
  std::optional<int> getStatus() const { return status_; }
  // The info text of a status; the size in MiB fills the offer's text.
  static std::string infoText(int status, double totalMiB);
  // "%d%%" of the whole percent done.
  static std::string getProgressText(double done, double total);

  void downloadOnClicked();
  void resumeOnClicked();
  void ignoreOnClicked();
  void hideOnClicked();
  void exitOnClicked();

  bool isSmallResDownload() const { return isSmallResDownload_; }
  double getTotalSizeMiB() const { return totalSize_; }

 protected:
  friend class Mediator;
  using Mediator::Mediator;
  void onCreate() override;

 private:
  engine::WeakRef<engine::Node> infoLabel_;
  std::shared_ptr<RegengProgressMediator> small_;
  bool isSmallResDownload_ = true;
  double totalSize_ = 0;
  std::optional<int> status_;
};

}  // namespace launch

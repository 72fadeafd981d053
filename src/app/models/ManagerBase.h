#pragma once
// Base of the game's managers: the bus listeners every manager has (change of day, socket lost,
// http failure needing a disconnect), relayed to hooks a manager fills as it needs, and the
// publishers of server pushes it listens to.
#include <memory>
#include <string>
#include <vector>

#include "src/app/utils/MsgManager.h"

namespace app {

// A source of server pushes a manager listens to.
class Publisher {
 public:
  virtual ~Publisher() = default;
  virtual void clearEventListener() = 0;
};

class ManagerBase : public MsgTarget {
 public:
  ManagerBase() = default;
  ~ManagerBase() override = default;

  std::string msgTargetName() const override { return "ManagerBase"; }

  // Called once by the registry. Subclasses call the base first, then their initConfig and
  // data set-up.
  virtual void init();
  virtual void initEventListener();
  // Reads configuration tables.
  virtual void initConfig() {}
  virtual void initPublishListener() {}

  virtual void didChangeDay() {}
  virtual void didDisconnectedSocket() {}
  virtual void didDisconnectedHttp() {}

  // Called by the registry's clearManager.
  virtual void clear();
  void clearEventListener();
  virtual void clearPublishListener();

  // The bus relays.
  virtual void handleChangeDay(const MsgEvent& event);
  virtual void handleSocketConnectError(const MsgEvent& event);
  virtual void handleSocketConnectFail(const MsgEvent& event);
  virtual void handleHttpRequestFail(const MsgEvent& event);

  void addPublisher(std::weak_ptr<Publisher> publisher) { publisherArr_.push_back(std::move(publisher)); }
  std::size_t publisherCount() const { return publisherArr_.size(); }

 protected:
  std::vector<std::weak_ptr<Publisher>> publisherArr_;
};

}  // namespace app

/*
 * Checks how ManagerBase ties the message bus to its virtual hooks: init registers the listeners,
 * a message then calls the matching hook, and clear or destruction removes the registrations
 * again. HookCounter counts the hook calls, and FakePublisher counts how often it is told to drop
 * its listeners.
 */
#include "src/app/models/ManagerBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/app/utils/MsgManager.h"
#include "tests/app/ServicesTestSupport.h"

namespace app {
namespace {

class HookCounter : public ManagerBase {
 public:
  void didChangeDay() override { ++days; }
  void didDisconnectedSocket() override { ++sockets; }
  void didDisconnectedHttp() override { ++https; }
  int days = 0, sockets = 0, https = 0;
};

class FakePublisher : public Publisher {
 public:
  void clearEventListener() override { ++cleared; }
  int cleared = 0;
};

struct BusCase {
  const char* name;
  // Without a value the message is sent with no payload, which is a different case from an empty
  // object.
  std::optional<Payload> payload;
  int days, sockets, https;
};

TEST(ManagerBaseTest, BusMessagesReachTheirHooks) {
  testing::TestServices services("desktop");
  // A failed request counts as a disconnect only if needDisconnect is present and true; a missing
  // field or payload must do nothing.
  const BusCase cases[] = {
      {"kDidChangeDay", std::nullopt, 1, 0, 0},
      {"KDIDCHANGEDAY", std::nullopt, 1, 0, 0},  // names match without regard to case
      {"didSocketClose", std::nullopt, 0, 1, 0},
      {"didSocketConnectError", Payload::object(), 0, 1, 0},
      {"didHttpRequestFail", Payload{{"needDisconnect", true}}, 0, 0, 1},
      {"didHttpRequestFail", Payload{{"needDisconnect", false}}, 0, 0, 0},
      {"didHttpRequestFail", Payload::object(), 0, 0, 0},
      {"didHttpRequestFail", std::nullopt, 0, 0, 0},
      {"didChangeNetworkStatus", Payload{{"status", 0}}, 0, 0, 0},
  };
  for (const BusCase& c : cases) {
    // A new manager for each case starts the counts at zero, and the previous one has unregistered
    // by then.
    HookCounter manager;
    manager.init();
    if (c.payload) {
      sendMsg(c.name, *c.payload);
    } else {
      sendMsg(c.name);
    }
    EXPECT_EQ(manager.days, c.days) << c.name;
    EXPECT_EQ(manager.sockets, c.sockets) << c.name;
    EXPECT_EQ(manager.https, c.https) << c.name;
  }
}

TEST(ManagerBaseTest, ClearDropsListenersAndPublishers) {
  testing::TestServices services("desktop");
  auto kept = std::make_shared<FakePublisher>();
  auto gone = std::make_shared<FakePublisher>();
  HookCounter manager;
  manager.init();
  // One registration for each of the four message names that reach a hook in the table above.
  EXPECT_EQ(manager.msgRegistrationCount(), 4u);
  manager.addPublisher(kept);
  manager.addPublisher(gone);
  // The manager doesn't keep publishers alive, so this destroys the object while its entry
  // remains; clear has to step over it.
  gone.reset();  // a publisher that no longer exists is skipped

  manager.clear();
  EXPECT_EQ(manager.msgRegistrationCount(), 0u);
  EXPECT_EQ(kept->cleared, 1);
  EXPECT_EQ(manager.publisherCount(), 0u);
  sendMsg("kDidChangeDay");
  sendMsg("didSocketClose");
  EXPECT_EQ(manager.days, 0);
  EXPECT_EQ(manager.sockets, 0);
}

TEST(ManagerBaseTest, ADestroyedManagerHearsNothing) {
  testing::TestServices services("desktop");
  auto manager = std::make_unique<HookCounter>();
  manager->init();
  manager.reset();
  sendMsg("kDidChangeDay");  // must not reach freed memory
  // Destruction alone must unregister, without a call to clear first.
  EXPECT_EQ(MsgManager::shared().listenerCount("kDidChangeDay"), 0u);
}

}  // namespace
}  // namespace app

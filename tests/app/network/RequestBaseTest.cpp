/*
 * Feeds hand-made replies to RequestBase and checks how the code is converted, what the handler
 * sees and which outside effects follow. The fixture installs rules whose callbacks append to the
 * same log as the request handler, so a test can compare the exact order of steps. The rules
 * belong to the class rather than to one request, so they are set before each test and cleared
 * after it. A plausible server time is applied before the handler runs, while toasts and the end
 * of the session come after it.
 */
#include "src/app/network/RequestBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/app/configs/BuildConfig.h"
#include "src/app/configs/ErrorCodeConfig.h"

namespace app {
namespace {

// Records every outside effect of the reply rules, in order, next to the handler's own steps.
class RequestBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RequestRules rules;
    rules.syncTime = [this](double t) {
      synced.push_back(t);
      log.push_back("sync");
    };
    rules.toast = [this](std::string_view text, double seconds) {
      toasts.emplace_back(text);
      toastSeconds.push_back(seconds);
      log.push_back("toast");
    };
    rules.endSession = [this] { log.push_back("endSession"); };
    rules.debugToastEnabled = [this] { return debugToasts; };
    RequestBase::setRules(rules);
  }
  // The installed callbacks capture this fixture, which is destroyed after the test, so empty
  // rules must replace them.
  void TearDown() override { RequestBase::setRules({}); }

  // Builds a handler that stores the converted code and logs its turn, so its place among the
  // rules' effects is visible.
  RequestBase::Callback handler() {
    return [this](RequestBase& r) {
      seenCode = r.getCode();
      log.push_back("handler");
    };
  }

  std::vector<double> synced;
  std::vector<std::string> toasts;
  std::vector<double> toastSeconds;
  std::vector<std::string> log;
  // Read through the rule at the moment of the call, so a test can flip it after SetUp.
  bool debugToasts = false;
  // Starts at -1, a value no test expects as a code, so a handler that never ran is noticed.
  int seenCode = -1;
};

TEST_F(RequestBaseTest, KeepsTheRequestAndReadsTheReply) {
  RequestBase request({{"name", "abc"}}, handler(), "ChangeName");
  // Before a reply the code is 0, which differs from success: a reply with E 0 is converted to
  // NetCode::OK.
  EXPECT_EQ(request.getCode(), 0);
  EXPECT_TRUE(request.getResponseModel().is_null());
  request.handleResponse({{"E", 0}, {"F", "ChangeName"}, {"D", {{"x", 1}}}});
  EXPECT_EQ(request.getName(), "ChangeName");
  EXPECT_EQ(request.getRequestModel()["name"], "abc");
  EXPECT_EQ(request.getRequestData(), request.getRequestModel());
  EXPECT_EQ(request.getResponseModel()["x"], 1);
  EXPECT_EQ(log, (std::vector<std::string>{"handler"}));
}

TEST_F(RequestBaseTest, ReplyCodeReachesTheHandlerConverted) {
  struct Case {
    NetPayload reply;
    int code;
  };
  // Both E 0 and E 200 count as success, and 0.0 is accepted as a number. A missing, text or null
  // E gives 0, as does 1e30, which no int can hold, and other codes such as 105 pass unchanged.
  const Case cases[] = {
      {{{"E", 0}, {"D", NetPayload::object()}}, NetCode::OK},
      {{{"E", 200}}, NetCode::OK},
      {{{"E", 105}}, 105},
      {{{"E", 0.0}}, NetCode::OK},
      {{{"D", NetPayload::object()}}, 0},  // no E: empty, never success
      {{{"E", "0"}}, 0},
      {{{"E", nullptr}}, 0},
      {{{"E", 1e30}}, 0},
      {NetPayload::array(), 0},
  };
  for (const Case& c : cases) {
    RequestBase request(NetPayload::object(), handler(), "X");
    // Reset so that a handler that fails to run cannot pass on the code left by the previous case.
    seenCode = -1;
    request.handleResponse(c.reply);
    EXPECT_EQ(seenCode, c.code) << c.reply.dump();
    EXPECT_EQ(request.getCode(), c.code) << c.reply.dump();
  }
}

TEST_F(RequestBaseTest, ServerTimeCorrectsTheClockBeforeTheHandlerOnlyWhenPlausible) {
  struct Case {
    NetPayload data;
    bool syncs;
  };
  // The limit is exclusive: 100000000 is ignored and 100000001 is used. The time must be a number
  // inside an object, so digits in a string and a bare array change nothing.
  const Case cases[] = {
      {{{"svr_tp", 1700000000}}, true},
      {{{"svr_tp", 100000001}}, true},
      {{{"svr_tp", 100000000}}, false},
      {{{"svr_tp", 5}}, false},
      {{{"svr_tp", "1700000000"}}, false},
      {NetPayload::object(), false},
      {NetPayload::array({1700000000}), false},
  };
  for (const Case& c : cases) {
    log.clear();
    synced.clear();
    RequestBase request(NetPayload::object(), handler(), "X");
    request.handleResponse({{"E", 0}, {"D", c.data}});
    if (c.syncs) {
      EXPECT_EQ(log, (std::vector<std::string>{"sync", "handler"})) << c.data.dump();
      ASSERT_EQ(synced.size(), 1u);
      EXPECT_EQ(synced[0], c.data["svr_tp"].get<double>());
    } else {
      EXPECT_EQ(log, (std::vector<std::string>{"handler"})) << c.data.dump();
    }
  }
}

TEST_F(RequestBaseTest, TransportFailureIsToastedOnceAfterTheHandler) {
  RequestBase request(NetPayload::object(), handler(), "FetchWithdrawData");
  request.handleResponse({{"E", 300}, {"D", NetPayload::object()}});
  EXPECT_EQ(seenCode, 300);
  // The handler goes first, so the screen that asked can react before the general message appears.
  EXPECT_EQ(log, (std::vector<std::string>{"handler", "toast"}));
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0], RequestBase::kTransportToast);
}

TEST_F(RequestBaseTest, LoggedInElsewhereEndsTheSessionAfterTheHandler) {
  RequestBase request(NetPayload::object(), handler(), "GetAmountBoxData");
  request.handleResponse({{"E", 52}, {"D", NetPayload::object()}});
  EXPECT_EQ(seenCode, 52);
  EXPECT_EQ(log, (std::vector<std::string>{"handler", "endSession"}));
  EXPECT_TRUE(toasts.empty());
}

TEST_F(RequestBaseTest, SuccessAndOtherFailuresEndNothingAndToastNothing) {
  // Apart from the handler these codes leave no trace; 105, 2 and 500 are failures without a rule
  // of their own while debug toasts are off.
  for (int code : {0, 105, 2, 500}) {
    log.clear();
    RequestBase request(NetPayload::object(), handler(), "X");
    request.handleResponse({{"E", code}});
    EXPECT_EQ(log, (std::vector<std::string>{"handler"})) << code;
  }
}

TEST_F(RequestBaseTest, HandlerlessRequestStillAppliesTheRules) {
  // A null handler is allowed, and the rule for code 52 still runs.
  RequestBase request(NetPayload::object(), nullptr, "X");
  request.handleResponse({{"E", 52}});
  EXPECT_EQ(log, (std::vector<std::string>{"endSession"}));
}

TEST_F(RequestBaseTest, DebugToastShowsListedFailuresOnlyWhenSwitchedOnOutsideRelease) {
  const ErrorCodeRow* failing = nullptr;
  // Takes the first listed failure other than 300 and 52, because those two have effects of their
  // own that would blur the toast count.
  for (const ErrorCodeRow& row : ErrorCodeMap())
    if (!row.success && row.code != 300 && row.code != 52) {
      failing = &row;
      break;
    }
  ASSERT_NE(failing, nullptr);

  RequestBase off(NetPayload::object(), nullptr, "Ask");
  off.handleResponse({{"E", failing->code}});
  EXPECT_TRUE(toasts.empty());

  debugToasts = true;
  RequestBase on(NetPayload::object(), nullptr, "Ask");
  on.handleResponse({{"E", failing->code}});
  // A success adds no debug toast, so the count below stays at one.
  RequestBase success(NetPayload::object(), nullptr, "Ask");
  success.handleResponse({{"E", 0}});
  // In a release build the toast stays away even with the switch on. Otherwise it shows the
  // request name, the code in brackets and the message from the table.
  if (kIsRelease) {
    EXPECT_TRUE(toasts.empty());
  } else {
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], "调试错误码 Ask(" + std::to_string(failing->code) + ") " + std::string(failing->message));
    EXPECT_EQ(toastSeconds[0], RequestBase::kDebugToastSeconds);
  }
}

}  // namespace
}  // namespace app

#pragma once
// Invitations: the player's invite code and inviter, the invite tasks (cash for a number of
// invited friends who each played a number of matches), accepting an inviter's code, the pages of
// invited friends, and the share link that carries the player's code to the host's share.
//
// Invite data and invite-task data are asked for at most once a minute and one at a time; the
// reward claim and the friend page one at a time. A lost connection clears those marks.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "src/app/models/login/LoginHandOver.h"
#include "src/app/models/user/PlayerManagerBase.h"

namespace app {

struct ShareServices : PlayerServices {
  using Reply = std::function<void(const std::optional<Value>& reply)>;
  // The partner platform's share service: a form post; the decoded reply, or nothing on failure.
  std::function<bool(const Value& params, Reply reply)> postShare;
  // The host's share of a link (title, desc, icon URL, link).
  std::function<void(const std::string& title, const std::string& desc, const std::string& icon,
                     const std::string& link)>
      share;
  std::function<int()> versionCode;
  std::function<std::string()> partnerAppId;
  // The resource server's static folder.
  std::function<std::string()> resPath;
  // The red-packet switch of the online parameters.
  std::function<bool()> isRdOpen;
};

class ShareManager : public PlayerManagerBase, public LoginDataTaker {
 public:
  static constexpr int kFriendPageSize = 10;
  static constexpr std::int64_t kSpacing = 60;
  static constexpr std::int64_t kInviteCountSpacing = 300;
  static constexpr int kCodeShareFailed = 207;
  static constexpr std::string_view kShareAlertOpened = "kShareAlertOpened";

  explicit ShareManager(ShareServices services = {});
  ~ShareManager() override;

  std::string msgTargetName() const override { return "ShareManager"; }

  void init() override;
  void initConfig() override;
  void didDisconnectedSocket() override;
  void takeLoginData(const Value&) override {}
  // The invite tasks, once a run a few seconds after the first login.
  void fetchAfterFirstLogin() override { requestGetInviteTaskData(); }

  const std::optional<Value>& getInviteInfoData() const { return inviteInfo_; }
  // Groups {id, childTotal, taskCfgs [{match_total, amount, task_total, rwed_total, status}]}.
  std::vector<Value>& getInviteTaskDatas();
  int getInviteAchieveAwardNum();
  int getInviteUnreadNum();
  int getShareUnreadNum();
  // The child total of the last list for the match total (asking for fresh data, guarded).
  std::int64_t getMatchTotalData(std::int64_t matchTotal);
  std::int64_t checkFinishTaskTotal(std::int64_t matchTotal);
  // Applies `match_total_list` and `rc_task_rws` of a reply.
  void updInviteTaskDatas(const Value& data);

  // Nothing when a guard held the request back.
  std::optional<bool> requestGetInviteData(std::string* reason = nullptr);
  std::optional<bool> requestGetInviteTaskData(std::string* reason = nullptr);
  bool requestSetParentCode(const std::string& code, std::string* reason = nullptr);
  std::optional<bool> requestRecInviteAchieve(std::int64_t matchTotal, std::int64_t childTotal,
                                              std::string* reason = nullptr);
  std::optional<bool> requestGetFriends(std::int64_t idx = 1, std::string* reason = nullptr);
  const std::optional<Value>& getFriendDatas() const { return friendDatas_; }
  std::optional<std::int64_t> getLastGetFriendsTime() const { return friendsTime_; }
  bool requestShareLink(const std::string& inviteCode);

  // The count of invited friends that count for a withdraw option, at most once per 300 s per
  // option; the record {curCount, freshTime} of the option.
  std::optional<bool> requestRedPacketInviteCount(std::int64_t optId, std::string* reason = nullptr);
  const Value* getInviteLimit(std::int64_t optId) const;

 private:
  void takeInviteInfo(const Value& reply);
  std::optional<bool> requestInvite(const char* name, bool withInfo, std::string* reason);

  ShareServices extra_;
  Value table_ = Value::array();
  std::optional<std::vector<Value>> groups_;
  std::optional<Value> inviteInfo_;
  Value matchTotalList_ = Value::array();
  std::optional<Value> friendDatas_;
  std::optional<std::int64_t> friendsTime_;
  std::map<std::string, std::int64_t, std::less<>> lastAsked_;
  std::map<std::string, bool, std::less<>> inFlight_;
  std::map<std::int64_t, Value> inviteLimits_;
  std::map<std::int64_t, bool> countInFlight_;
};

ShareManager& getShareManager();

}  // namespace app

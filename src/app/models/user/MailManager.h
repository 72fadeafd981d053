#pragma once
// The player's server mails (customer-service mails and system notices, some with a cash
// attachment): the list fetched when a screen asks and the copy is missing or older than 300 s,
// reading, claiming attachments, and the count of mails that want the player's attention. Also
// the feedback request, which nothing sends.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "src/app/models/login/LoginHandOver.h"
#include "src/app/models/user/PlayerManagerBase.h"

namespace app {

struct MailServices : PlayerServices {
  // The device fields of a feedback {pid, device, sysVer, channel, apn, operator, version}.
  std::function<Value()> feedbackDevice;
};

class MailManager : public PlayerManagerBase, public LoginDataTaker {
 public:
  static constexpr std::int64_t kRefreshSeconds = 300;

  explicit MailManager(MailServices services = {});
  ~MailManager() override;

  std::string msgTargetName() const override { return "MailManager"; }

  void init() override;
  // The login's `mail`.`red_dot_count`.
  void takeLoginData(const Value& data) override;

  void setMailUnreadNum(int count) { mailUnreadNum_ = count; }
  int getMailUnreadNum() const;
  // The sorted list, or nothing while a fetch is under way (one is sent when the copy is missing
  // or stale).
  const std::vector<Value>* getMailDatas();

  // An unread mail of the list becomes read at once, as the player opens it (the dialog then
  // reports the reading); false for a mail the list does not hold or that was read already.
  bool markMailRead(std::int64_t mailId);

  bool requestPullMails(std::string* reason = nullptr);
  bool requestReadMail(std::int64_t mailId, std::string* reason = nullptr);
  bool requestRCMailAttachment(std::int64_t mailId, std::string* reason = nullptr);
  bool requestFeedback(const std::string& text, std::string* reason = nullptr);

 private:
  MailServices extra_;
  int mailUnreadNum_ = 0;
  std::optional<std::vector<Value>> mailDatas_;
  std::optional<std::int64_t> requestMailTime_;
};

MailManager& getMailManager();

}  // namespace app

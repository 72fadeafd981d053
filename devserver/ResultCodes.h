#pragma once
// Result codes the game server sends in E. 0 is success; the client turns it into 200.
// Codes are per request, as the client reads them (110 is a taken name for "ChangeName" and a
// settled match for "RtCompleteMatch").
namespace devserver::code {

constexpr int kOk = 0;
constexpr int kOtherDevice = 52;        // the account logged in on another connection
constexpr int kLoginRefused = 40;
constexpr int kNotEnough = 104;         // balance or activity amount below the payout
constexpr int kSameName = 105;
constexpr int kRenameLimit = 106;
constexpr int kBadName = 107;
constexpr int kNameTaken = 110;
constexpr int kMatchSettled = 110;      // settling a match a second time
constexpr int kNoWithdrawTier = 202;    // no such option, or all its withdrawals made
constexpr int kNoWithdrawType = 216;
constexpr int kHasInviter = 302;
constexpr int kInviteTooLate = 303;
constexpr int kInviteTooManyMatches = 304;  // the player has played too many matches to be invited
constexpr int kBadInviteCode = 305;
constexpr int kInviteSelf = 306;
constexpr int kInviteCircular = 309;
constexpr int kInviteRewardTaken = 312;
constexpr int kInviteNotReached = 313;
constexpr int kBadCounter = 400;        // the frame's counter is not the next one of the connection
constexpr int kReplayedFrame = 400;     // the same signed frame was accepted before, on any connection
constexpr int kNoMail = 400;
constexpr int kMailTaken = 401;
constexpr int kMailEmpty = 402;
constexpr int kUnknownRequest = 404;
constexpr int kBadSignature = 500;
constexpr int kStaleFrame = 503;        // the frame's time is too far from the server's
constexpr int kNotLoggedIn = 501;       // no Auth or Reconnect on this connection, or a stale session
constexpr int kBadParameter = 502;      // undecodable frame, body or data
constexpr int kNewPlayerTaken = 502;    // registration packet already taken
constexpr int kSignedToday = 510;
constexpr int kAlreadyVerified = 521;
constexpr int kActivityOver = 530;
constexpr int kNoOpeningLeft = 531;
constexpr int kCoolingDown = 532;
constexpr int kNoTask = 600;
constexpr int kTaskNotReached = 602;
constexpr int kVideoNotWatched = 700;   // no finished video reported for the reward's ad position
constexpr int kWithdrawRequirement = 715;
constexpr int kWrongMatch = 2000;
constexpr int kMatchAlreadyOpen = 2001;
constexpr int kSettleState = 2004;      // the match's reward was taken, or the match is not settled
constexpr int kNoSettlement = 2005;
constexpr int kSettleMismatch = 2008;   // the claim does not fit the settled result
constexpr int kRecoverMismatch = 2009;
constexpr int kDelayLimit = 2011;
constexpr int kMatchPacketLimit = 2012;
constexpr int kServerError = 2100;      // the state could not be written
constexpr int kAlreadyClaimed = 15003;

}  // namespace devserver::code

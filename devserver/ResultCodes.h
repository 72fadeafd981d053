#pragma once
// Result codes the game server sends in E. 0 is success; the client turns it into 200.
namespace devserver::code {

constexpr int kOk = 0;
constexpr int kOtherDevice = 52;        // the account logged in on another connection
constexpr int kLoginRefused = 40;
constexpr int kMatchSettled = 110;      // settling a match a second time
constexpr int kBadCounter = 400;        // the frame's counter is not the next one of the connection
constexpr int kUnknownRequest = 404;
constexpr int kBadSignature = 500;
constexpr int kNotLoggedIn = 501;       // no Auth or Reconnect on this connection, or a stale session
constexpr int kBadParameter = 502;      // undecodable frame, body or data
constexpr int kNewPlayerTaken = 502;    // registration packet already taken (per request, as the client reads it)
constexpr int kAlreadyVerified = 521;
constexpr int kWrongMatch = 2000;
constexpr int kMatchAlreadyOpen = 2001;
constexpr int kServerError = 2100;      // the state could not be written

}  // namespace devserver::code

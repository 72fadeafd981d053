#pragma once
// Ad positions (the place that asks for a rewarded video) and reward functions (from 115 on; 115
// is an ad position too). The ad manager asks the server for the reward of a position.

namespace app {

inline constexpr int kAdPosFPRestart = 78;  // video to restart an endgame level
inline constexpr int kAdPosSettleDraw = 79;  // settlement video after a draw (match reward with result 0)
inline constexpr int kRCMailAttachment = 89;  // reward of a mail attachment
inline constexpr int kAdPosDailyTask = 90;  // video for a daily-task reward
inline constexpr int kAdRegisterRD = 92;  // registration red packet (first start alert of the lobby)
inline constexpr int kAdPosRcInviteRw = 96;  // invitation reward
inline constexpr int kAdPosSignDraw = 98;  // sign-in wheel draw
inline constexpr int kAdRdDraw = 100;  // red-packet lucky wheel
inline constexpr int kAdRdBox = 101;  // timed red-packet box
inline constexpr int kAdPosSettleWin = 102;  // settlement video after a win (match reward with result 1)
inline constexpr int kAdPosMatchTask = 103;  // match-task amount
inline constexpr int kAdPosBchb = 104;  // match compensation red packet
inline constexpr int kAdPosRevote = 105;  // video for taking back a move
inline constexpr int kAdPosSignAct = 106;  // sign-in activity reward
inline constexpr int kAdPosRdChess = 108;  // red-packet chess piece
inline constexpr int kAdPosSettleWinFP = 110;  // endgame-level settlement after a win
inline constexpr int kAdPosSettleLoseFP = 111;  // endgame-level settlement after a loss
inline constexpr int kAdPosSettleLose = 112;  // settlement video after a loss
inline constexpr int kAdPosMatchNotice = 113;  // video for a move hint in a match
inline constexpr int kRdFuncWdAmount = 115;  // reward of a task of the no-threshold activity (its video position too)
inline constexpr int kRdFuncAliCashOut = 201;  // reward function: cash-out to Alipay
inline constexpr int kRdFuncWxCashOut = 202;  // reward function: cash-out to WeChat

}  // namespace app

/*
 * Turns one list of identifier and text pairs into two things by expanding it twice: a
 * compile-time string_view for each pair, and a table that keeps the identifier beside its text.
 * Because both expansions read the same list, a pair added or removed there changes the constants
 * and the table together. The constants are plain texts without a type of their own, so the
 * compiler cannot tell a listed message name from another string. Changing a text here does not
 * change a place that spells the same message as a literal.
 */
#pragma once
// Names of bus messages that the game refers to by constant. Most message names are written as
// literals where they are sent and heard; these are the ones with a constant.
#include <array>
#include <string_view>

namespace app {

// Each X takes the identifier first and the message text second. The text is written out because
// it does not always follow from the identifier: EVENT_SOCKET_CONNECT_FAIL carries
// "didSocketConnectError" and EVENT_TABLE_OPENING carries "kDidOpening", while EVENT_ON_USER_INFO
// carries "e_on_user_info". The whole list is one macro, so every entry but the last needs its
// trailing backslash. Do not put a // comment between entries: lines are joined before comments
// are removed, so it would swallow the entries after it.
#define JUNQI_EVENT_NAMES(X) \
  X(EVENT_CHANGE_DAY, "kDidChangeDay") \
  X(EVENT_TABLE_OPENING, "kDidOpening") \
  X(EVENT_ACTION_TIMEOUT, "didActionTimeout") \
  X(EVENT_RESPONSE_ACTION, "responseAction") \
  X(EVENT_RESPONSE_HOST, "responseHost") \
  X(EVENT_RESPONSE_NOHOST, "responseNoHost") \
  X(EVENT_RESPONSE_LACK, "responseLack") \
  X(EVENT_RESPONSE_CONFIRM_LOSE, "responseConfirmLose") \
  X(EVENT_RESPONSE_ENTER, "responseEnter") \
  X(EVENT_RESPONSE_CHANGE, "responseChange") \
  X(EVENT_RESPONSE_RESTORE, "responseRestore") \
  X(EVENT_RESPONSE_LEAVE, "responseLeave") \
  X(EVENT_RESPONSE_FORCELEAVE, "responseForceLeave") \
  X(EVENT_RESPONSE_READY, "responseReady") \
  X(EVENT_RESPONSE_SETTLE, "responseSettle") \
  X(EVENT_RESPONSE_CHAT, "responseChat") \
  X(EVENT_ON_REAL_TIME_SETTLE, "onRealTimeSettle") \
  X(EVENT_CHANGE_CHARGE_STATUS, "didChangeChargeStatus") \
  X(EVENT_ZHUO_JI, "handleZhuoJi") \
  X(EVENT_PUBLISH_LAST_ACTION, "onPublishLastAction") \
  X(EVENT_PUBLISH_START, "onPublishStart") \
  X(EVENT_PUBLISH_HOST, "onPublishHost") \
  X(EVENT_PUBLISH_NOHOST, "onPublishNoHost") \
  X(EVENT_PUBLISH_LACK, "onPublishLack") \
  X(EVENT_PUBLISH_CONFIRM_LOSE, "onPublishConfirmLose") \
  X(EVENT_PUBLISH_READY, "onPublishReady") \
  X(EVENT_PUBLISH_SETTLE, "onPublishSettle") \
  X(EVENT_PUBLISH_ENTER, "onPublishEnter") \
  X(EVENT_PUBLISH_LEAVE, "onPublishLeave") \
  X(EVENT_PUBLISH_FORCELEAVE, "onPublishForceLeave") \
  X(EVENT_PUBLISH_FLOW, "onPublishFlow") \
  X(EVENT_PUBLISH_CHAT, "onPublishChat") \
  X(EVENT_START_GAMEAI, "onStartGameAi") \
  X(EVENT_STOP_GAMEAI, "onStopGameAi") \
  X(EVENT_SEAT_DEAL_FINISHED, "didSeatDealFinished") \
  X(EVENT_SEAT_END, "didSeatEnd") \
  X(EVENT_SEAT_ERROR, "didSeatError") \
  X(EVENT_SEAT_ENTER_TING, "didSeatEnterTing") \
  X(EVENT_SEAT_EXIT_TING, "didSeatExitTing") \
  X(EVENT_SEAT_CLICK_CARD, "didSeatClickCard") \
  X(EVENT_SEAT_SELECT_CARD_LONG_TIME, "didSeatSelectCardLongTime") \
  X(EVENT_UI_DID_PUSH_ALERT, "didPushAlert") \
  X(EVENT_UI_CLOSE_ALL_ALERT, "didCloseAllAlert") \
  X(EVENT_DID_LEVEL_UP, "didLevelUp") \
  X(EVENT_SOCKET_CLOSE, "didSocketClose") \
  X(EVENT_SOCKET_CONNECT_FAIL, "didSocketConnectError") \
  X(EVENT_HTTP_REQUEST_FAIL, "didHttpRequestFail") \
  X(EVENT_NETWORK_STATUS_CHANGE, "didChangeNetworkStatus") \
  X(EVENT_RETORE_SEAT_TIMEOUT, "restoreSeatTimeout") \
  X(EVENT_RECONNECT_TIMEOUT, "reconnectTimeout") \
  X(EVENT_UI_TICKOVER, "didTickOver") \
  X(EVENT_START_AICHAT_MODE, "didStartAiChatMode") \
  X(EVENT_STOP_AICHAT_MODE, "didStopAiChatMode") \
  X(EVENT_ROBOT_CHAT, "didRobotChat") \
  X(EVENT_CHANGE_CHAT_STATUS, "didChangeChatStatus") \
  X(EVENT_PAUSE_TABLE_SEAT, "didPauseTableSeat") \
  X(EVENT_RESPONSE_RANKMATCH_GET_PROFILE, "e_response_rankmatch_get_profile") \
  X(EVENT_RESPONSE_RANKMATCH_SIGN_UP, "e_response_rankmatch_sign_up") \
  X(EVENT_RESPONSE_RANKMATCH_GET_INFO_CONFIG, "e_response_rankmatch_get_info_config") \
  X(EVENT_RESPONSE_RANKMATCH_GET_MODEL_LIST_CONFIG, "e_response_rankmatch_get_model_list_config") \
  X(EVENT_RESPONSE_RANKMATCH_GET_ROUND_LIST_CONFIG, "e_response_rankmatch_get_round_list_config") \
  X(EVENT_RESPONSE_RANKMATCH_GET_RANK_CONFIG, "e_response_rankmatch_get_rank_config") \
  X(EVENT_RESPONSE_RANKMATCH_GET_RANK_LIST, "e_response_rankmatch_get_rank_list") \
  X(EVENT_RESPONSE_RANKMATCH_GET_PLAYER_DETAIL, "e_response_rankmatch_get_player_detail") \
  X(EVENT_ON_RANKMATCH_PROFILE_UPDATE, "e_on_rankmatch_profile_update") \
  X(EVENT_RESPONSE_RANKMATCH_GET_ROOMCONFIG, "e_response_rankmatch_get_roomconfig") \
  X(EVENT_RESPONSE_RANK_GET_PLAYER_DETAIL, "e_response_rank_get_player_detail") \
  X(EVENT_RESPONSE_GET_PACKAGE_CONDITIONS, "e_response_get_package_conditions") \
  X(EVENT_ON_PACKAGE_ZHUAN_YUN_ACHIEVE, "e_on_package_zhuan_yun_achieve") \
  X(EVENT_RESPONSE_GET_SEAT_PACKAGE_LIST, "e_response_get_seat_package_list") \
  X(EVENT_RESPONSE_HUIGUI_INFO, "e_response_huigui_info") \
  X(EVENT_RESPONSE_HUIGUI_GET_AWARD_INFO, "e_response_huigui_get_award_info") \
  X(EVENT_RESPONSE_COMMON_GET_INFO, "e_response_common_get_info") \
  X(EVENT_UPDATE_STORAGE_INFO, "e_update_storage_info") \
  X(EVENT_RESPONSE_COMMON_GET_TRIGGER, "e_response_common_get_trigger") \
  X(EVENT_UPDATE_HUIGUI, "e_update_huigui") \
  X(EVENT_ZHUAN_YUN_PACKAGE_PAY_RESULT, "e_zhuan_yun_package_pay_result") \
  X(EVENT_RESPONSE_PACKAGE_REFUSE, "e_response_package_refuse") \
  X(EVENT_GENERAL_PACKAGE_PAY_RESULT, "e_general_package_pay_result") \
  X(EVENT_PACKAGE_ALERT_CLOSED, "e_package_alert_closed") \
  X(EVENT_PACKAGE_STORAGE_TIP, "e_package_storage_tip") \
  X(EVENT_ON_USER_SYSTEM_INFO, "e_on_user_system_info") \
  X(EVENT_ON_USER_INFO, "e_on_user_info") \
  X(EVENT_SPECIAL_OFFER_GOLD_PAY_RESULT, "e_special_offer_gold_pay_result") \
  X(EVENT_SPECIAL_OFFER_GOLD_INFO, "e_special_offer_gold_info") \
  X(EVENT_ON_USER_ICON_CHANGE, "e_on_user_icon_change") \
  X(EVENT_RESPONSE_RECHARGE_CARNIVAL_INFO, "e_response_recharge_carnival_info") \
  X(EVENT_RESPONSE_RECHARGE_CARNIVAL_AWARD, "e_response_recharge_carnival_award") \
  X(EVENT_ON_RECHARGE_CARNIVAL_STATUS, "e_on_recharge_carnival_status") \
  X(EVENT_RESPONSE_MONEY_POOL_INFO, "e_response_money_pool_info") \
  X(EVENT_RESPONSE_MONEY_POOL_RANK, "e_response_money_pool_rank") \
  X(EVENT_ON_MONEY_POOL_RANK_UPDATE, "e_on_money_pool_rank_update") \
  X(EVENT_RESPONSE_DIAMOND_GOLD_INFO, "e_response_diamond_gold_info") \
  X(EVENT_RESPONSE_DIAMOND_TO_GOLD, "e_response_diamond_to_gold") \
  X(EVENT_RESPONSE_TRIGGER_PACKAGE_32, "e_response_trigger_package_32") \
  X(EVENT_PACKAGE36_PAY_RESULT, "e_package36_pay_result") \
  X(EVENT_RESPONSE_TRIGGER_PACKAGE_33, "e_response_trigger_package_33") \
  X(EVENT_RESPONSE_CURROOM_CONFIG_CHANGE, "e_response_curroom_config_change") \
  X(EVENT_RESPONSE_SURPASS_GET_INFO, "e_response_surpass_get_info") \
  X(EVENT_RESPONSE_SURPASS_SIGN_UP, "e_response_surpass_sign_up") \
  X(EVENT_RESPONSE_SURPASS_REFUSE, "e_response_surpass_refuse") \
  X(EVENT_RESPONSE_SURPASS_CHECK, "e_response_surpass_check") \
  X(EVENT_ON_SURPASS_INFO, "e_on_surpass_info") \
  X(EVENT_ON_SURPASS_INVITE, "e_on_surpass_invite") \
  X(EVENT_ON_SURPASS_NEWSTART, "e_on_surpass_newstart") \
  X(EVENT_RESPONSE_PICACTIONS_INFO, "e_response_picactions_info") \
  X(EVENT_ON_USER_SIGN02022_STATUS, "e_on_user_sign02022_status") \
  X(EVENT_BAG_NEED_UPDATE_FOR_END_TIME, "e_bag_need_update_for_end_time")

// The text has to be a string literal: the string_view points at the literal's static storage, so
// a constant is ready before any run-time initialisation and copying it copies no characters.
// X(EVENT_SEAT_END, "didSeatEnd") defines EVENT_SEAT_END with the value "didSeatEnd".
#define JUNQI_DEFINE_EVENT(constant, text) inline constexpr std::string_view constant = text;
// The constants land directly in namespace app, so an identifier listed twice is a redefinition
// and stops the build. A text listed twice does compile, and the two constants then compare equal
// and stand for the same message.
JUNQI_EVENT_NAMES(JUNQI_DEFINE_EVENT)
#undef JUNQI_DEFINE_EVENT

struct EventName {
  // The identifier as the list spells it, for example "EVENT_DID_LEVEL_UP"; it is not the name of
  // the message.
  std::string_view constant;
  // The message name, equal to the value of the constant in the same row: "didLevelUp" for
  // EVENT_DID_LEVEL_UP.
  std::string_view text;
};

// Every constant with its text, in the order of the configuration module.
#define JUNQI_EVENT_ROW(constant, text) EventName{#constant, text},
// The array takes its size from the list, so no count has to be kept in step. The rows are sorted
// by neither field, so a lookup has to walk them. The comma that each row leaves behind is allowed
// after the last one too.
inline constexpr auto kEventNames = std::to_array<EventName>({JUNQI_EVENT_NAMES(JUNQI_EVENT_ROW)});
#undef JUNQI_EVENT_ROW

}  // namespace app

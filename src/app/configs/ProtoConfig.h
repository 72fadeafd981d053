/*
 * Builds two compile-time forms of one list of name and text pairs: a string_view constant for
 * each pair, and a table that finds a text from the constant's name. The list is a macro that
 * takes another macro, X, and applies it to each pair; it is expanded once per form, so constants
 * and table cannot drift apart. Code that knows the name when it is compiled uses the constant,
 * such as ProtoConfig::ON_TITLE. Code that has the name only as text passes kTable to findByKey,
 * which scans the rows in order and gives nullopt for an unknown name.
 */
#pragma once
// Request and push names of a table-game protocol that this game does not speak. The start-up
// does not load them; they are kept for the dormant modules that name them.
#include <array>

#include "src/app/configs/NamedTable.h"

namespace app::ProtoConfig {

// Each entry but the last ends in a backslash, because the whole list is one logical line;
// appending an entry means adding a backslash to the one before it. A // comment between entries
// would swallow those after it, since lines are joined before comments are removed. The text
// cannot be derived from the name: REQUEST_CONNECT_ENTRY stands for usr_auth_token. Names must be
// unique or the constants clash at compile time, but texts may repeat:
// REQUEST_RANKMATCH_GET_PLAYER_DETAIL and REQUEST_RANK_GET_PLAYER_DETAIL both give
// friend_detail_info, so a text need not lead back to a single name.
#define JUNQI_PROTO_NAMES(X) \
  X(REQUEST_USER_LOGIN, "usr_login") \
  X(REQUEST_USER_REGISER, "usr_register") \
  X(REQUEST_USER_INFO, "user_info") \
  X(REQUEST_USER_SELF_INFO, "user_self_info") \
  X(REQUEST_CONNECT_ENTRY, "usr_auth_token") \
  X(REQUEST_USER_RELIEF_INFO, "user_get_relief_info") \
  X(REQUEST_USER_RELIEF_AWARD, "user_get_relief_award") \
  X(REQUEST_USER_SIGN_INFO, "user_sign_info_new") \
  X(REQUEST_USER_SIGN_AWARD, "user_get_sign_award_new") \
  X(REQUEST_USER_SETTING_PASSWORD, "user_setting_password") \
  X(REQUEST_USER_SETTING_INFO, "user_setting_info") \
  X(REQUEST_UPLOAD_IMAGE, "resource_upload_review_image") \
  X(REQUEST_VIP_LEVEL_PACKAGE_GET_INFO, "user_vip_level_package_get_info") \
  X(REQUEST_VIP_LEVEL_PACKAGE_AWARD, "user_vip_level_package_award") \
  X(REQUEST_GET_NEWBIE_GIFT_INFO, "user_get_newbie_gift_info") \
  X(REQUEST_GET_NEWBIE_GIFT, "user_get_newbie_gift") \
  X(REQUEST_MERQUEE_INFO, "user_get_marquee_info") \
  X(REQUEST_NOTICE_INFO, "user_get_notice_info") \
  X(REQUEST_COMMIT_ANSWERS, "user_question") \
  X(REQUEST_EXCHANGE_CODE, "user_exchange_code") \
  X(REQUEST_GET_ACTIVITY_AWARD, "user_get_activity_award") \
  X(REQUEST_ACTIVITY_LIST, "user_get_activity_list") \
  X(REQUEST_RECHARGE_CARNIVAL_INFO, "activity_tcp_get_recharge_carnival_info") \
  X(REQUEST_RECHARGE_CARNIVAL_AWARD, "activity_tcp_get_recharge_carnival_award") \
  X(REQUEST_MONEY_POOL_INFO, "activity_tcp_get_money_pool_info") \
  X(REQUEST_MONEY_POOL_RANK, "activity_tcp_get_money_pool_rank") \
  X(REQUEST_DIAMOND_GOLD_INFO, "activity_tcp_get_diamond_gold_info") \
  X(REQUEST_DIAMOND_TO_GOLD, "activity_tcp_diamond_to_gold") \
  X(REQUEST_PICACTIONS_INFO, "activity_tcp_get_template_info_ex") \
  X(REQUEST_BAG_SALE_ITEM, "backpack_sale_item") \
  X(REQUEST_BAG_SALE_TIME_ITEM, "backpack_sale_time_item") \
  X(REQUEST_BAG_INFO, "backpack_get_info") \
  X(REQUEST_BAG_MERGE_FRAGMENT, "backpack_merge_fragment") \
  X(REQUEST_BAG_INSTALL_EQUIP, "backpack_install_equip") \
  X(REQUEST_BAG_UNISTALL_EQUIP, "backpack_uninstall_equip") \
  X(REQUEST_BAG_EQUIP_INFO, "backpack_get_equip_info") \
  X(REQUEST_BAG_ADD_ITEMS, "backpack_add_items") \
  X(REQUEST_BAG_USE_ITEM, "backpack_use_item") \
  X(REQUEST_BAG_EXCHANGE_HUAFEI, "backpack_exchange_huafei") \
  X(REQUEST_BAG_EXCHANGE_REAL, "backpack_exchange_real") \
  X(REQUEST_BAG_GET_CONFIG, "backpack_get_config") \
  X(REQUEST_BAG_COUPON_LOCK_ORDER, "backpack_coupon_lock_order") \
  X(REQUEST_BAG_COUPON_UNLOCK_ORDER, "backpack_coupon_unlock_order") \
  X(REQUEST_TASK_INFO, "user_get_task_info") \
  X(REQUEST_TASK_AWARD, "user_get_task_award") \
  X(REQUEST_ALL_TASK_AWARD, "user_get_all_task_award") \
  X(REQUEST_ACHIEVEMENT_INFO, "user_get_achievement_info") \
  X(REQUEST_ACHIEVEMENT_AWARD, "user_get_achievement_award") \
  X(REQUEST_SHOP_GET_ORDER, "shopping_get_order") \
  X(REQUEST_SHOP_BUY_GOODS, "shopping_buy_goods") \
  X(REQUEST_SHOP_GET_PAY_RECORD, "shopping_get_pay_record") \
  X(REQUEST_SHOP_GET_LUCK_AWARD, "shopping_get_luck_award") \
  X(REQUEST_SHOP_GET_LUCK_COUNT, "shopping_get_luck_count") \
  X(REQUEST_MSG_UNREAD, "message_get_num") \
  X(REQUEST_MSG_SYSTEM_MSG_LIST, "message_get_sys") \
  X(REQUEST_MSG_SEND_SYSTEM_MSG, "message_send_sys") \
  X(REQUEST_MSG_AWARD, "message_get_award") \
  X(REQUEST_MSG_ALL_AWARD, "message_get_all_award") \
  X(REQUEST_EVENT, "event_client_event_v3") \
  X(REQUEST_EVENT_COUNT, "event_client_event_count") \
  X(REQUEST_TREASURE_INFO, "seat_get_treasure") \
  X(REQUEST_TREASURE_AWARD, "seat_open_treasure") \
  X(REQUEST_NET_HEADBEAT, "keepalive") \
  X(REQUEST_SEAT_ACTION, "seat_action") \
  X(REQUEST_SEAT_HOST, "seat_host") \
  X(REQUEST_SEAT_NOHOST, "seat_nohost") \
  X(REQUEST_SEAT_LACK, "seat_lack") \
  X(REQUEST_SEAT_CONFIRM_LOSE, "seat_confirm_lose") \
  X(REQUEST_SEAT_ENTER, "seat_enter_new") \
  X(REQUEST_SEAT_CHANGE, "seat_change_new") \
  X(REQUEST_SEAT_GET_CONFIG, "seat_get_config") \
  X(REQUEST_SEAT_RESTORE, "seat_restore") \
  X(REQUEST_SEAT_FORCE_LEAVE, "seat_force_leave") \
  X(REQUEST_SEAT_LEAVE, "seat_leave") \
  X(REQUEST_SEAT_READY, "seat_ready_new") \
  X(REQUEST_SEAT_CHAT, "seat_chat") \
  X(REQUEST_SEAT_SETTLE, "seat_weak_settle") \
  X(EVENT_RESPONSE_HALL_ONLINE_NUM, "seat_hall_online_number") \
  X(REQUEST_RANKMATCH_GET_PROFILE, "rankmatch_get_profile") \
  X(REQUEST_RANKMATCH_SIGN_UP, "rankmatch_sign_up") \
  X(REQUEST_RANKMATCH_GET_INFO_CONFIG, "rankmatch_get_info_config") \
  X(REQUEST_RANKMATCH_GET_MODEL_LIST_CONFIG, "rankmatch_get_model_list_config") \
  X(REQUEST_RANKMATCH_GET_ROUND_LIST_CONFIG, "rankmatch_get_round_list_config") \
  X(REQUEST_RANKMATCH_GET_RANK_CONFIG, "rankmatch_get_rank_config") \
  X(REQUEST_RANKMATCH_GET_RANK_LIST, "rankmatch_get_rank_list") \
  X(REQUEST_RANKMATCH_GET_PLAYER_DETAIL, "friend_detail_info") \
  X(REQUEST_RANK_GET_PLAYER_DETAIL, "friend_detail_info") \
  X(REQUEST_RANKMATCH_GET_ROOMCONFIG, "rankmatch_get_room_config") \
  X(REQUEST_GET_PACKAGE_CONDITIONS, "package_get_conditions") \
  X(REQUEST_HUI_GUI_GET_INFO, "package_huigui_get_info") \
  X(REQUEST_HUI_GUI_GET_SIGN_INFO, "package_huigui_get_sign_award") \
  X(REQUEST_PACKAGE_COMMON_TRIGGER, "package_common_trigger") \
  X(REQUEST_PACKAGE_COMMON_TRIGGER_EX, "package_common_trigger_ex") \
  X(REQUEST_PACKAGE_COMMON_GET_INFO, "package_common_get_info") \
  X(REQUEST_PACKAGE_REFUSE, "package_refuse") \
  X(REQUEST_GET_RED_INFO, "user_get_red_info") \
  X(REQUEST_SURPASS_GET_INFO, "surpass_get_info") \
  X(REQUEST_SURPASS_SIGN_UP, "surpass_sign_up") \
  X(REQUEST_SURPASS_CLEAR, "surpass_clear") \
  X(REQUEST_SURPASS_CHECK, "surpass_check") \
  X(REQUEST_SURPASS_SET_ACTIVIE_DAY, "surpass_set_activie_day") \
  X(ON_SEAT_LAST_ACTION, "on_seat_last_action") \
  X(ON_SEAT_START, "on_seat_start") \
  X(ON_SEAT_HOST, "on_seat_host") \
  X(ON_SEAT_NOHOST, "on_seat_nohost") \
  X(ON_SEAT_LACK, "on_seat_lack") \
  X(ON_SEAT_CONFIRM_LOSE, "on_seat_confirm_lose") \
  X(ON_SEAT_READY, "on_seat_ready") \
  X(ON_SEAT_SETTLE, "on_seat_settle") \
  X(ON_SEAT_REAL_TIME_SETTLE, "on_seat_real_time_settle") \
  X(ON_SEAT_ENTER, "on_seat_enter") \
  X(ON_SEAT_LEAVE, "on_seat_leave") \
  X(ON_SEAT_FORCE_LEAVE, "on_seat_force_leave") \
  X(ON_SEAT_FLOW, "on_seat_flow") \
  X(ON_SEAT_CHAT, "on_seat_chat") \
  X(ON_USR_ACHIEVEMENT, "on_usr_achievement") \
  X(ON_USR_TASK, "on_usr_task") \
  X(ON_SHOP_ORDER, "on_shop_order") \
  X(ON_SYS_MARQUEE_INFO, "on_sys_marquee_info") \
  X(ON_USR_VIP_POINT_CHANGE, "on_usr_vip") \
  X(ON_USR_LEVLEUP, "on_user_levelup") \
  X(ON_TITLE, "on_title") \
  X(ON_SHOP_LUCK_AWARD, "on_shop_luck_award") \
  X(ON_ACTIVITY_ADD, "on_activity_add") \
  X(ON_USER_ITEMS, "on_user_items") \
  X(ON_USER_GOLD, "on_user_gold") \
  X(ON_RANKMATCH_PROFILE_UPDATE, "on_rankmatch_profile_update") \
  X(ON_PACKAGE_ZHUAN_YUN_ACHIEVE, "on_package_zhuanyun_achieve") \
  X(ON_PACKAGE_CHARGE_RELAY_UPDATE_STATUS, "on_package_charge_relay_update_status") \
  X(ON_USER_SYSTEM_INFO, "on_user_system_info") \
  X(ON_USER_ICON_CHANGE, "on_user_icon_change") \
  X(ON_USER_INFO, "on_user_info") \
  X(ON_RECHARGE_CARNIVAL_STATUS, "on_recharge_carnival_status") \
  X(ON_RECHARGE_MONEY_POOL_RANK_UPDATE, "on_money_pool_rank_update") \
  X(ON_USER_RED_RECHARGE, "on_user_red_recharge") \
  X(ON_SURPASS_INFO, "on_surpass_info") \
  X(ON_USER_SIGN02022_STATUS, "on_user_sign02022_status")

// Turns the entry for REQUEST_SEAT_LEAVE into a constant of that name with the value seat_leave.
// The semicolon belongs in this macro because the list puts nothing between its entries. With
// inline, the source files that include the header share one constant instead of each having its
// own. The view points into a string literal, which lives as long as the program, so it can be
// stored without copying the text. The macro is undefined right after use because the other tables
// define the same name, some of them with int as the type.
#define JUNQI_DEFINE(key, value) inline constexpr std::string_view key = value;
// The constants land inside app::ProtoConfig, which keeps names as general as ON_TITLE out of app.
// The second expansion, for kTable, stores the spelling of the name through #key, so
// findByKey<NamedText>(ProtoConfig::kTable, "REQUEST_SEAT_LEAVE") returns seat_leave, while asking
// for "seat_leave" returns nullopt: only names are compared. The row type is spelled out in that
// call because template deduction does not convert an array to a span. Renaming an entry also
// changes its lookup key, and the compiler cannot point out callers that hold the old name as
// text.
JUNQI_PROTO_NAMES(JUNQI_DEFINE)
#undef JUNQI_DEFINE

#define JUNQI_ROW(key, value) NamedText{#key, value},
inline constexpr auto kTable = std::to_array<NamedText>({JUNQI_PROTO_NAMES(JUNQI_ROW)});
#undef JUNQI_ROW

}  // namespace app::ProtoConfig

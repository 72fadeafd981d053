/*
 * Maps a result code to its row by binary search over a constant table that is built at compile
 * time. Both functions hand out views of that one table and copy nothing, so their results stay
 * valid for the whole run. The search relies on the rows being in ascending order of code, and
 * nothing here checks that order: a row added out of place could make lookups of it or of its
 * neighbours fail.
 */
#include "src/app/configs/ErrorCodeConfig.h"

#include <algorithm>
#include <array>

namespace app {
namespace {

// Sorted by code.
constexpr auto kRows = std::to_array<ErrorCodeRow>({
    {40, false, "该用户被限制登录"},
    {44, false, "uuid不存在，数据异常"},
    {52, false, "该账户在其他设备登录了"},
    {104, false, "player资源消耗不够"},
    {105, false, "改名名字和之前相同"},
    {106, false, "改名操作最大累计次数"},
    {107, false, "改名存在转义字符"},
    {108, false, "改名不能用名字+数字组合"},
    {109, false, "找不到名字表"},
    {110, false, "存在重名"},
    {200, true, "成功"},
    {201, false, "加载提现订单失败"},
    {202, false, "加载提现档次失败"},
    {203, false, "提现对局累计次数不够"},
    {204, false, "提现存在广告累计次数限制"},
    {205, false, "提现等级不够"},
    {206, false, "保存提现档次失败"},
    {207, false, "提现存在签到限制"},
    {208, false, "生成提现回传信息失败"},
    {209, false, "设置提现档次错误"},
    {210, false, "生成提现请求订单签名失败"},
    {211, false, "请求提现订单失败"},
    {213, false, "提现订单表不存在"},
    {214, false, "插入提现订单表失败"},
    {216, false, "提现类型不存在"},
    {300, false, "网络连接异常"},
    {302, false, "重复接受邀请"},
    {303, false, "超时"},
    {304, false, "接受邀请等级不够"},
    {305, false, "解析父code失败"},
    {306, false, "不能邀请自己"},
    {307, false, "获取子邀请id失败"},
    {308, false, "搜索不到父邀请id"},
    {309, false, "不能相关邀请"},
    {310, false, "插入子邀请数据失败"},
    {311, false, "更新自己父邀请id失败"},
    {312, false, "重复领取成就奖励"},
    {313, false, "等级累计数不够"},
    {314, false, "未初始化邀请数据"},
    {315, false, "加载子玩家失败"},
    {316, false, "加载子玩家等待中"},
    {317, false, "自曾父index失败"},
    {318, false, "格式化子邀请id失败"},
    {319, false, "好友提現條件不滿足（lv/total）"},
    {400, false, "找不到邮件"},
    {401, false, "重复领取附件"},
    {402, false, "空附件"},
    {403, false, "加载邮件失败"},
    {404, false, "更新邮件状态失败"},
    {405, false, "拉取匹配邮件失败"},
    {406, false, "匹配邮件不存在"},
    {407, false, "解析gm邮件参数失败"},
    {408, false, "发送gm邮件失败"},
    {409, false, "删除gm邮件失败"},
    {501, false, "获取新手红包权重失败"},
    {502, false, "重复领取新手红包"},
    {510, false, "今日已签"},
    {521, false, "已实名认证"},
    {530, false, "红包箱子时间过期"},
    {531, false, "红包箱子/抽奖数不足"},
    {532, false, "红包箱子/抽奖领取冷却时间中"},
    {533, false, "幸运抽奖活动时间已过"},
    {600, false, "任务不存在"},
    {601, false, "获取任务condition失败"},
    {602, false, "领取任务奖励条件不够"},
    {603, false, "获取任务资源表累计次数配置"},
    {2000, false, "局id不相等"},
    {2001, false, "重复开局"},
    {2002, false, "获取开局ai等级失败"},
    {2003, false, "开局段位不匹配"},
    {2004, false, "结算状态错误"},
    {2005, false, "结算结果不存在"},
    {2006, false, "获取机器人增加等级配置失败"},
    {2007, false, "获取结算权重红包金额失败"},
    {2008, false, "领取结算红包金额不相等"},
    {2009, false, "恢复对局经验验证不相等"},
    {2010, false, "获取对局任务金额权重失败"},
    {2011, false, "领取对局补偿红包超出每日最大次数"},
    {2012, false, "今日对局红包领取次数超限"},
});

}  // namespace

// Exposes the rows in code order, read-only; the array's size becomes the length of the span.
std::span<const ErrorCodeRow> ErrorCodeMap() { return kRows; }

const ErrorCodeRow* findErrorCode(int code) {
  // Finds the first row whose code is not below the one asked for. The comparison takes a row and
  // a plain int, so no dummy row has to be built for the search.
  auto it = std::lower_bound(kRows.begin(), kRows.end(), code,
                             [](const ErrorCodeRow& row, int c) { return row.code < c; });
  // That row may belong to a higher code, so it is compared again: 212 lands on the row of 213 and
  // gives null, while 213 gives its row. A code above 2012 lands on end, which must be tested
  // before it is dereferenced.
  return it != kRows.end() && it->code == code ? &*it : nullptr;
}

}  // namespace app

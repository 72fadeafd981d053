/*
 * Covers the path of a call into Android code: reading the signature, converting values to the
 * types it names, and the table lookup that decides whether the host is called. The signature is
 * central, because both the number of values and their conversion follow from it. Number lists,
 * which are read from comma-separated text, are checked on their own.
 */
#include "src/app/utils/bridge/StaticCall.h"

#include <gtest/gtest.h>

namespace app::bridge {
namespace {

TEST(JniSignature, ParsesTheTypeLetters) {
  using T = JniType;
  struct Row {
    std::string_view sig;
    std::vector<T> args;
    T result;
  };
  // The long row mixes text, numbers and flags, so a parser that misjudges where a class name ends
  // would shift the types after it.
  const Row rows[] = {
      {"()V", {}, T::Void},
      {"()Ljava/lang/String;", {}, T::String},
      {"(IZ)V", {T::Int, T::Bool}, T::Void},
      {"(Ljava/lang/String;IFFFFLjava/lang/String;ZZ)V",
       {T::String, T::Int, T::Float, T::Float, T::Float, T::Float, T::String, T::Bool, T::Bool},
       T::Void},
      {"(ILjava/lang/String;)Z", {T::Int, T::String}, T::Bool},
  };
  for (const auto& row : rows) {
    auto sig = parseJniSignature(row.sig);
    ASSERT_TRUE(sig) << row.sig;
    EXPECT_EQ(sig->args, row.args) << row.sig;
    EXPECT_EQ(sig->result, row.result) << row.sig;
  }
}

TEST(JniSignature, RefusesMalformedOnes) {
  // Among the refusals are void as an argument, a missing closing bracket, extra text after the
  // result, a class other than String, a class name without its semicolon, and the unsupported
  // letter J.
  for (std::string_view bad : {"", "V", "()", "(V)V", "(I", "(I)VV", "(Ljava/lang/Object;)V",
                               "(Ljava/lang/String)V", "(J)V", "I)V", "()X"}) {
    EXPECT_FALSE(parseJniSignature(bad)) << bad;
  }
}

TEST(JniConversion, FollowsTheSignatureTypes) {
  EXPECT_EQ(convertJniArg(JniType::Int, 12), JniArg(12));
  EXPECT_EQ(convertJniArg(JniType::Int, "34"), JniArg(34));
  // Int conversion does not fail: text that is no number, null and a value too large for an int
  // (1e12) become 0, while 3.9 loses its fraction and gives 3.
  EXPECT_EQ(convertJniArg(JniType::Int, "x"), JniArg(0));
  EXPECT_EQ(convertJniArg(JniType::Int, nullptr), JniArg(0));
  EXPECT_EQ(convertJniArg(JniType::Int, 3.9), JniArg(3));
  EXPECT_EQ(convertJniArg(JniType::Int, 1e12), JniArg(0));
  EXPECT_EQ(convertJniArg(JniType::String, 100001), JniArg(std::string("100001")));
  EXPECT_EQ(convertJniArg(JniType::String, nullptr), JniArg(std::string()));
  EXPECT_EQ(convertJniArg(JniType::String, true), JniArg(std::string("true")));
  EXPECT_EQ(convertJniArg(JniType::Bool, 1), JniArg(true));
  // The text "true" does not count as true, although the number 1 does.
  EXPECT_EQ(convertJniArg(JniType::Bool, "true"), JniArg(false));
  EXPECT_EQ(convertJniArg(JniType::Float, 0.5), JniArg(0.5f));
  // A null text result stays null, so the caller can tell it from empty text; a null text
  // argument, by contrast, becomes empty.
  EXPECT_TRUE(convertJniResult(JniType::String, nullptr).is_null());
  EXPECT_EQ(convertJniResult(JniType::Int, "7"), HostValue(7));
}

TEST(NumberList, KeepsOnlyTheNumbersInOrder) {
  // An entry that is no number is dropped without leaving a gap, and the rest are not sorted.
  EXPECT_EQ(parseNumberList("2,x,5"), (std::vector<int>{2, 5}));
  EXPECT_EQ(parseNumberList("3,1,2"), (std::vector<int>{3, 1, 2}));
  EXPECT_TRUE(parseNumberList("").empty());
  EXPECT_TRUE(parseNumberList("a,b").empty());
}

// A method the table lacks, or a value count that does not fit the signature, never reaches
// the host.
TEST(JniCallerTable, RefusesCallsTheTableCannotDescribe) {
  struct Host : AndroidStaticCall {
    int calls = 0;
    HostAnswer callStaticMethod(std::string_view, std::string_view, std::string_view,
                                const std::vector<JniArg>&) override {
      ++calls;
      return {true, 1};
    }
  } host;
  // The malformed "(Q)V" may stand in the table; it is refused when the method is called.
  static const std::vector<JniMethod> table = {{"m", "(I)I"}, {"broken", "(Q)V"}};
  JniCaller caller("JNI", table);
  caller.setBackend(&host);
  EXPECT_FALSE(caller.call("missing").ok);
  EXPECT_FALSE(caller.call("m").ok);
  // One value is passed so that the refusal comes from the signature and not from an empty
  // argument list.
  EXPECT_FALSE(caller.call("broken", {1}).ok);
  EXPECT_EQ(host.calls, 0);
  // The same caller and host succeed once the count fits, which shows that the refusals above were
  // not caused by a missing backend.
  EXPECT_EQ(caller.call("m", {5}).value, HostValue(1));
  EXPECT_EQ(host.calls, 1);
}

}  // namespace
}  // namespace app::bridge

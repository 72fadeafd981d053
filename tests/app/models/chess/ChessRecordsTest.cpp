/*
 * Checks the JSON forms of the chess records in both directions. The piece table goes from its
 * defaults to JSON and back, and is then damaged one way at a time to see it refused. The move and
 * take-back payloads are compared as exact text, key order included.
 */
#include <gtest/gtest.h>

#include "src/app/models/chess/xiangqi/ChessRecords.h"

namespace xiangqi {
namespace {

// Builds a new array on each call, so a case can damage its copy without touching the next one.
nlohmann::ordered_json defaultRows() {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (const ChessConfigRow& r : defaultChessConfig()) {
    rows.push_back({{"id", r.id}, {"row", r.row}, {"col", r.col}, {"owner", r.owner}, {"enname", r.enname}, {"name", r.name}});
  }
  return rows;
}

TEST(ChessRecords, PieceTableRows) {
  const auto rows = chessConfigFromJson(defaultRows());
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 32u);
  EXPECT_EQ((*rows)[4].enname, "shuai");
  EXPECT_EQ((*rows)[4].name, "将");

  auto withFloats = defaultRows();
  withFloats[0]["row"] = 1.0;
  EXPECT_TRUE(chessConfigFromJson(withFloats).has_value()) << "a whole number written as 1.0";

  struct Bad {
    const char* why;
    void (*change)(nlohmann::ordered_json&);
  };
  // Each change breaks one thing in a valid table. 4294967297 is 2^32 + 1 and would wrap to 1 in
  // 32 bits, so the range has to be checked before narrowing.
  const Bad bad[] = {
      {"not a list", [](auto& j) { j = nlohmann::ordered_json::object(); }},
      {"a row that is no record", [](auto& j) { j[0] = 7; }},
      {"a missing field", [](auto& j) { j[0].erase("owner"); }},
      {"a text for a number", [](auto& j) { j[0]["id"] = "1"; }},
      {"a fraction", [](auto& j) { j[0]["row"] = 1.5; }},
      {"a huge number", [](auto& j) { j[0]["col"] = 1e300; }},
      {"a number beyond int", [](auto& j) { j[0]["id"] = 4294967297LL; }},
      {"a number for a text", [](auto& j) { j[0]["enname"] = 3; }},
      {"a row too few", [](auto& j) { j.erase(j.size() - 1); }},
      {"a piece on the wrong cell", [](auto& j) { j[0]["col"] = 2; }},
  };
  for (const Bad& b : bad) {
    auto j = defaultRows();
    b.change(j);
    EXPECT_FALSE(chessConfigFromJson(j).has_value()) << b.why;
  }
}

TEST(ChessRecords, BusPayloads) {
  const MoveReport move{200, 8, 2, 8, 5, 0x1234, true};
  // The move number is written in decimal: 0x1234 becomes 4660.
  EXPECT_EQ(moveChessPayload(move).dump(),
            R"({"code":200,"data":{"lstx":8,"lsty":2,"x":8,"y":5,"mv":4660,"gOver":true}})");
  RevoteReport revote;
  revote.hisDatas = {{1, 2, 2, 3, 3, 0}, {8, 2, 26, 8, 5, 0}};
  EXPECT_EQ(revoteChessPayload(revote).dump(),
            R"({"code":200,"data":{"hisDatas":[{"r1":1,"c1":2,"id1":2,"r2":3,"c2":3,"id2":0},)"
            R"({"r1":8,"c1":2,"id1":26,"r2":8,"c2":5,"id2":0}],"lstData":null}})");
  // GridMove lists r1, c1, id1, r2, c2, id2, so 18 is id1.
  revote.lstData = GridMove{10, 2, 18, 8, 3, 0};
  EXPECT_EQ(revoteChessPayload(revote)["data"]["lstData"]["id1"], 18);
}

}  // namespace
}  // namespace xiangqi

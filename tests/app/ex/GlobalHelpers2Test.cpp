/*
 * Checks a mixed set of helpers: values dumped as text, picture addresses, list and grid copies,
 * saving files, board square arithmetic, and node effects. Most checks call a function and compare
 * its result. The file tests work in a temporary writable folder and also look on disk for files
 * that must not exist. The address and effect tests touch process-wide launcher and Director
 * state, which they reset afterwards.
 */
#include "src/app/ex/GlobalHelpers2.h"

#include <gtest/gtest.h>

#include "src/app/AppToLaunch.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/actions/Actions.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/uikit/netimage/NetImageView.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app::ex {
namespace {

TEST(ValueToText, RecordsNestedSharedAndSelfHeld) {
  auto inner = std::make_shared<TextRecord>();
  inner->entries.emplace_back(std::string("d"), true);
  auto root = std::make_shared<TextRecord>();
  root->entries.emplace_back(std::string("a"), 1.0);
  root->entries.emplace_back(std::string("b"), std::string("x\"y"));
  root->entries.emplace_back(std::string("c"), inner);
  // Nesting adds one tab per level, text is quoted with its inner quotes escaped, and each entry
  // ends in a comma, the last one too.
  EXPECT_EQ(valueToText(root), "{\n\t[\"a\"] = 1,\n\t[\"b\"] = \"x\\\"y\",\n\t[\"c\"] = {\n\t\t[\"d\"] = true,\n\t},\n}");

  auto self = std::make_shared<TextRecord>();
  self->entries.emplace_back(std::string("me"), self);
  // A record already met is written as its path, which stops a cycle from recursing without end.
  // The root's path is "." alone.
  EXPECT_EQ(valueToText(self), "{\n\t[\"me\"] = \".\",\n}");
  self->entries.clear();  // the cycle would outlive the test

  // A record met twice is its first path the second time.
  auto shared = std::make_shared<TextRecord>();
  auto holder = std::make_shared<TextRecord>();
  holder->entries.emplace_back(std::string("p"), shared);
  holder->entries.emplace_back(2.0, shared);
  EXPECT_EQ(valueToText(holder), "{\n\t[\"p\"] = {\n\t},\n\t[2] = \".p.\",\n}");
}

TEST(ValueToText, PlainValuesAndStatusInHex) {
  EXPECT_EQ(valueToText(nlohmann::ordered_json(0.5)), "0.5");
  EXPECT_EQ(valueToText(nlohmann::ordered_json("t")), "\"t\"");
  // The same number is written two ways: the key "status" selects hexadecimal, any other key here
  // decimal.
  EXPECT_EQ(valueToText(nlohmann::ordered_json({{"status", 255}, {"n", 255}})),
            "{\n\t[\"status\"] = 0xFF,\n\t[\"n\"] = 255,\n}");
  // List entries are numbered from 1.
  EXPECT_EQ(valueToText(nlohmann::ordered_json::array({"a"})), "{\n\t[1] = \"a\",\n}");
}

TEST(PictureAddresses, HeadPicturesGetTheResourcePath) {
  struct Case {
    // A full address passes unchanged. An empty name gives way to the fallback, which needs the
    // resource server and so yields no address here; with no fallback either, the empty text comes
    // back.
    std::optional<std::string_view> name, fallback;
    std::optional<std::string> want;
  } cases[] = {
      // No resource server known yet: no address rather than one without a host.
      {"h.png", std::nullopt, std::nullopt},
      {"https://x/h.png", "f.png", "https://x/h.png"},
      {"", "f.png", std::nullopt},
      {"", std::nullopt, ""},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(NetHeadImageUrl(c.name, c.fallback), c.want);
  // Once the launcher knows the resource server, its static folder is the base.
  launchGlobals().resPath = "http://127.0.0.1:18080/resfile/brumvale/static/";
  // The address is the base, then "plok/res/", then the name, or the fallback when the name is
  // empty.
  EXPECT_EQ(NetHeadImageUrl("h.png"), "http://127.0.0.1:18080/resfile/brumvale/static/plok/res/h.png");
  EXPECT_EQ(NetHeadImageUrl("", "f.png"), "http://127.0.0.1:18080/resfile/brumvale/static/plok/res/f.png");
  EXPECT_EQ(NetHeadImageUrl("https://x/h.png"), "https://x/h.png");
  // Puts the launcher's globals back, so that a later test doesn't find a resource server already
  // set.
  resetLaunchGlobals();
  EXPECT_EQ(convertColor("#ff8000"), (engine::Color3B{255, 128, 0}));
  EXPECT_EQ(convertColor("zz8000"), std::nullopt);
}

TEST(ListHelpers, EqualComparesValuesOnly) {
  using J = nlohmann::ordered_json;
  // Order and keys don't matter, so an object holding 1 equals a list holding 1. Sizes do: {1, 2}
  // differs from {1, 2, 3}. A plain number compares like an empty list.
  EXPECT_TRUE(equal(J{1, 2, 3}, J{3, 2, 1}));
  EXPECT_TRUE(equal(J{{"a", 1}}, J{1}));
  EXPECT_TRUE(equal(J{1, 1, 2}, J{2, 2, 1})) << "multiplicity is not compared";
  EXPECT_FALSE(equal(J{1, 2}, J{1, 2, 3}));
  EXPECT_FALSE(equal(J{1, 2}, J{1, 4}));
  EXPECT_TRUE(equal(J(5), J::array()));
  EXPECT_EQ(arrClone(std::vector<int>{1, 2, 3}, 2), (std::vector<int>{1, 2}));
  // The count is an upper bound; asking for 5 of 1 copies the one there is.
  EXPECT_EQ(arrClone(std::vector<int>{1}, 5), (std::vector<int>{1}));

  Grid10x9 g{};
  g[0][0] = 7;
  g[9][8] = 9;
  g[2][3] = 5;
  // The flipped copy is a half turn of the 10 by 9 grid: row r, column c moves to 9 - r, 8 - c, so
  // the 5 at [2][3] lands at [7][5].
  auto f = arr2Clone(g, true);
  EXPECT_EQ(f[9][8], 7);
  EXPECT_EQ(f[0][0], 9);
  EXPECT_EQ(f[7][5], 5);
  EXPECT_EQ(arr2Clone(g, false), g);
}

TEST(SaveFile, WritesInsideTheWritableFolderOnly) {
  testing::TempWritableDir dir;
  EXPECT_EQ(getFilePath("a.txt"), dir.path() + "a.txt");
  auto read = [](const std::string& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  ASSERT_TRUE(saveFile("a.txt", "plain"));
  EXPECT_EQ(read(dir.file("a.txt")), "plain");
  ASSERT_TRUE(saveFileInWritable("r.json", {{"k", 1}}));
  EXPECT_EQ(read(dir.file("r.json")), R"({"k":1})");
  // A number is saved as its text, and it replaces the earlier content instead of being added to
  // it.
  ASSERT_TRUE(saveFile("a.txt", 12));
  EXPECT_EQ(read(dir.file("a.txt")), "12");
  // With false the path is used as given, not placed under the writable folder, but it must still
  // lie inside a writable root, as the refusals below show.
  ASSERT_TRUE(saveFile(dir.file("abs.txt"), "x", false));
  EXPECT_EQ(read(dir.file("abs.txt")), "x");

  // The folder's path ends in a slash, so the first parent_path() only removes that and the second
  // one climbs. This is where the "../junqi-escape.txt" path below would land.
  std::filesystem::path outside = std::filesystem::path(dir.path()).parent_path().parent_path() / "junqi-escape.txt";
  for (std::string bad : {"../escape.txt", "a/../../escape.txt", "a\\b.txt", "/tmp/junqi-escape.txt", ""}) {
    EXPECT_FALSE(saveFile(bad, "x")) << bad;
  }
  EXPECT_FALSE(saveFile(dir.path() + "../junqi-escape.txt", "x", false));
  EXPECT_FALSE(saveFile("/tmp/junqi-escape-abs.txt", "x", false)) << "outside every writable root";
  // A false result alone would not prove that nothing was written, so the disk is checked too.
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_FALSE(std::filesystem::exists("/tmp/junqi-escape-abs.txt"));
}

TEST(BoardHelpers, SquaresAndMoves) {
  using namespace board;
  // Squares count from 1 on a board 16 wide: the rank is (sq - 1) / 16 + 1 and the file (sq - 1) %
  // 16 + 1, so 16 ends rank 1 and 17 opens rank 2. static_assert also requires these helpers to
  // work at compile time.
  static_assert(RANK_Y(1) == 1 && FILE_X(1) == 1 && RANK_Y(256) == 16 && FILE_X(256) == 16);
  static_assert(RANK_Y(17) == 2 && FILE_X(17) == 1 && FILE_X(16) == 16);
  for (int sq = 1; sq <= 256; ++sq) ASSERT_EQ(COORD_XY(FILE_X(sq), RANK_Y(sq)), sq);
  // A move packs both squares into one number, source + destination * 256; here 20 + 13312 =
  // 13332.
  EXPECT_EQ(MOVE(20, 52), 20 + 52 * 256);
  EXPECT_EQ(SRC(MOVE(20, 52)), 20);
  EXPECT_EQ(DST(MOVE(20, 52)), 52);
  EXPECT_EQ(LMV2CMV(CMV2LMV(MOVE(3, 200))), MOVE(3, 200));
  EXPECT_EQ(SIDE_TAG(0), 8);
  EXPECT_EQ(SIDE_TAG(1), 16);
  EXPECT_EQ(OPP_SIDE_TAG(0), 16);
  // One step forward is one rank, 16 squares, toward lower numbers for side 0 and higher ones for
  // side 1.
  EXPECT_EQ(SQUARE_FORWARD(100, 0), 84);
  EXPECT_EQ(SQUARE_FORWARD(100, 1), 116);
  // The pin is the square halfway along the diagonal: (1 + 35) / 2 = 18.
  EXPECT_EQ(BISHOP_PIN(1, 35), 18);
  EXPECT_TRUE(HOME_HALF(COORD_XY(1, 9), 0));
  EXPECT_TRUE(AWAY_HALF(COORD_XY(1, 8), 0));
  EXPECT_TRUE(SAME_HALF(COORD_XY(1, 1), COORD_XY(5, 8)));
  EXPECT_FALSE(SAME_HALF(COORD_XY(1, 8), COORD_XY(1, 9)));

  // The half turn and the mirror keep the board (ranks 4 to 13, files 4 to 12) on the board.
  EXPECT_EQ(SQUARE_FLIP(56), 200);
  // A square and its half turn add up to 256. 52 is file 4, rank 4; 204 is file 12, rank 13, the
  // opposite corner.
  EXPECT_EQ(SQUARE_FLIP(52), 204);
  // The mirror keeps the rank and turns file f into 16 - f, so file 8 in the middle stays put.
  EXPECT_EQ(FILE_X(MIRROR_SQUARE(COORD_XY(4, 7))), 12);
  EXPECT_EQ(FILE_X(MIRROR_SQUARE(COORD_XY(8, 7))), 8);
  EXPECT_EQ(MIRROR_MOVE(MOVE(COORD_XY(4, 13), COORD_XY(12, 4))), MOVE(COORD_XY(12, 13), COORD_XY(4, 4)));
  // Walks the 90 board squares and checks that both transformations undo themselves and never
  // leave the board.
  for (int rank = 4; rank <= 13; ++rank) {
    for (int file = 4; file <= 12; ++file) {
      const int sq = COORD_XY(file, rank);
      EXPECT_EQ(SQUARE_FLIP(SQUARE_FLIP(sq)), sq);
      EXPECT_EQ(SQUARE_FLIP(sq), COORD_XY(FILE_FLIP(file), RANK_FLIP(rank)));
      EXPECT_EQ(MIRROR_SQUARE(MIRROR_SQUARE(sq)), sq);
      const int flipped = SQUARE_FLIP(sq), mirrored = MIRROR_SQUARE(sq);
      EXPECT_TRUE(RANK_Y(flipped) >= 4 && RANK_Y(flipped) <= 13 && FILE_X(flipped) >= 4 && FILE_X(flipped) <= 12) << sq;
      EXPECT_TRUE(FILE_X(mirrored) >= 4 && FILE_X(mirrored) <= 12 && RANK_Y(mirrored) == rank) << sq;
    }
  }

  std::array<int, 512> spans{};
  // The index is destination - source + 257, less 1 because entries count from 1; the 257 keeps
  // backward steps from going negative. Here 66 - 50 = 16 is the step that KING_SPAN accepts
  // below, and ADVISOR_SPAN refuses the same entry.
  spans[16 + 257 - 1] = 1;
  std::array<int, 512> pins{};
  // For the step 83 - 50 = 33 the entry holds 16, which is added to the source: the pin is 50 + 16
  // = 66.
  pins[33 + 257 - 1] = 16;
  std::array<int, 256> inBoard{};
  // Entry 4 describes square 5. Square 0 has no entry and must answer false.
  inBoard[4] = 1;
  Tables t{&inBoard, nullptr, &spans, &pins};
  EXPECT_TRUE(IN_BOARD(t, 5));
  EXPECT_FALSE(IN_BOARD(t, 6));
  EXPECT_FALSE(IN_FORT(t, 5)) << "no table: never";
  EXPECT_FALSE(IN_BOARD(t, 0));
  EXPECT_TRUE(KING_SPAN(t, 50, 66));
  EXPECT_FALSE(ADVISOR_SPAN(t, 50, 66));
  EXPECT_EQ(KNIGHT_PIN(t, 50, 83), 66);
}

TEST(Effects, BezierControlPointAndDegenerateMoves) {
  auto c = bezierControlPoint({0, 0}, {100, 0}, false, 150);
  EXPECT_NEAR(c.x, 50, 1e-4);
  // The control point is the middle of the line, (50, 0), moved 150 at a right angle to it; the
  // flag picks the other side.
  EXPECT_NEAR(c.y, -150, 1e-4);
  auto o = bezierControlPoint({0, 0}, {100, 0}, true, 150);
  EXPECT_NEAR(o.y, 150, 1e-4);
  // Reversed direction gives the same point as the slope does.
  auto r = bezierControlPoint({100, 0}, {0, 0}, false, 150);
  EXPECT_NEAR(r.y, -150, 1e-4);
  auto v = bezierControlPoint({0, 0}, {0, 100}, false, 150);
  // A vertical line has no finite slope, so the test asks only for usable numbers.
  EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
  auto same = getBezierAnimate({5, 5}, {5, 5});
  // Equal start and end have no distance to travel, yet an action is still returned.
  ASSERT_NE(same, nullptr);
  auto timed = std::dynamic_pointer_cast<engine::FiniteTimeAction>(getBezierAnimate({0, 0}, {300, 400}));
  ASSERT_NE(timed, nullptr);
  // The duration is distance over speed: a 300 by 400 move is 500 long, taken at 300 per second.
  EXPECT_FLOAT_EQ(timed->getDuration(), 500.0f / 300.0f);
  EXPECT_EQ(print_char("a b"), (std::vector<std::string>{"a", "empty", "b"}));
}

TEST(Effects, NetImageTakesTheEditorNodesPlace) {
  engine::Director::getInstance().reset();
  auto parent = std::make_shared<engine::Node>();
  auto old = std::make_shared<engine::Node>();
  old->setContentSize({60, 40});
  old->setPosition(10, 20);
  old->setRotation(30);
  parent->addChild(old, 4, "icon");
  ASSERT_EQ(findViewByName(*parent, "icon"), old.get());
  // The new view takes over size, position, rotation, z-order and name, so a lookup by name finds
  // it where the old node was. An empty address leaves it showing the default picture.
  auto image = convertCcsNodeToNetImage(*old, "");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getContentSize(), engine::Size(60, 40));
  EXPECT_EQ(image->getPosition(), engine::Vec2(10, 20));
  EXPECT_EQ(image->getRotation(), 30);
  EXPECT_EQ(image->getLocalZOrder(), 4);
  EXPECT_EQ(image->shownPicture(), std::string(uikit::kDefaultNetImagePicture));
  // The old node has been detached. The test's own pointer keeps it alive, which lets the last
  // check call the function again on a node without a parent.
  EXPECT_EQ(old->getParent(), nullptr);
  EXPECT_EQ(findViewByName(*parent, "icon"), image.get());
  EXPECT_EQ(convertCcsNodeToNetImage(*old, ""), nullptr) << "no parent";
  engine::Director::getInstance().reset();
}

}  // namespace
}  // namespace app::ex

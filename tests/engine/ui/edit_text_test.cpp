/*
 * Follows typed text from the shared TextInput to the one editable that has the focus, and on to
 * the events it reports. The UTF-8 helpers come first, as tables, because length limits, deletion
 * and password masks all count whole characters. The EditBox and TextField tests then open an
 * editable by tap or by call, feed it through TextInput and compare its text with the recorded
 * events. TextInput outlives each test, so the fixtures take the focus away before the scene goes.
 */
#include <gtest/gtest.h>

#include "engine/ui/EditBox.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Utf8Text.h"
#include "scroll_fixture.h"
#include "tests/CaseNames.h"

namespace engine::testing {
namespace {

using ui::EditBox;
using ui::EditBoxEvent;
using ui::TextField;
using ui::TextInput;
namespace utf8 = ui::utf8;

// ---- Counting characters ----

struct LimitCase {
  const char* typed;
  // Counts characters, whatever their length in bytes; 0 switches the limit off.
  std::size_t max;
  const char* kept;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << '"' << c.typed << "\" in " << c.max << " bytes";
}

class Utf8Limit : public ::testing::TestWithParam<LimitCase> {};

// A cut inside a multi-byte character would leave invalid text, so validity is checked as well.
// "x😀y" with a limit of 2 keeps five bytes: one for x and four for the emoji.
TEST_P(Utf8Limit, CutsOnWholeCharacters) {
  std::string text;
  utf8::appendLimited(text, GetParam().typed, GetParam().max);
  EXPECT_EQ(text, GetParam().kept);
  EXPECT_TRUE(utf8::isValid(text));
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8Limit,
                         ::testing::Values(LimitCase{"hello", 3, "hel"},
                                           LimitCase{"请输入昵称", 3, "请输入"},        // 3 bytes each
                                           LimitCase{"a玩家b", 2, "a玩"},
                                           LimitCase{"😀😁😂", 2, "😀😁"},             // 4 bytes each
                                           LimitCase{"x😀y", 2, "x😀"},
                                           LimitCase{"éè", 1, "é"},                     // 2 bytes each
                                           LimitCase{"abc", 0, "abc"},                  // no limit
                                           LimitCase{"玩家", 5, "玩家"}), testcases::namedByPrint);

struct SanitizeCase {
  std::string in;
  std::string out;
};

// The input may be malformed, so its bytes beyond ASCII are written as hex.
void PrintTo(const SanitizeCase& c, std::ostream* os) {
  static const char kHex[] = "0123456789ABCDEF";
  // Bytes are read as unsigned so that the shift gives an index from 0 to 15. 0xE4 becomes 14 and
  // 4, written as E4; a negative char would index before the table.
  for (unsigned char b : c.in) {
    if (b >= 0x20 && b < 0x7F) *os << b;
    else *os << "\\x" << kHex[b >> 4] << kHex[b & 15];
  }
}

class Utf8Sanitize : public ::testing::TestWithParam<SanitizeCase> {};

TEST_P(Utf8Sanitize, DropsMalformedBytesOnly) {
  EXPECT_EQ(utf8::sanitize(GetParam().in), GetParam().out);
  // Ties the two functions together: text is valid exactly when sanitizing leaves it unchanged.
  EXPECT_EQ(utf8::isValid(GetParam().in), GetParam().in == GetParam().out);
}

// A broken sequence is dropped as a whole while its neighbours stay: in the truncated case both E4
// and BD go, but the z that interrupts them is kept.
INSTANTIATE_TEST_SUITE_P(Table, Utf8Sanitize,
                         ::testing::Values(SanitizeCase{"ok 好", "ok 好"},
                                           SanitizeCase{"a\x80z", "az"},               // stray continuation
                                           SanitizeCase{"a\xE4\xBDz", "az"},           // truncated 3-byte
                                           SanitizeCase{"\xC0\xAF", ""},               // overlong '/'
                                           SanitizeCase{"\xED\xA0\x80!", "!"},         // a surrogate
                                           SanitizeCase{"\xF4\x90\x80\x80x", "x"},     // past U+10FFFF
                                           SanitizeCase{"\xFF好", "好"},
                                           SanitizeCase{"😀\xF0\x9F", "😀"}),  // cut 4-byte tail
                         testcases::namedByPrint);

// The sample mixes characters of one, three and four bytes, so counting bytes would give 8 instead
// of 3. Dropping from empty text is allowed and gives empty text.
TEST(Utf8Text, DropLastAndLengthWorkOnCharacters) {
  EXPECT_EQ(utf8::length("a好😀"), 3u);
  EXPECT_EQ(utf8::dropLast("a好😀"), "a好");
  EXPECT_EQ(utf8::dropLast("a好"), "a");
  EXPECT_EQ(utf8::dropLast(""), "");
  EXPECT_EQ(utf8::masked("a好😀", "*"), "***");
}

// ---- EditBox ----

class EditBoxTest : public ScrollFixture {
 protected:
  // The base set-up has to run first, since it creates the scene that the box is added to.
  void SetUp() override {
    ScrollFixture::SetUp();
    box = EditBox::create({300, 50});
    box->setPosition(100, 100);
    box->setEventHandler([this](EditBoxEvent e, EditBox* b) {
      // Indexed by the enum's value, so the names must stay in the enum's order. Only a change
      // also logs the text, as in "changed:ab".
      static const char* names[] = {"began", "changed", "returned", "ended"};
      log.push_back(std::string(names[static_cast<int>(e)]) + (e == EditBoxEvent::Changed ? ":" + b->getText() : ""));
    });
    scene->addChild(box);
    TextInput::instance().setKeyboardHook([this](bool on, Rect) { keyboard.push_back(on); });
  }
  // The order matters: blur while the box, its handler and the logs still exist, then remove the
  // hook that captures this fixture, and only then reset the scene.
  void TearDown() override {
    TextInput::instance().blur();
    TextInput::instance().setKeyboardHook({});
    ScrollFixture::TearDown();
  }
  void tapBox() {
    press({150, 125});
    release({150, 125});
  }
  std::shared_ptr<EditBox> box;
  std::vector<std::string> log;
  std::vector<bool> keyboard;
};

TEST_F(EditBoxTest, EventsComeInOrderFromTapToReturn) {
  tapBox();
  EXPECT_TRUE(box->isEditing());
  auto& hub = TextInput::instance();
  hub.insertText("ab");
  hub.insertText("好");
  // Removes the last character, not the last byte: all three bytes of 好 go at once and "ab" is
  // left.
  hub.deleteBackward();
  hub.submit();
  // Submitting reports the return first and the end of editing second, and also closes the
  // keyboard. A blur alone reports just the end, as the next test shows.
  EXPECT_EQ(log, (std::vector<std::string>{"began", "changed:ab", "changed:ab好", "changed:ab", "returned", "ended"}));
  EXPECT_FALSE(box->isEditing());
  EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
  EXPECT_FALSE(hub.insertText("x")) << "nothing has the focus";
  EXPECT_EQ(box->getText(), "ab");
}

TEST_F(EditBoxTest, ATouchElsewhereEndsEditingWithoutReturn) {
  tapBox();
  press({600, 1000});
  release({600, 1000});
  EXPECT_EQ(log, (std::vector<std::string>{"began", "ended"}));
  tapBox();
  // The second tap adds no events: the box neither ends nor begins again while it holds the focus.
  tapBox();  // a tap on the box it edits keeps the focus
  EXPECT_EQ(log, (std::vector<std::string>{"began", "ended", "began"}));
}

TEST_F(EditBoxTest, MaxLengthCountsCharactersAndNothingChangesPastIt) {
  box->setMaxLength(3);
  box->openKeyboard();
  auto& hub = TextInput::instance();
  hub.insertText("玩");
  // One call may be kept in part. With 玩 already there two places are left, so 😀 and 家 go in, 子 is
  // dropped, and a single event reports the result. The x after that changes nothing and is not
  // reported.
  hub.insertText("😀家子");  // only 😀 fits... and 家
  hub.insertText("x");
  EXPECT_EQ(box->getText(), "玩😀家");
  EXPECT_EQ(log, (std::vector<std::string>{"began", "changed:玩", "changed:玩😀家"}));
  // Text set from code obeys the same limit as typed text.
  box->setText("请输入昵称");
  EXPECT_EQ(box->getText(), "请输入");
}

TEST_F(EditBoxTest, InvalidAndControlInputIsDropped) {
  box->openKeyboard();
  auto& hub = TextInput::instance();
  hub.insertText("\xFF\xFE");
  hub.insertText("\n\t");
  EXPECT_EQ(box->getText(), "");
  EXPECT_EQ(log, std::vector<std::string>{"began"}) << "no change, no event";
  // The literal is split because b is a hex digit and would otherwise be read as part of the \x80
  // escape.
  hub.insertText("a\x80" "b\r");
  EXPECT_EQ(box->getText(), "ab");
}

struct ModeCase {
  ui::EditBoxInputMode mode;
  const char* typed;
  const char* kept;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
  // Has to keep the order of the enum, whose value is the index.
  static const char* const kModes[] = {"Any", "EmailAddress", "Numeric", "PhoneNumber", "Url", "Decimal", "SingleLine"};
  *os << kModes[static_cast<int>(c.mode)] << " typing \"" << c.typed << '"';
}

// EditBoxTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class EditBoxModes : public EditBoxTest, public ::testing::WithParamInterface<ModeCase> {};

// Filtering works character by character instead of refusing the whole input: Numeric turns "a1
// 好2." into "12".
TEST_P(EditBoxModes, FilterWhatCanBeTyped) {
  box->setInputMode(GetParam().mode);
  box->openKeyboard();
  TextInput::instance().insertText(GetParam().typed);
  EXPECT_EQ(box->getText(), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Table, EditBoxModes,
                         ::testing::Values(ModeCase{ui::EditBoxInputMode::Any, "a1 好@", "a1 好@"},
                                           ModeCase{ui::EditBoxInputMode::Numeric, "a1 好2.", "12"},
                                           ModeCase{ui::EditBoxInputMode::Decimal, "1.5x", "1.5"},
                                           ModeCase{ui::EditBoxInputMode::PhoneNumber, "+91 (98)-x", "+91 (98)-"},
                                           ModeCase{ui::EditBoxInputMode::EmailAddress, "a@b.c", "a@b.c"}),
                         testcases::namedByPrint);

TEST_F(EditBoxTest, PasswordShowsOneDotPerCharacterAndPlaceholderWhenEmpty) {
  box->setPlaceHolder("请输入昵称");
  EXPECT_TRUE(box->isShowingPlaceholder());
  EXPECT_EQ(box->getDisplayedText(), "请输入昵称");
  box->setInputFlag(ui::EditBoxInputFlag::Password);
  box->setText("a好😀");
  // The mask has one dot for each of the three characters, though they take eight bytes. It
  // affects only what is shown; getText still returns the real text.
  EXPECT_EQ(box->getDisplayedText(), "\u25CF\u25CF\u25CF");
  EXPECT_EQ(box->getText(), "a好😀");
}

TEST_F(EditBoxTest, DisabledOrRemovedBoxesLoseTheFocus) {
  box->openKeyboard();
  box->setEnabled(false);
  EXPECT_FALSE(box->isEditing());
  // A disabled box ignores the tap, so this step leaves nothing in the log. The second "began"
  // comes from openKeyboard after the box is enabled again.
  tapBox();
  EXPECT_FALSE(box->isEditing());
  box->setEnabled(true);
  box->openKeyboard();
  // The fixture still holds the box after its removal, so the closing "ended" can reach the
  // handler.
  box->removeFromParent();
  EXPECT_FALSE(TextInput::instance().hasFocus());
  EXPECT_EQ(log, (std::vector<std::string>{"began", "ended", "began", "ended"}));
}

TEST_F(EditBoxTest, ADestroyedEditableLeavesNoDanglingFocus) {
  auto other = EditBox::create({100, 40});
  scene->addChild(other);
  other->openKeyboard();
  other->setEventHandler({});
  // Three owners have to let go before the box can be destroyed: this pointer, the scene's child
  // list and the director's release pool. While one of them kept it alive, the test would not
  // cover destruction.
  other.reset();
  scene->removeAllChildren();
  director().drainReleasePool();
  EXPECT_FALSE(TextInput::instance().hasFocus());
  EXPECT_FALSE(TextInput::instance().insertText("x"));
}

struct RecordingDelegate : ui::EditBoxDelegate {
  std::vector<std::string> calls;
  void editBoxEditingDidBegin(EditBox*) override { calls.push_back("begin"); }
  void editBoxTextChanged(EditBox*, const std::string& t) override { calls.push_back("changed:" + t); }
  void editBoxReturn(EditBox*) override { calls.push_back("return"); }
  void editBoxEditingDidEnd(EditBox*) override { calls.push_back("end"); }
};

TEST_F(EditBoxTest, DelegateHearsTheSameEvents) {
  RecordingDelegate d;
  box->setDelegate(&d);
  box->openKeyboard();
  TextInput::instance().insertText("7");
  TextInput::instance().submit();
  EXPECT_EQ(d.calls, (std::vector<std::string>{"begin", "changed:7", "return", "end"}));
  // The delegate is a local that dies with the test body, while the box lives on into TearDown,
  // where the blur could still report to it.
  box->setDelegate(nullptr);
}

// ---- TextField ----

class TextFieldTest : public ScrollFixture {
 protected:
  // Focus is given up while the scene still holds the field, because TextInput is shared with the
  // tests that follow.
  void TearDown() override {
    TextInput::instance().blur();
    ScrollFixture::TearDown();
  }
};

TEST_F(TextFieldTest, MaxLengthPasswordAndEvents) {
  auto field = TextField::create("输入", "", 20);
  EXPECT_STREQ(field->getClassName(), "TextField");
  field->setMaxLengthEnabled(true);
  field->setMaxLength(2);
  field->setPasswordEnabled(true);
  field->setPasswordStyleText("#*");  // one character is kept
  std::vector<ui::TextFieldEventType> events;
  field->addEventListener([&](TextField*, ui::TextFieldEventType e) { events.push_back(e); });
  scene->addChild(field);
  // The placeholder is shown as it is, even in password mode; the mask applies only to entered
  // text.
  EXPECT_EQ(field->getDisplayedText(), "输入");

  field->attachWithIME();
  // Three characters arrive and two fit, so x is cut off. The call still counts as one InsertText
  // event.
  TextInput::instance().insertText("😀好x");
  EXPECT_EQ(field->getString(), "😀好");
  EXPECT_EQ(field->getStringLength(), 2u);
  EXPECT_EQ(field->getDisplayedText(), "##");
  TextInput::instance().deleteBackward();
  EXPECT_EQ(field->getString(), "😀");
  field->detachWithIME();
  using E = ui::TextFieldEventType;
  EXPECT_EQ(events, (std::vector<E>{E::AttachWithIme, E::InsertText, E::DeleteBackward, E::DetachWithIme}));
}

TEST_F(TextFieldTest, SizeFollowsTheTextAndATapAttaches) {
  auto field = TextField::create("", "", 20);
  field->setString("abc");
  float narrow = field->getContentSize().width;
  field->setString("abcdef");
  EXPECT_GT(field->getContentSize().width, narrow);
  field->setPosition(100, 100);
  scene->addChild(field);
  press({101, 101});
  release({101, 101});
  EXPECT_TRUE(field->getAttachWithIME());
  // clone() is cast back to the concrete type. A copy of another type would give null, and the
  // assertion stops the test before it is used.
  auto copy = std::dynamic_pointer_cast<TextField>(field->clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->getString(), "abcdef");
  EXPECT_FLOAT_EQ(copy->getFontSize(), 20);
}

}  // namespace
}  // namespace engine::testing

// The keyboard arithmetic the tools share: the Shift + arrow sign table and the readout's typing
// state machine.
#include <gtest/gtest.h>

#include <QString>

#include "framework/mainwindow/ToolKeys.h"
#include "platform/os/Input.h"

namespace {

TEST(KeyMath, ShiftArrowSignTable) {
  struct Case {
    float a;
    int left, right, up, down;
  } cases[] = {
      {30, -1, 1, -1, 1},  {90, 0, 0, -1, 1},    {120, 1, -1, -1, 1}, {180, 1, -1, 0, 0},
      {200, 1, -1, 1, -1}, {0, -1, 1, 0, 0},     {-30, -1, 1, 1, -1}, {300, 1, -1, 1, -1},
      {NAN, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ToolKeys::ArrowExtendStep(c.a, VK_LEFT, 1), c.left) << c.a;
    EXPECT_EQ(ToolKeys::ArrowExtendStep(c.a, VK_RIGHT, 1), c.right) << c.a;
    EXPECT_EQ(ToolKeys::ArrowExtendStep(c.a, VK_UP, 1), c.up) << c.a;
    EXPECT_EQ(ToolKeys::ArrowExtendStep(c.a, VK_DOWN, 1), c.down) << c.a;
  }
  EXPECT_EQ(ToolKeys::ArrowExtendStep(30, 'A', 1), 0);
}

TEST(TypedText, StateMachine) {
  struct Case {
    QString start;
    bool typing;
    QString keys;
    QString text;
  } cases[] = {
      {"10", false, "4", "4"},          // a digit starts a new text
      {"4", true, "5", "45"},           // and is appended while typing
      {"1", true, ".5.", "."},          // a second point starts the text "."
      {"", true, ".", "."},
      {"12.5", false, "\b", "12."},     // Backspace on a shown reading starts typing
      {"", true, "\b", ""},             // an empty text stays empty
      {"12", true, "+", "+"},           // an operator always starts a new text
      {"-3", false, "\b\b", ""},        // a reading's sign goes like any character
      {QString::fromUtf8("π/2"), false, "\b", QString::fromUtf8("π/")},
  };
  for (const Case &c : cases) {
    QString text = c.start;
    bool typing = c.typing;
    for (QChar k : c.keys) EXPECT_TRUE(ToolKeys::TypedCharacter(k, text, typing));
    EXPECT_EQ(text, c.text) << c.start.toStdString() << " + " << c.keys.toStdString();
    EXPECT_TRUE(typing);
  }
  QString text = "12";
  bool typing = false;
  for (char k : {'a', ' ', 'x', '\r'})
    EXPECT_FALSE(ToolKeys::TypedCharacter(QChar(k), text, typing));
  EXPECT_EQ(text, "12");
  EXPECT_FALSE(typing);
}

}  // namespace

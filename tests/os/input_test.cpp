/*
 * Checks the modifier and button flags, the keyboard table built from them, and the cursor calls.
 * The free functions go through the service returned by Input(), which a guard swaps for a fake
 * during its lifetime. Tests set the fake's fields and read them back through those functions,
 * while the last test runs on the Qt service.
 */
#include <gtest/gtest.h>

#include "platform/os/Input.h"

TEST(ShiftState, FlagsCombineAndTestIndependently) {
  const TShiftState s = ssShift | ssLeft;
  EXPECT_TRUE(s.Contains(ssShift));
  EXPECT_TRUE(s.Contains(ssLeft));
  EXPECT_FALSE(s.Contains(ssCtrl));
  EXPECT_TRUE(s.AnyModifier());
  EXPECT_FALSE(TShiftState(ssLeft).AnyModifier());       // a button is not a modifier
  EXPECT_FALSE(TShiftState(ssDouble).AnyModifier());     // nor is the double-click mark
  EXPECT_EQ(s.Without(ssShift), TShiftState(ssLeft));
  // The text has a fixed order of its own, whatever the order of the operands.
  EXPECT_EQ((ssCtrl | ssAlt).ToString(), "Alt+Ctrl");
  EXPECT_EQ(TShiftState().ToString(), "none");
}

TEST(KeyboardState, HighBitFollowsHeldModifiersAndButtons) {
  TFakeInputGuard input;
  input->modifiers = ssCtrl | ssAlt;
  input->buttons = ssLeft;
  TKeyboardState state;
  state.fill(0xFF);  // every entry is rewritten
  ASSERT_TRUE(GetKeyboardState(state));
  // Held keys are tested by the high bit alone, while released ones must be exactly 0.
  EXPECT_EQ(state[VK_CONTROL] & 0x80, 0x80);
  EXPECT_EQ(state[VK_MENU] & 0x80, 0x80);
  EXPECT_EQ(state[VK_LBUTTON] & 0x80, 0x80);
  EXPECT_EQ(state[VK_SHIFT], 0);
  EXPECT_EQ(state[VK_RBUTTON], 0);
  EXPECT_EQ(state['A'], 0);
  EXPECT_TRUE(KeyIsDown(VK_CONTROL));
  EXPECT_FALSE(KeyIsDown(VK_SHIFT));
  EXPECT_FALSE(KeyIsDown(0x1234));  // outside the table
  input->modifiers = {};
  EXPECT_FALSE(KeyIsDown(VK_CONTROL));  // read anew each time, not cached
  EXPECT_EQ(GetShiftState(), TShiftState());
}

TEST(CursorPos, FakeRecordsMovesAndRefusals) {
  TFakeInputGuard input;
  input->pos = QPoint(5, 6);
  QPoint p;
  ASSERT_TRUE(GetCursorPos(p));
  EXPECT_EQ(p, QPoint(5, 6));
  EXPECT_TRUE(SetCursorPos(-20, 30));  // desktops may have negative coordinates
  EXPECT_EQ(GetCursorPos(), QPoint(-20, 30));
  input->refuseMoves = true;
  EXPECT_FALSE(SetCursorPos(1, 1));
  EXPECT_EQ(GetCursorPos(), QPoint(-20, 30));
  // A refused move is still recorded, so the list holds both requests although the position
  // changed only once.
  ASSERT_EQ(input->moves.size(), 2u);
  EXPECT_EQ(input->moves[1], QPoint(1, 1));
}

TEST(CursorPos, GuardRestoresThePreviousService) {
  TInputService *before = &Input();
  {
    TFakeInputGuard input;
    EXPECT_NE(&Input(), before);
    EXPECT_EQ(&Input(), &*input);
  }
  EXPECT_EQ(&Input(), before);
}

TEST(CursorPos, QtServiceMovesThePointer) {
  // The offscreen platform keeps a pointer position of its own.
  ASSERT_TRUE(SetCursorPos(123, 45));
  EXPECT_EQ(GetCursorPos(), QPoint(123, 45));
  // A second, different target rules out a position that merely happened to match.
  ASSERT_TRUE(SetCursorPos(7, 8));
  EXPECT_EQ(GetCursorPos(), QPoint(7, 8));
  EXPECT_FALSE(Input().MouseButtons().Contains(ssLeft));
}

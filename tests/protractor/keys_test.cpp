// The protractor's command keys.
#include "framework/model/CaliperSkin.h"
#include "framework/model/SkinList.h"
#include "framework/mainwindow/ToolKeys.h"
#include "protractor/interaction_fixture.h"

namespace {

using Interaction::Window;
using Keys = Window;

TEST_F(Keys, ArrowsMoveExtendAndTurn) {
  Start("AngleA=30\nAngleB=200\n");
  Key(VK_RIGHT);
  EXPECT_EQ(form->OriginX, 401);
  Key(VK_UP, ssCtrl);
  EXPECT_EQ(form->OriginY, 290);
  // Shift: the arrow along arm A (30 degrees: right, down) lengthens the chosen arm.
  Key(VK_RIGHT, ssShift);
  EXPECT_EQ(form->MeasurementA, 201);
  Key(VK_UP, ssShift);
  EXPECT_EQ(form->MeasurementA, 200);
  // Alt chooses arm B, whose own direction does not matter.
  Key(VK_RIGHT, ssShift | ssAlt);
  EXPECT_EQ(form->MeasurementB, 201);
  EXPECT_EQ(form->MeasurementA, 200);
  Key(VK_OEM_PERIOD, ssShift);
  EXPECT_EQ(form->AngleA, 31);
  Key(VK_OEM_PERIOD, ssShift | ssCtrl);
  EXPECT_EQ(form->AngleA, 41);
  Key(VK_OEM_COMMA, ssShift | ssAlt);
  EXPECT_EQ(form->AngleB, 199);
  EXPECT_FALSE(form->timMover.Enabled());
  EXPECT_TRUE(input->moves.empty());  // keys never carry the pointer
  EXPECT_TRUE(form->NeedsRender);

  // At exactly 90 Shift+Left and Shift+Right do nothing.
  form->AngleA = 90;
  Key(VK_LEFT, ssShift);
  Key(VK_RIGHT, ssShift);
  EXPECT_EQ(form->MeasurementA, 200);
}

TEST_F(Keys, LetterKeysActWithAnyModifier) {
  Start("AngleA=10\nAngleB=100\n");
  const int colourA = form->Options->SelectedSlideAColor;
  Key('C', ssShift);
  EXPECT_NE(form->Options->SelectedSlideAColor, colourA);
  const int afterShift = form->Options->SelectedSlideAColor;
  Key('C', ssAlt);
  EXPECT_NE(form->Options->SelectedSlideAColor, afterShift);
  const int colourB = form->Options->SelectedSlideBColor;
  Key('K');
  EXPECT_NE(form->Options->SelectedSlideBColor, colourB);

  Key('F');
  EXPECT_EQ(form->AngleA, 45);
  Key('L', ssAlt);
  EXPECT_EQ(form->AngleB, 90);
  Key('I');
  EXPECT_EQ(form->AngleA, 90);
  EXPECT_EQ(form->AngleB, 45);

  Key('S', ssCtrl);
  EXPECT_FALSE(form->Options->StickyAngle);
  EXPECT_EQ(Ini("StickyAngle"), "0");
  EXPECT_FALSE(form->mnuStickyAngle->Checked());
  Key('A');
  EXPECT_TRUE(form->Options->LinkAngles);
  EXPECT_EQ(Ini("LinkAngles"), "1");

  // R reads the skin again and rebuilds the layers.
  TRotLayer *base = form->BaseLayer;
  Key('R');
  EXPECT_NE(form->BaseLayer, base);
  EXPECT_TRUE(prompts->messages.isEmpty());
}

TEST_F(Keys, CopyPasteAndCtrlC) {
  Start();
  form->ShownText = QString::fromUtf8("π/2");
  const int colour = form->Options->SelectedSlideAColor;
  Key('C', ssCtrl);
  EXPECT_EQ(clipboard->text, QString::fromUtf8("π/2"));  // every character survives
  EXPECT_EQ(form->Options->SelectedSlideAColor, colour);  // and no colour changed
  form->ShownText.clear();
  Key('C', ssCtrl);
  EXPECT_EQ(clipboard->text, "");
  EXPECT_EQ(clipboard->writes, 2);

  clipboard->text = "30";
  Key('V', ssCtrl);
  EXPECT_EQ(form->AngleB, 30);  // the reading from arm A (at 0)
  EXPECT_EQ(form->ShownText, "30");
}

TEST_F(Keys, QuitHideNewCopyAndHelp) {
  Start();
  Key('Q');
  EXPECT_EQ(closes, QStringList{"exit"});
  Key('H', ssShift);
  EXPECT_EQ(closes, (QStringList{"exit", "hide"}));
  EXPECT_TRUE(form->CloseExits);
  form->Options->SystemTrayIcon = false;
  Key('H');
  EXPECT_EQ(closes.size(), 2);  // nothing without the notification area
  form->Options->SystemTrayIcon = true;
  tray->available = false;
  Key('H');
  EXPECT_EQ(closes.size(), 2);

  Key('N');
  ASSERT_EQ(shell->calls.size(), 1u);
  EXPECT_FALSE(shell->calls[0].isUrl);
  EXPECT_EQ(shell->calls[0].target, Application->ExeName());
  EXPECT_TRUE(shell->calls[0].arguments.isEmpty());

  Key(VK_F1);
  EXPECT_EQ(dialogs, QStringList{"help"});
}

TEST_F(Keys, KeyUpSwapsThePlusPointer) {
  Start();
  form->LastMouseX = 1500;  // over nothing: only the swap applies
  form->LastMouseY = 900;
  form->SetSrcCursor(3);
  uint16_t k = VK_SHIFT;
  form->FormKeyUp(k, ssCtrl);
  EXPECT_EQ(form->SrcCursor, 13);
  form->FormKeyUp(k, {});
  EXPECT_EQ(form->SrcCursor, 3);
  // Over an arm the part chooses the shape again.
  const QPoint arm = Along(0, 215);
  form->LastMouseX = arm.x();
  form->LastMouseY = arm.y();
  form->FormKeyUp(k, {});
  EXPECT_EQ(form->SrcCursor, 1);
  form->FormKeyUp(k, ssShift);
  EXPECT_EQ(form->SrcCursor, 5);
}

TEST_F(Keys, WindowDeliversKeysThenCharacters) {
  Start();
  // A digit key reaches both handlers: it moves nothing and starts typing.
  form->DispatchKeyDown('4', {}, QChar('4'));
  form->DispatchKeyDown('5', {}, QChar('5'));
  EXPECT_TRUE(form->Typing);
  EXPECT_EQ(form->ShownText, "45");
  form->DispatchKeyDown(VK_RETURN, {}, QChar(13));
  EXPECT_EQ(form->AngleB, 45);
  EXPECT_FALSE(form->Typing);
  // Keys of the window's own handler: the arrows.
  form->DispatchKeyDown(VK_LEFT, {});
  EXPECT_EQ(form->OriginX, 399);
}

}  // namespace

// The protractor's menu: its tree and handlers, the option commands and what they save.
#include <QDir>
#include <QFile>

#include "framework/model/Measurements.h"
#include "framework/model/SkinList.h"
#include "platform/os/Registry.h"
#include "protractor/interaction_fixture.h"

namespace {

using Interaction::Window;
using Menus = Window;

TEST_F(Menus, TreeCaptionsAndEveryCommandHasAHandler) {
  Start();
  TMenuItem &root = form->PopupMenu1.Items();
  // The lists stand in parentheses because the preprocessor would otherwise split the macro's
  // arguments at the commas inside the braces.
  EXPECT_EQ(Captions(root), (QStringList{"Units", "Skins", "Options", "-", "Sticky Angles",
                                          "Link Angles", "Swap Angles", "-", "Exit",
                                          "Show Protractor"}));
  EXPECT_EQ(Captions(*form->mnuSkins),
            (QStringList{"Skin Quality", "-", "Base Skin", "-", "About This Skin", "Get More Skins"}));
  EXPECT_EQ(Captions(*form->mnuOptions),
            (QStringList{"Stay On Top", "Thin Color Bars", "Show Tooltips", "Run at StartUp",
                         "Hide Splash Screen", "-", "Transparency", "Magnifier",
                         "Center On Screen", "-", "Help", "Visit Website"}));
  EXPECT_EQ(Captions(*form->mnuUnits),
            (QStringList{"Calibrate Units", "Set Zero Angle", "-", "Degrees", "Radians"}));
  // The lambda is held in a std::function and captured by reference so that it can call itself for
  // submenus at any depth.
  std::function<void(TMenuItem &)> check = [&](TMenuItem &m) {
    for (int i = 0; i < m.Count(); ++i) {
      TMenuItem *item = m.Items(i);
      if (item->IsLine()) continue;
      // An item with children opens a submenu and needs no handler of its own; the units menu is
      // excused even when it is empty.
      if (item->Count() == 0 && item != form->mnuUnits) {
        EXPECT_TRUE(bool(item->OnClick)) << item->Caption().toStdString();
      }
      check(*item);
    }
  };
  check(root);
  // Check marks from the options.
  EXPECT_TRUE(form->mnuStayOnTop->Checked());
  EXPECT_TRUE(form->mnuHigh->Checked());
  EXPECT_TRUE(form->mnuStickyAngle->Checked());
  EXPECT_FALSE(form->mnuLinkAngles->Checked());
  // Separators count as positions: 0 is Calibrate Units, 1 Set Zero Angle, 2 the line, 3 Degrees
  // and 4 Radians. The clicks by index further down rely on this order.
  EXPECT_TRUE(form->mnuUnits->Items(3)->Checked());
}

TEST_F(Menus, CheckMarksAsDesignedBeforeTheOptionsAreRead) {
  // The window is constructed without Start(), so no options have been applied yet. Sticky Angles
  // is therefore still unchecked here, while the first test finds it checked after Start().
  form = std::make_unique<TfrmMain>();
  for (TMenuItem *on : {form->mnuHigh, form->mnuDefaultSkin, form->mnuStayOnTop,
                        form->mnuThinColorBars, form->mnuShowTooltips})
    EXPECT_TRUE(on->Checked()) << on->Caption().toStdString();
  for (TMenuItem *off : {form->mnuLow, form->mnuRunatStartUp, form->mnuHideSplash,
                         form->mnuStickyAngle, form->mnuLinkAngles})
    EXPECT_FALSE(off->Checked()) << off->Caption().toStdString();
}

TEST_F(Menus, TogglesSaveAtOnce) {
  Start();
  form->mnuStickyAngle->Click();
  EXPECT_FALSE(form->Options->StickyAngle);
  EXPECT_EQ(Ini("StickyAngle"), "0");
  // With the file gone, the next toggle has to create it again, not merely change a line in it.
  QFile::remove(folder + "Protractor.ini");
  form->mnuStickyAngle->Click();
  EXPECT_TRUE(form->Options->StickyAngle);
  EXPECT_EQ(Ini("StickyAngle"), "1");  // written again

  // The member pointer lets one loop read and compare a different option for each item. The Thin
  // Color Bars item belongs to the ColorBars option, which chooses between thin and thick bars;
  // the separate ThinColorBars option decides whether there are bar layers at all.
  struct Case {
    TMenuItem *item;
    const char *key;
    bool TCaliperOptions::*option;
  } cases[] = {
      {form->mnuLinkAngles, "LinkAngles", &TCaliperOptions::LinkAngles},
      {form->mnuShowTooltips, "Tooltips", &TCaliperOptions::Tooltips},
      {form->mnuHideSplash, "HideSplash", &TCaliperOptions::HideSplash},
      {form->mnuThinColorBars, "ColorBars", &TCaliperOptions::ColorBars},
      {form->mnuStayOnTop, "StayOnTop", &TCaliperOptions::StayOnTop},
  };
  for (const Case &c : cases) {
    // The old value is read first, so the loop tests the flip itself and does not depend on the
    // defaults. The option, the check mark and the file must all agree after one click.
    const bool before = form->Options->*c.option;
    c.item->Click();
    EXPECT_EQ(form->Options->*c.option, !before) << c.key;
    EXPECT_EQ(c.item->Checked(), !before) << c.key;
    EXPECT_EQ(Ini(c.key), before ? "0" : "1") << c.key;
  }
  // Stay On Top reaches the window; thin colour bars rebuilt the layers.
  EXPECT_FALSE(form->Layered.StayOnTop());
  EXPECT_TRUE(form->NeedsRender);

  form->mnuLow->Click();
  EXPECT_TRUE(form->mnuLow->Checked());
  EXPECT_FALSE(form->mnuHigh->Checked());
  EXPECT_EQ(Ini("Quality"), "0");
  form->mnuHigh->Click();
  EXPECT_EQ(Ini("Quality"), "1");

  // The setters the automation calls set the check mark to the value.
  form->SetStickyAngle(false);
  EXPECT_FALSE(form->mnuStickyAngle->Checked());
  // A second call with the same value must leave the option false; a setter that merely toggled
  // would turn it back on.
  form->SetStickyAngle(false);
  EXPECT_FALSE(form->Options->StickyAngle);
}

TEST_F(Menus, RunAtStartUpWritesTheRunValueAndTheAutostartEntry) {
  Start();
  form->mnuRunatStartUp->Click();
  EXPECT_EQ(Ini("RunAtStart"), "1");
  TRegistry reg(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"));
  // The quotes keep a program path with spaces together as one word, and the arguments follow
  // outside them.
  EXPECT_EQ(reg.ReadString("Kelmora"), "\"" + Application->ExeName() + "\" /m m");
  reg.CloseKey();
  // The path is built from XDG_CONFIG_HOME alone, with no fallback to the home folder, so the
  // variable must be set while this test runs.
  const QString entry = qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/Kelmora.desktop";
  EXPECT_TRUE(QFile::exists(entry));
  form->mnuRunatStartUp->Click();
  EXPECT_EQ(Ini("RunAtStart"), "0");
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"));
  EXPECT_FALSE(reg.ValueExists("Kelmora"));
  EXPECT_FALSE(QFile::exists(entry));
}

TEST_F(Menus, ZeroAngleUnitsAndSwap) {
  Start("AngleA=10\nAngleB=40\n");
  TMenuItem *zero = form->mnuSetZeroAngle();
  zero->Click();
  EXPECT_TRUE(zero->Checked());
  // The offset is the current difference, 40 - 10 = 30, and the reading is the difference less the
  // offset, so it becomes 0. The second click drops the offset and 30 shows again.
  EXPECT_EQ(form->ZeroOffset, 30);
  Draw();
  EXPECT_EQ(form->ShownText, "0");
  zero->Click();
  Draw();
  EXPECT_EQ(form->ShownText, "30");

  // A unit item checks itself, unchecks the other and changes the reading.
  form->mnuUnits->Items(4)->Click();
  EXPECT_TRUE(form->mnuUnits->Items(4)->Checked());
  EXPECT_FALSE(form->mnuUnits->Items(3)->Checked());
  EXPECT_EQ(form->Units->Selected, 1);
  EXPECT_EQ(form->SrcCursor, 1);  // the hourglass is gone again
  Draw();
  // 30 * pi / 180 = 0.5236, shown with two decimals.
  EXPECT_EQ(form->ShownText, "0.52");  // 30 degrees in radians (not a quarter of pi)
  form->mnuUnits->Items(0)->Click();
  EXPECT_EQ(dialogs, QStringList{"units"});

  // Swap exchanges the raw angles; the reading goes the other way round.
  form->mnuUnits->Items(3)->Click();
  // The zero angle is off at this point, so the reading is plainly B - A: 90 before the swap, and
  // 0 - 90 = -90, shown as 270, after it.
  form->AngleA = 0;
  form->AngleB = 90;
  form->mnuSwapAngles->Click();
  EXPECT_EQ(form->AngleA, 90);
  EXPECT_EQ(form->AngleB, 0);
  Draw();
  EXPECT_EQ(form->ShownText, "270");

  // A rebuild keeps the zero angle's check mark; centring clears both.
  zero->Click();
  form->BuildUnitsMenu();
  // The item is fetched again after the rebuild instead of going through the earlier pointer,
  // which may no longer belong to the menu.
  EXPECT_TRUE(form->mnuSetZeroAngle()->Checked());
  // The arms are 90 degrees apart when the zero angle is set again, so an offset of 0 afterwards
  // has to come from the centring.
  form->mnuCenterOnScreen->Click();
  EXPECT_EQ(form->ZeroOffset, 0);
  EXPECT_FALSE(form->mnuSetZeroAngle()->Checked());
}

TEST_F(Menus, SkinsFollowTheFolderWhenTheMenuOpens) {
  ProgFolder::AddSkin(folder, "Alpha", 0, 0);
  Start();
  EXPECT_EQ(Captions(*form->mnuSkins),
            (QStringList{"Skin Quality", "-", "Base Skin", "Alpha", "-", "About This Skin",
                         "Get More Skins"}));
  // Skins start at menu position 2, so position 3 is skin index 1.
  form->mnuSkins->Items(3)->Click();
  EXPECT_EQ(form->Skins->Index, 1);
  EXPECT_TRUE(Ini("skinPath").endsWith("skins/Alpha/Alpha.ini"));
  EXPECT_FALSE(form->mnuDefaultSkin->Checked());

  ProgFolder::AddSkin(folder, "Beta", 0, 0);
  // These colours are set in the options alone. Opening the menu must carry them into the current
  // skin as well as pick up the new folder.
  form->Options->SelectedSlideAColor = 2;
  form->Options->SelectedSlideBColor = 3;
  form->PopupMenu1.Popup(10, 10);
  EXPECT_EQ(Captions(*form->mnuSkins),
            (QStringList{"Skin Quality", "-", "Base Skin", "Alpha", "Beta", "-",
                         "About This Skin", "Get More Skins"}));
  EXPECT_TRUE(form->mnuSkins->Items(3)->Checked());  // the selected skin stays checked
  EXPECT_EQ(form->Skins->Current->SlideAColorIndex, 2);
  EXPECT_EQ(form->Skins->Current->SlideBColorIndex, 3);
  form->mnuSkins->Items(4)->Click();
  EXPECT_TRUE(Ini("skinPath").endsWith("skins/Beta/Beta.ini"));
  form->mnuDefaultSkin->Click();
  EXPECT_EQ(form->Skins->Index, 0);
  EXPECT_FALSE(form->mnuSkins->Items(4)->Checked());
}

TEST_F(Menus, MagnifierStartsOrOffersTheDownload) {
  Start();
  form->mnuMagnifier->Click();
  ASSERT_EQ(prompts->boxes.size(), 1u);
  EXPECT_EQ(prompts->boxes[0].text,
            "The free Olvaren Magnifier is not installed. Would you like to download it?");
  EXPECT_EQ(prompts->boxes[0].caption, "Olvaren Magnifier");
  EXPECT_EQ(prompts->boxes[0].buttons, TMsgButtons::YesNo);

  TRegistry reg(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("\\Software\\Olvaren\\Magnifier", true));
  // The test program's own path serves as the installed magnifier because it is certain to exist
  // and to be executable.
  reg.WriteString("InstalPath", Application->ExeName());
  reg.CloseKey();
  form->mnuMagnifier->Click();
  EXPECT_EQ(prompts->boxes.size(), 1u);
  // One call in total also shows that the first click, which ended in the prompt, started nothing.
  ASSERT_EQ(shell->calls.size(), 1u);
  EXPECT_EQ(shell->calls[0].target, Application->ExeName());

  // A path that cannot be started, or one that is no program, is offered for download too.
  for (const QString &path : {folder + "missing", folder + "angles.ini", QString("file:///bin/sh")}) {
    reg.OpenKey("\\Software\\Olvaren\\Magnifier", false);
    reg.WriteString("InstalPath", path);
    reg.CloseKey();
    // The answer is queued before the click because the prompt asks for it while the click is
    // still running.
    prompts->answers.push_back(mrNo);
    form->mnuMagnifier->Click();
  }
  // One box from the first click and one for each of the three paths make four, and the count of
  // started programs stays at one.
  EXPECT_EQ(prompts->boxes.size(), 4u);
  EXPECT_EQ(shell->calls.size(), 1u);
}

TEST_F(Menus, DialogCommandsAndOpacity) {
  Start();
  form->mnuTransparency->Click();
  form->mnuAboutThisSkin->Click();
  form->mnuHelp->Click();
  EXPECT_EQ(dialogs, (QStringList{"transparency", "about", "help"}));
  // The halves pin the rounding: 50 * 2.55 = 127.5 gives 128 and 10 * 2.55 = 25.5 gives 26, where
  // truncation would give 127 and 25.
  struct Case {
    int opacity, alpha;
  } cases[] = {{100, 255}, {50, 128}, {10, 26}};
  for (const Case &c : cases) {
    form->SetOpacity(c.opacity);
    EXPECT_EQ(form->MasterAlpha, c.alpha) << c.opacity;
    EXPECT_EQ(form->GetOpacity(), c.opacity);
    // The option holds the complement of the opacity, so opacity 10 is stored as transparency 90.
    EXPECT_EQ(form->Options->Transparency, 100 - c.opacity);
  }
  // The loop ends with 90 in the option, so finding 90 in the file would mean that SetOpacity had
  // saved it, as the toggles do.
  EXPECT_NE(Ini("Transparency"), "90");  // not saved
}

}  // namespace

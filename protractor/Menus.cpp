// The protractor's menu (units, skins, options, arm commands), its handlers and the option
// commands that the keyboard, the mouse and automation call as well; and the wiring of the
// window's events.
#include "framework/dialogs/AboutThisSkin.h"
#include "framework/model/CaliperSkin.h"
#include "framework/dialogs/CustomUnits.h"
#include "framework/model/Measurements.h"
#include "framework/model/SkinList.h"
#include "framework/mainwindow/ToolMainMath.h"
#include "framework/mainwindow/ToolMenus.h"
#include "framework/dialogs/Transparency.h"
#include "framework/model/WebLink.h"
#include "framework/dialogs/HelpWindow.h"
#include "platform/gui/Application.h"
#include "protractor/MainForm.h"

using ToolMath::F32;
using ToolMath::RoundHalfEven;

namespace {
// The Skins menu as designed: Skin Quality, a separator, Base Skin, a separator, About This Skin
// and Get More Skins; the skin items go between Base Skin and the second separator.
constexpr int kDesignedSkinItems = 6;
// Three designed items come before the skins and three after, which must add up to
// kDesignedSkinItems. Adding a fixed item to the menu means changing these numbers together.
constexpr int kFirstSkinItem = 3;
constexpr int kItemsAfterSkins = 3;
// The Run value that starts the protractor at log-in.
const char *const kRunValue = "Kelmora";

// Shows the hourglass on the tool while `body` runs, then the cursor it had.
template <class F>
void WithHourGlass(TfrmMain &f, F body) {
  const TCursor before = f.SrcCursor;
  f.SetSrcCursor(crHourGlass);
  // The destructor puts the old cursor back, so it returns even when the body throws.
  struct Restore {
    TfrmMain &f;
    TCursor c;
    ~Restore() { f.SetSrcCursor(c); }
  } restore{f, before};
  body();
}
}  // namespace

// Every handler captures this form, so the form must outlive its menu items and timer. The menu
// items must exist before the call, because they are dereferenced without a check.
void TfrmMain::WireHandlers() {
  OnMouseDown = [this](TForm *, TMouseButton b, TShiftState s, int x, int y) {
    SrcMouseDown(b, s, x, y);
  };
  OnMouseMove = [this](TForm *, TShiftState s, int x, int y) { SrcMouseMove(s, x, y); };
  OnMouseUp = [this](TForm *, TMouseButton b, TShiftState s, int x, int y) {
    SrcMouseUp(b, s, x, y);
  };
  OnDblClick = [this](TForm *) { SrcDblClick(); };
  OnKeyDown = [this](TForm *, uint16_t &k, TShiftState s) { FormKeyDown(k, s); };
  OnKeyUp = [this](TForm *, uint16_t &k, TShiftState s) { FormKeyUp(k, s); };
  OnKeyPress = [this](TForm *, QChar &k) { FormKeyPress(k); };
  timMover.OnTimer = [this](TTimer *t) { timMoverTimer(t); };
  PopupMenu1.OnPopup = [this](TPopupMenu *m) { PopupMenu1Popup(m); };

  // Binds a menu item to a member function, so each line below is one pairing of item and handler.
  auto on = [this](TMenuItem *item, void (TfrmMain::*handler)(TMenuItem *)) {
    item->OnClick = [this, handler](TMenuItem *s) { (this->*handler)(s); };
  };
  on(mnuLow, &TfrmMain::mnuLowClick);
  on(mnuHigh, &TfrmMain::mnuHighClick);
  on(mnuDefaultSkin, &TfrmMain::ChooseSkin);
  on(mnuAboutThisSkin, &TfrmMain::mnuAboutThisSkinClick);
  on(MoreSkins1, &TfrmMain::MoreSkins1Click);
  on(mnuStayOnTop, &TfrmMain::mnuStayOnTopClick);
  on(mnuThinColorBars, &TfrmMain::mnuThinColorBarsClick);
  on(mnuShowTooltips, &TfrmMain::mnuShowTooltipsClick);
  on(mnuRunatStartUp, &TfrmMain::mnuRunatStartUpClick);
  on(mnuHideSplash, &TfrmMain::mnuHideSplashClick);
  on(mnuTransparency, &TfrmMain::mnuTransparencyClick);
  on(mnuMagnifier, &TfrmMain::mnuMagnifierClick);
  on(mnuCenterOnScreen, &TfrmMain::mnuCenterOnScreenClick);
  on(mnuHelp, &TfrmMain::mnuHelpClick);
  on(mnuWebLink, &TfrmMain::mnuWebLinkClick);
  on(mnuStickyAngle, &TfrmMain::mnuStickyAngleClick);
  on(mnuLinkAngles, &TfrmMain::mnuLinkAnglesClick);
  on(mnuSwapAngles, &TfrmMain::mnuSwapAnglesClick);
  // These are only the starting check marks; no option is written here.
  mnuStayOnTop->SetChecked(true);
  mnuThinColorBars->SetChecked(true);
  mnuShowTooltips->SetChecked(true);
  mnuHigh->SetChecked(true);

  // The dialogs are opened through replaceable function members, and the code that calls them
  // first checks that one is set.
  OpenCustomUnitsDialog = [] { TfrmCustomUnits::ShowCustomUnits(); };
  OpenTransparencyDialog = [] { TfrmTransparency::mnuTransparencyClick(); };
  OpenAboutThisSkinDialog = [] { TfrmAboutThisSkin::mnuAboutThisSkinClick(); };
  OpenHelpWindow = [] { TAboutBox::ShowHelp(); };
}

// ---------------------------------------------------------------------------------------------
// Units

TMenuItem *TfrmMain::mnuSetZeroAngle() const {
  // The item is looked up by its tag rather than kept in a pointer, because BuildUnitsMenu
  // discards and recreates it. The result is null before the first build.
  if (!mnuUnits) return nullptr;
  for (int i = 0; i < mnuUnits->Count(); ++i)
    if (mnuUnits->Items(i)->Tag == -2) return mnuUnits->Items(i);
  return nullptr;
}

void TfrmMain::BuildUnitsMenu() {
  if (!mnuUnits || !Units) return;
  // The zero angle lives in ZeroOffset; its check mark survives a rebuild so that the two agree.
  const TMenuItem *oldZero = mnuSetZeroAngle();
  // The mark has to be read before Clear, which removes the old item.
  const bool zeroSet = oldZero && oldZero->Checked();
  mnuUnits->Clear();
  auto choose = [this](TMenuItem *s) { ChooseUnit(s); };
  TMenuItem *cal = mnuUnits->Add(QStringLiteral("Calibrate Units"), choose);
  // The tags tell ChooseUnit what was clicked. Commands use negative values, so they cannot
  // collide with the unit indices, which start at 0.
  cal->Tag = -1;
  TMenuItem *zero = mnuUnits->Add(QStringLiteral("Set Zero Angle"), choose);
  zero->Tag = -2;
  zero->SetChecked(zeroSet);
  mnuUnits->Add(QStringLiteral("-"));
  for (int i = 0; i < Units->Count; ++i) {
    TMenuItem *item = mnuUnits->Add(Units->GetUnitName(i), choose);
    item->Tag = i;
    item->SetRadioItem(true);
    item->SetChecked(i == Units->Selected);
  }
}

void TfrmMain::ChooseUnit(TMenuItem *Sender) {
  if (!Sender) return;
  if (Sender->Tag == -1) {
    ShowCustomUnits();
  } else if (Sender->Tag == -2) {
    Sender->SetChecked(!Sender->Checked());
    // The offset is the present angle from arm A to arm B: A at 30 and B at 75 give 45. From then
    // on a typed 0 puts arm B back at that spot, since ApplyEnter adds the offset. Unchecking
    // clears it.
    if (Sender->Checked())
      ZeroOffset = NormalizeAngle(
          F32(static_cast<long double>(NormalizeAngle(AngleB)) - NormalizeAngle(AngleA)));
    else
      ZeroOffset = 0;
    NeedsRender = true;
  } else if (Units) {
    // Capturing by reference is fine here, because the body runs before WithHourGlass returns.
    WithHourGlass(*this, [&] {
      Sender->SetChecked(true);
      Units->SetSelectedUnit(Sender->Tag);
      NeedsRender = true;
    });
  }
}

void TfrmMain::ShowCustomUnits() {
  if (OpenCustomUnitsDialog) OpenCustomUnitsDialog();
}

// ---------------------------------------------------------------------------------------------
// Skins

void TfrmMain::BuildSkinsMenu(TSkinList *List) {
  if (!mnuSkins || !List) return;
  ToolMenus::BuildSkinItems(mnuSkins, mnuDefaultSkin, *List, kDesignedSkinItems, kFirstSkinItem,
                            kItemsAfterSkins, [this](TMenuItem *s) { ChooseSkin(s); });
}

void TfrmMain::ChooseSkin(TMenuItem *Sender) {
  if (!Sender) return;
  // The base skin's item uses this handler too, so the item's tag alone tells which skin is meant.
  Sender->SetChecked(true);
  SelectSkin(Sender->Tag);
}

void TfrmMain::SelectSkin(int32_t index) {
  if (!Skins) return;
  WithHourGlass(*this, [&] {
    Skins->Select(index);
    // The path is taken from the list's own index after Select, not from the argument, and is
    // saved only when that index names a listed skin. The layers are rebuilt in either case.
    if (Options && Skins->Index >= 0 && Skins->Index < Skins->Paths.count()) {
      Options->skinPath = Skins->Paths[Skins->Index];
      Options->Save();
    }
    BuildLayers();
  });
}

void TfrmMain::PopupMenu1Popup(TPopupMenu *) {
  if (Skins && Options && Skins->SkinsChanged()) {
    const QString folder = ProgramFolder();
    // The new list is built from the saved skin path before the old one is deleted, and the menu
    // is refilled only once Skins points to the new list. Skin pointers taken from the old list
    // are invalid afterwards, which is why CurrentSkin is asked again below.
    auto *fresh = new TSkinList(folder + QStringLiteral("skins"),
                                folder + QStringLiteral("default/default.ini"), Options->skinPath,
                                TProgramKind::Protractor);
    delete Skins;
    Skins = fresh;
    BuildSkinsMenu(Skins);
  }
  if (TCaliperSkin *skin = CurrentSkin(); skin && Options) {
    // A freshly loaded skin does not carry the user's colour choice, so both indices are copied
    // from the options at each popup.
    skin->SlideAColorIndex = Options->SelectedSlideAColor;
    skin->SlideBColorIndex = Options->SelectedSlideBColor;
  }
}

void TfrmMain::mnuLowClick(TMenuItem *Sender) {
  // The mark is set even without options; saving and rebuilding need them. DrawArc reads Quality
  // when it draws the arc.
  if (Sender) Sender->SetChecked(true);
  if (!Options) return;
  Options->Quality = false;
  Options->Save();
  BuildLayers();
}

void TfrmMain::mnuHighClick(TMenuItem *Sender) {
  if (Sender) Sender->SetChecked(true);
  if (!Options) return;
  Options->Quality = true;
  Options->Save();
  BuildLayers();
}

void TfrmMain::mnuAboutThisSkinClick(TMenuItem *) {
  if (OpenAboutThisSkinDialog) OpenAboutThisSkinDialog();
}

void TfrmMain::MoreSkins1Click(TMenuItem *) { OpenWebLink(QStringLiteral("getskins")); }

// ---------------------------------------------------------------------------------------------
// Options

void TfrmMain::ApplyStayOnTop() {
  // Without the menu item the window counts as staying on top.
  ApplyStayOnTopCommon(mnuStayOnTop ? mnuStayOnTop->Checked() : true);
}

void TfrmMain::SetStayOnTop(bool Value) {
  if (!Options) return;
  // The check mark must be set first, because ApplyStayOnTop reads the mark and not Value.
  ToolMenus::SetCheck(mnuStayOnTop, Value, Options->StayOnTop, Options);
  ApplyStayOnTop();
  NeedsRender = true;
}

void TfrmMain::SetStickyAngle(bool Value) {
  if (Options) ToolMenus::SetCheck(mnuStickyAngle, Value, Options->StickyAngle, Options);
}

void TfrmMain::SetLinkAngles(bool Value) {
  // With linking on, UpdateCursor shows shapes 15 and 16 over an arm in place of 1 and 2.
  if (Options) ToolMenus::SetCheck(mnuLinkAngles, Value, Options->LinkAngles, Options);
}

// The click asks for the opposite of the current mark and goes through the setter, so the menu and
// other callers share one path.
void TfrmMain::mnuStayOnTopClick(TMenuItem *) { SetStayOnTop(!mnuStayOnTop->Checked()); }

void TfrmMain::mnuStickyAngleClick(TMenuItem *) { SetStickyAngle(!mnuStickyAngle->Checked()); }

void TfrmMain::mnuLinkAnglesClick(TMenuItem *) { SetLinkAngles(!mnuLinkAngles->Checked()); }

void TfrmMain::mnuThinColorBarsClick(TMenuItem *) {
  if (!Options) return;
  // ColorBars selects the bar style in DrawColorBar: one coloured row when set, three when clear.
  // The rebuild makes the new style visible at once.
  ToolMenus::ToggleCheck(mnuThinColorBars, Options->ColorBars, Options);
  BuildLayers();
}

void TfrmMain::mnuShowTooltipsClick(TMenuItem *) {
  if (Options) ToolMenus::ToggleCheck(mnuShowTooltips, Options->Tooltips, Options);
}

void TfrmMain::mnuRunatStartUpClick(TMenuItem *) {
  if (!Options) return;
  // The toggle returns the new state, which is then written to the start-up entry so that option
  // and entry agree.
  const bool on = ToolMenus::ToggleCheck(mnuRunatStartUp, Options->RunAtStart, Options);
  ToolMenus::WriteRunAtStartup(QLatin1String(kRunValue), Application->ExeName(), on);
}

void TfrmMain::mnuHideSplashClick(TMenuItem *) {
  if (Options) ToolMenus::ToggleCheck(mnuHideSplash, Options->HideSplash, Options);
}

void TfrmMain::mnuTransparencyClick(TMenuItem *) {
  if (OpenTransparencyDialog) OpenTransparencyDialog();
}

void TfrmMain::mnuMagnifierClick(TMenuItem *) {
  // The download is offered only when the magnifier could not be started.
  if (!ToolMenus::StartMagnifier()) OfferMagnifierDownload();
}

void TfrmMain::OfferMagnifierDownload() { ToolMenus::OfferMagnifierDownload(); }

void TfrmMain::mnuCenterOnScreenClick(TMenuItem *) { CenterOnScreen(); }

void TfrmMain::ShowHelp() {
  if (OpenHelpWindow) OpenHelpWindow();
}

void TfrmMain::VisitWebsite() { OpenWebLink(QString()); }

void TfrmMain::mnuHelpClick(TMenuItem *) { ShowHelp(); }

void TfrmMain::mnuWebLinkClick(TMenuItem *) { VisitWebsite(); }

// ---------------------------------------------------------------------------------------------
// Arm commands, colours and opacity

void TfrmMain::SwapAngles() {
  // Only the angles trade places; the extensions and ZeroOffset stay. A at 30 and B at 75 become
  // 75 and 30, so the angle from A to B changes sign.
  std::swap(AngleA, AngleB);
  NeedsRender = true;
}

void TfrmMain::mnuSwapAnglesClick(TMenuItem *) { SwapAngles(); }

void TfrmMain::NextSlideAColor() {
  TCaliperSkin *skin = CurrentSkin();
  if (!skin || !Options) return;
  skin->NextSlideAColor();
  // The stepped index must reach the options before BuildLayers, because BuildToolLayers copies
  // the option back into the skin and would otherwise undo the step.
  Options->SelectedSlideAColor = skin->SlideAColorIndex;
  BuildLayers();
}

void TfrmMain::NextSlideBColor() {
  TCaliperSkin *skin = CurrentSkin();
  if (!skin || !Options) return;
  skin->NextSlideBColor();
  // As for arm A, the option is updated before the rebuild that reads it.
  Options->SelectedSlideBColor = skin->SlideBColorIndex;
  BuildLayers();
}

void TfrmMain::SetOpacity(int Value) {
  if (!Options) return;
  // The option stores the complement, so an opacity of 40 is saved as a transparency of 60. The
  // window's alpha scales the percentage to 0 to 255: 40 gives 102 and 100 gives 255.
  Options->Transparency = 100 - Value;
  SetMasterAlpha(int(RoundHalfEven(static_cast<long double>(Value) * 2.55L)));
  BuildLayers();
}

// The inverse of what SetOpacity stores; without options the tool counts as fully opaque.
int TfrmMain::GetOpacity() const { return Options ? 100 - Options->Transparency : 100; }

// The shared main window's menu: the common tree (units, skins, options, sticky angles, exit,
// show), its handlers and the option commands that the keyboard, the mouse and automation call as
// well; and the wiring of the window's events.
#include <memory>

#include "framework/dialogs/AboutThisSkin.h"
#include "framework/dialogs/CustomUnits.h"
#include "framework/dialogs/HelpWindow.h"
#include "framework/dialogs/Splash.h"
#include "framework/dialogs/Transparency.h"
#include "framework/mainwindow/ToolMainForm.h"
#include "framework/mainwindow/ToolMainMath.h"
#include "framework/mainwindow/ToolMenus.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/Measurements.h"
#include "framework/model/SkinList.h"
#include "framework/model/WebLink.h"
#include "platform/gui/Application.h"

using ToolMath::RoundHalfEven;

namespace {
// The Skins menu as designed: Skin Quality, a separator, Base Skin, a separator, About This Skin
// and Get More Skins; the skin items go between Base Skin and the second separator.
constexpr int kDesignedSkinItems = 6;
constexpr int kFirstSkinItem = 3;
constexpr int kItemsAfterSkins = 3;

TMenuItem *AddItem(TMenuItem &parent, const char *name, const QString &caption) {
  TMenuItem *item = parent.Add(caption);
  item->Name = QLatin1String(name);
  return item;
}

// Shows the hourglass on the tool while `body` runs, then the cursor it had.
template <class F>
void WithHourGlass(TToolMainForm &f, F body) {
  const TCursor before = f.SrcCursor;
  f.SetSrcCursor(crHourGlass);
  // The destructor puts the cursor back when body throws as well, which SelectSkin relies on: its
  // lambda rethrows when the layers cannot be built.
  struct Restore {
    TToolMainForm &f;
    TCursor c;
    ~Restore() { f.SetSrcCursor(c); }
  } restore{f, before};
  body();
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// The tree and the wiring

void TToolMainForm::BuildCommonMenu() {
  // The commands behind the items are attached by WireHandlers.
  TMenuItem &root = PopupMenu1.Items();
  // Must run before WireHandlers, which uses the item pointers set here without testing them. The
  // Units submenu stays empty until BuildUnitsMenu fills it, and the skin items are added by
  // BuildSkinsMenu.
  PopupMenu1.Name = QStringLiteral("PopupMenu1");
  mnuUnits = AddItem(root, "mnuUnits", "Units");
  mnuSkins = AddItem(root, "mnuSkins", "Skins");
  mnuQuality = AddItem(*mnuSkins, "mnuQuality", "Skin Quality");
  mnuLow = AddItem(*mnuQuality, "mnuLow", "Low");
  mnuHigh = AddItem(*mnuQuality, "mnuHigh", "High");
  for (TMenuItem *i : {mnuLow, mnuHigh}) {
    // ChooseQuality checks the chosen item and never unchecks the other one, so Low and High
    // depend on being radio items of one group.
    i->SetRadioItem(true);
    i->SetGroupIndex(4);
  }
  AddItem(*mnuSkins, "mnuSeparator4", "-");
  mnuDefaultSkin = AddItem(*mnuSkins, "mnuDefaultSkin", "Base Skin");
  mnuDefaultSkin->SetRadioItem(true);
  // The tag of a skin item is its index in the skin list, which ChooseSkin hands to SelectSkin.
  // Base Skin is index 0.
  mnuDefaultSkin->Tag = 0;
  mnuDefaultSkin->SetChecked(true);
  AddItem(*mnuSkins, "mnuSeparator3", "-");
  mnuAboutThisSkin = AddItem(*mnuSkins, "mnuAboutThisSkin", "About This Skin");
  MoreSkins1 = AddItem(*mnuSkins, "MoreSkins1", "Get More Skins");
  mnuOptions = AddItem(root, "mnuOptions", "Options");
  mnuStayOnTop = AddItem(*mnuOptions, "mnuStayOnTop", "Stay On Top");
  mnuShowTooltips = AddItem(*mnuOptions, "mnuShowTooltips", "Show Tooltips");
  mnuRunatStartUp = AddItem(*mnuOptions, "mnuRunatStartUp", "Run at StartUp");
  mnuHideSplash = AddItem(*mnuOptions, "mnuHideSplash", "Hide Splash Screen");
  AddItem(*mnuOptions, "mnuSeparator", "-");
  mnuTransparency = AddItem(*mnuOptions, "mnuTransparency", "Transparency");
  mnuMagnifier = AddItem(*mnuOptions, "mnuMagnifier", "Magnifier");
  mnuCenterOnScreen = AddItem(*mnuOptions, "mnuCenterOnScreen", "Center On Screen");
  AddItem(*mnuOptions, "mnuSeparator2", "-");
  mnuHelp = AddItem(*mnuOptions, "mnuHelp", "Help");
  mnuWebLink = AddItem(*mnuOptions, "mnuWebLink", "Visit Website");
  mnuWebLink->SetImageIndex(0);
  AddItem(root, "mnuSeparator5", "-");
  mnuStickyAngle = AddItem(root, "mnuStickyAngle", "Sticky Angles");
  AddItem(root, "mnuSeparator1", "-");
  mnuExit = AddItem(root, "mnuExit", "Exit");
  mnuOpen = AddItem(root, "mnuOpen", identity_.OpenCaption);
  mnuOpen->SetDefault(true);
  mnuOpen->SetVisible(false);
}

// Puts a new item directly below `after` in the same submenu: behind position 2 it lands at 3. The
// parent takes over the item, and the returned pointer is for attaching a handler or setting a
// check mark. A null `after`, or one without a parent, gives nullptr and inserts nothing, so
// callers have to test the result.
TMenuItem *TToolMainForm::InsertMenuItemAfter(TMenuItem *after, const char *name,
                                              const QString &caption) {
  TMenuItem *parent = after ? after->Parent() : nullptr;
  if (!parent) return nullptr;
  auto item = std::make_unique<TMenuItem>(caption);
  item->Name = QLatin1String(name);
  return parent->Insert(parent->IndexOf(after) + 1, std::move(item));
}

// Needs the tree from BuildCommonMenu. The handlers capture `this`, so they may not be called once
// the form is gone. Unit items are missing from the list because BuildUnitsMenu attaches their
// handler each time it makes them.
void TToolMainForm::WireHandlers() {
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

  OnMenuClick(mnuLow, &TToolMainForm::mnuLowClick);
  OnMenuClick(mnuHigh, &TToolMainForm::mnuHighClick);
  // Base Skin takes the same path as the listed skins, with its tag 0 as the index.
  OnMenuClick(mnuDefaultSkin, &TToolMainForm::ChooseSkin);
  OnMenuClick(mnuAboutThisSkin, &TToolMainForm::mnuAboutThisSkinClick);
  OnMenuClick(MoreSkins1, &TToolMainForm::MoreSkins1Click);
  OnMenuClick(mnuStayOnTop, &TToolMainForm::mnuStayOnTopClick);
  OnMenuClick(mnuShowTooltips, &TToolMainForm::mnuShowTooltipsClick);
  OnMenuClick(mnuRunatStartUp, &TToolMainForm::mnuRunatStartUpClick);
  OnMenuClick(mnuHideSplash, &TToolMainForm::mnuHideSplashClick);
  OnMenuClick(mnuTransparency, &TToolMainForm::mnuTransparencyClick);
  OnMenuClick(mnuMagnifier, &TToolMainForm::mnuMagnifierClick);
  OnMenuClick(mnuCenterOnScreen, &TToolMainForm::mnuCenterOnScreenClick);
  OnMenuClick(mnuHelp, &TToolMainForm::mnuHelpClick);
  OnMenuClick(mnuWebLink, &TToolMainForm::mnuWebLinkClick);
  OnMenuClick(mnuStickyAngle, &TToolMainForm::mnuStickyAngleClick);
  OnMenuClick(mnuExit, &TToolMainForm::mnuExitClick);
  OnMenuClick(mnuOpen, &TToolMainForm::mnuOpenClick);
  // The starting marks are set on the items themselves, not through the click handlers, so no
  // option is changed or saved by the wiring.
  mnuStayOnTop->SetChecked(true);
  mnuShowTooltips->SetChecked(true);
  mnuHigh->SetChecked(true);

  // The dialogs are reached through replaceable function objects, and the commands that call them
  // test for an empty one first and then do nothing.
  OpenCustomUnitsDialog = [] { TfrmCustomUnits::ShowCustomUnits(); };
  OpenTransparencyDialog = [] { TfrmTransparency::mnuTransparencyClick(); };
  OpenAboutThisSkinDialog = [] { TfrmAboutThisSkin::mnuAboutThisSkinClick(); };
  OpenHelpWindow = [] { TAboutBox::ShowHelp(); };
}

// ---------------------------------------------------------------------------------------------
// Units

TMenuItem *TToolMainForm::ZeroItem() const {
  // The item is searched by its tag instead of being kept in a field, because every rebuild of the
  // Units menu replaces it. The result is null before the first build and for a tool whose
  // identity has no zero caption.
  if (!mnuUnits) return nullptr;
  for (int i = 0; i < mnuUnits->Count(); ++i)
    if (mnuUnits->Items(i)->Tag == -2) return mnuUnits->Items(i);
  return nullptr;
}

void TToolMainForm::BuildUnitsMenu() {
  if (!mnuUnits || !Units) return;
  // The zero offset lives in a field of the tool; the zero item's check mark survives a rebuild
  // so that the two agree.
  const TMenuItem *oldZero = ZeroItem();
  // Read before Clear() takes the old items away, since oldZero must not be used after that. On
  // the first build there is no old item and the mark starts off.
  const bool zeroSet = oldZero && oldZero->Checked();
  mnuUnits->Clear();
  auto choose = [this](TMenuItem *s) { ChooseUnit(s); };
  TMenuItem *cal = mnuUnits->Add(QStringLiteral("Calibrate Units"), choose);
  // Tags tell ChooseUnit what was picked: -1 opens the calibration dialog, -2 is the zero item,
  // and 0 upwards is the unit's index in Units. New special items need another negative tag, or
  // they would be taken for a unit.
  cal->Tag = -1;
  if (!identity_.ZeroItemCaption.isEmpty()) {
    TMenuItem *zero = mnuUnits->Add(identity_.ZeroItemCaption, choose);
    zero->Tag = -2;
    zero->SetChecked(zeroSet);
  }
  mnuUnits->Add(QStringLiteral("-"));
  for (int i = 0; i < Units->Count; ++i) {
    TMenuItem *item = mnuUnits->Add(Units->GetUnitName(i), choose);
    item->Tag = i;
    item->SetRadioItem(true);
    // The mark comes from Units->Selected, so a rebuild after the unit list changed shows the
    // current choice without help from the caller.
    item->SetChecked(i == Units->Selected);
  }
}

// One handler serves all items of the Units menu and branches on the tag given in BuildUnitsMenu.
// The two special items come first, so a negative tag of theirs never reaches SetSelectedUnit.
void TToolMainForm::ChooseUnit(TMenuItem *Sender) {
  if (!Sender) return;
  if (Sender->Tag == -1) {
    ShowCustomUnits();
  } else if (Sender->Tag == -2) {
    ZeroItemClick(Sender);
  } else if (Units) {
    WithHourGlass(*this, [&] {
      Sender->SetChecked(true);
      // The unit is selected before UnitChosen() runs, so the tool's reaction already finds the
      // new one in Units.
      Units->SetSelectedUnit(Sender->Tag);
      UnitChosen();
    });
  }
}

void TToolMainForm::ShowCustomUnits() {
  if (OpenCustomUnitsDialog) OpenCustomUnitsDialog();
}

// ---------------------------------------------------------------------------------------------
// Skins

void TToolMainForm::BuildSkinsMenu(TSkinList *List) {
  if (!mnuSkins || !List) return;
  // The callback is the handler Base Skin has too. The three numbers describe the layout made in
  // BuildCommonMenu and must change together with it.
  ToolMenus::BuildSkinItems(mnuSkins, mnuDefaultSkin, *List, kDesignedSkinItems, kFirstSkinItem,
                            kItemsAfterSkins, [this](TMenuItem *s) { ChooseSkin(s); });
}

void TToolMainForm::ChooseSkin(TMenuItem *Sender) {
  if (!Sender) return;
  // The mark is set before it is known whether the skin can be shown; SelectSkin moves it back to
  // the shown skin when it fails.
  Sender->SetChecked(true);
  SelectSkin(Sender->Tag);
}

// Runs in a fixed order: select in the list, rebuild the layers, then save the path. The result is
// false when the list refuses the index, and an exception leaves when the layers cannot be built;
// in both cases the path in the options is not touched. Without a skin list there is nothing to
// select and the result is true.
bool TToolMainForm::SelectSkin(int32_t index) {
  if (!Skins) return true;
  bool shown = true;
  WithHourGlass(*this, [&] {
    // A skin that cannot be shown changes nothing: not the skin, its layers or the options.
    shown = Skins->Select(index);
    // This leaves just the lambda; the menu mark is put right below, after the cursor has been
    // restored.
    if (!shown) return;
    try {
      BuildLayersForNewSkin();
    } catch (...) {
      // BuildLayersForNewSkin has called Skins->Restore() before the exception gets here, so the
      // index read for the mark is the one after that.
      CheckShownSkinItem();  // the menu had checked the chosen item
      throw;
    }
    // Only a skin the tool is drawn from is the choice the next start reads.
    if (Options && Skins->Index >= 0 && Skins->Index < Skins->Paths.count()) {
      Options->skinPath = Skins->Paths[Skins->Index];
      Options->Save();
    }
  });
  if (!shown) CheckShownSkinItem();  // the menu had checked the chosen item
  return shown;
}

void TToolMainForm::CheckShownSkinItem() {
  if (!mnuSkins || !Skins) return;
  // Base Skin sits at position 2, in front of the range the loop walks, and therefore needs its
  // own test.
  if (Skins->Index == 0 && mnuDefaultSkin) mnuDefaultSkin->SetChecked(true);
  // With two skin items added the menu holds 8 entries, and the loop visits 3 and 4. Stopping
  // before the last three keeps it off the separator and the two commands, whose tags are no skin
  // indices.
  for (int i = kFirstSkinItem; i < mnuSkins->Count() - kItemsAfterSkins; ++i)
    if (TMenuItem *item = mnuSkins->Items(i); item->Tag == Skins->Index) item->SetChecked(true);
}

void TToolMainForm::PopupMenu1Popup(TPopupMenu *) {
  if (Skins && Options && Skins->SkinsChanged()) {
    // Taken as a string of its own, because the skin object it comes from belongs to the list that
    // is replaced on the next line.
    const QString shown = CurrentSkin() ? CurrentSkin()->IniPath : QString();
    SetSkinList(NewSkinList());  // the new list is read before the old one goes
    BuildSkinsMenu(Skins);
    // The new list reads the selected skin anew and gives way to the default skin when it is
    // gone or can no longer be shown: the picture and the menu follow it.
    if (CurrentSkin() && CurrentSkin()->IniPath != shown) {
      CheckShownSkinItem();
      BuildLayers();
    }
  }
  // Done at every opening of the menu that finds a skin and options, whether or not the list was
  // read again.
  if (CurrentSkin() && Options) SyncSkinColors();
}

namespace {
// A Skin Quality item chosen: checked, saved, and the layers built again with it.
void ChooseQuality(TToolMainForm &form, TMenuItem *Sender, bool high) {
  if (Sender) Sender->SetChecked(true);
  if (!form.Options) return;
  // Has to be set before BuildLayers(), because PrepareLayer reads it to decide whether the new
  // layers get the draft resampler.
  form.Options->Quality = high;
  form.Options->Save();
  form.BuildLayers();
}
}  // namespace

void TToolMainForm::mnuLowClick(TMenuItem *Sender) { ChooseQuality(*this, Sender, false); }

void TToolMainForm::mnuHighClick(TMenuItem *Sender) { ChooseQuality(*this, Sender, true); }

void TToolMainForm::mnuAboutThisSkinClick(TMenuItem *) {
  if (OpenAboutThisSkinDialog) OpenAboutThisSkinDialog();
}

void TToolMainForm::MoreSkins1Click(TMenuItem *) { OpenWebLink(QStringLiteral("getskins")); }

// ---------------------------------------------------------------------------------------------
// Options

void TToolMainForm::ApplyStayOnTop() {
  // The menu item's check mark decides here, not the option, so SetStayOnTop must update the mark
  // first. Before the menu exists the tool counts as staying on top.
  Layered.SetStayOnTop(mnuStayOnTop ? mnuStayOnTop->Checked() : true);
  // The splash stays above the tool while it is up.
  if (SplashVisible()) RaiseSplash();
}

void TToolMainForm::SetStayOnTop(bool Value) {
  if (!Options) return;
  // SetCheck is given the item, the option field and the options together, so that the mark and
  // the stored value do not part. Setting either alone would make the next click toggle from a
  // stale state.
  ToolMenus::SetCheck(mnuStayOnTop, Value, Options->StayOnTop, Options);
  ApplyStayOnTop();
  NeedsRender = true;
}

void TToolMainForm::SetStickyAngle(bool Value) {
  // The option takes effect through ComputeShownAngles, which reads it at each render while a drag
  // is going on; the stored angles are not changed.
  if (Options) ToolMenus::SetCheck(mnuStickyAngle, Value, Options->StickyAngle, Options);
}

void TToolMainForm::mnuStayOnTopClick(TMenuItem *) { SetStayOnTop(!mnuStayOnTop->Checked()); }

// Also called by FormKeyDown for the S key, so key and menu toggle from the same check mark.
void TToolMainForm::mnuStickyAngleClick(TMenuItem *) { SetStickyAngle(!mnuStickyAngle->Checked()); }

void TToolMainForm::mnuShowTooltipsClick(TMenuItem *) {
  if (Options) ToolMenus::ToggleCheck(mnuShowTooltips, Options->Tooltips, Options);
}

void TToolMainForm::mnuRunatStartUpClick(TMenuItem *) {
  if (!Options) return;
  // The new state that ToggleCheck returns is passed on, so the startup entry follows the option
  // just changed instead of being read back.
  const bool on = ToolMenus::ToggleCheck(mnuRunatStartUp, Options->RunAtStart, Options);
  ToolMenus::WriteRunAtStartup(identity_.RunValue, Application->ExeName(), on);
}

void TToolMainForm::mnuHideSplashClick(TMenuItem *) {
  if (Options) ToolMenus::ToggleCheck(mnuHideSplash, Options->HideSplash, Options);
}

void TToolMainForm::mnuTransparencyClick(TMenuItem *) {
  if (OpenTransparencyDialog) OpenTransparencyDialog();
}

void TToolMainForm::mnuMagnifierClick(TMenuItem *) {
  // The download is offered just when StartMagnifier reports that it could not start one.
  if (!ToolMenus::StartMagnifier()) OfferMagnifierDownload();
}

void TToolMainForm::OfferMagnifierDownload() { ToolMenus::OfferMagnifierDownload(); }

void TToolMainForm::mnuCenterOnScreenClick(TMenuItem *) { CenterOnScreen(); }

void TToolMainForm::ShowHelp() {
  if (OpenHelpWindow) OpenHelpWindow();
}

void TToolMainForm::VisitWebsite() { OpenWebLink(QString()); }

void TToolMainForm::mnuHelpClick(TMenuItem *) { ShowHelp(); }

void TToolMainForm::mnuWebLinkClick(TMenuItem *) { VisitWebsite(); }

// ---------------------------------------------------------------------------------------------
// Opacity

void TToolMainForm::SetOpacity(int Value) {
  if (!Options) return;
  // Callers give opacity while the options keep its complement: Value 80 stores Transparency 20
  // and sets the alpha to 204, the same as MasterAlphaFor gives for a tool in front.
  Options->Transparency = 100 - Value;
  SetMasterAlpha(int(RoundHalfEven(static_cast<long double>(Value) * 2.55L)));
  BuildLayers();
}

// Inverse of what SetOpacity stores, so 20 reads back as 80. Without options the tool reports
// itself fully opaque.
int TToolMainForm::GetOpacity() const { return Options ? 100 - Options->Transparency : 100; }

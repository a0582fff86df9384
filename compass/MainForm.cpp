// The compass's main window: its menu items, its part of the creation, its controls, the reading
// and the re-fit of the opening to a shown circumference or area.
#include "compass/MainForm.h"

#include "framework/beam/BeamControls.h"
#include "framework/model/CaliperOptions.h"
#include "framework/model/CaliperSkin.h"
#include "framework/model/Measurements.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The 18 controls in skin order (the order of every pass): the beam's rows, then the measure
// types.
constexpr auto kControls = JoinArrays(
    std::array{BeamControls::Close, BeamControls::ColorBase, BeamControls::Menu},
    BeamControls::Steps,
    std::array<TControlInfo, 3>{{
        {"Radius", paRelease, 0, 0, true, "Radius Measured - click to change"},
        {"Circumference", paRelease, 0, 0, true, "Circumference Measured - click to change"},
        {"Area", paRelease, 0, 0, true, "Area Measured - click to change"},
    }});
static_assert(MatchesSkinControls(kControls, kCompassControls),
              "the control table lists the skin's controls in skin order");

TMenuItem *NewMeasureTypeItem(TMenuItem *item, int tag) {
  item->SetRadioItem(true);
  item->SetGroupIndex(9);
  item->Tag = tag;
  return item;
}

}  // namespace

TfrmMain::TfrmMain() : TBeamToolForm(TProgramKind::Compass) {
  // The compass's items in the common menu tree: the Shape submenu after Skins; the locks after
  // Sticky Angles, then the measure types before the separator above Exit.
  mnuShape = InsertMenuItemAfter(mnuSkins, "mnuShape", "Shape");
  TMenuItem *sep = InsertMenuItemAfter(mnuLockMeasurement, "mnuSeparator9", "-");
  mnuRadius = NewMeasureTypeItem(InsertMenuItemAfter(sep, "mnuRadius", "Radius"), 0);
  mnuCircumference =
      NewMeasureTypeItem(InsertMenuItemAfter(mnuRadius, "mnuCircumference", "Circumference"), 1);
  mnuArea = NewMeasureTypeItem(InsertMenuItemAfter(mnuCircumference, "mnuArea", "Area"), 2);
  for (TMenuItem *item : {mnuRadius, mnuCircumference, mnuArea})
    OnMenuClick(item, &TfrmMain::mnuMeasureTypeClick);
}

std::span<const TControlInfo> TfrmMain::ControlTable() const { return kControls; }

void TfrmMain::ApplyToolChecks() {
  TBeamToolForm::ApplyToolChecks();
  BuildShapeMenu();
}

// ---------------------------------------------------------------------------------------------
// Reading

Compass::TFigure TfrmMain::CurrentFigure() const {
  if (!Options) return {};
  return {Options->Shape, Options->Scribe};
}

Compass::TUnit TfrmMain::SelectedUnit() const {
  Compass::TUnit u;
  if (!Units) {
    u.Usable = false;
    return u;
  }
  const int i = Units->Selected;
  u.PixelNum = Units->GetPixelNum(i);
  u.UnitNum = Units->GetUnitNum(i);
  u.Decimals = Units->GetDecimals(i);
  u.Usable = Units->IsUsable(i);
  return u;
}

QString TfrmMain::FormatMeasurement() const {
  if (!Options) return QString();
  return Compass::FormatReading(Measurement, SelectedUnit(), ExternalZoom, CurrentFigure(),
                                Options->MeasureType);
}

float TfrmMain::DrawnRadius() const { return Compass::DrawnRadius(Measurement, CurrentFigure()); }

// ---------------------------------------------------------------------------------------------
// The readout's inverses

int32_t TfrmMain::UnitsToPixels(long double Value) const {
  return Compass::UnitsToPixels(double(Value), SelectedUnit(), ExternalZoom);
}

void TfrmMain::ApplyInput(const Compass::TOpening &opening) {
  if (opening) Measurement = *opening;
  Typing = false;
  NeedsRender = true;
}

void TfrmMain::ApplyCircumferenceInput(int Op, long double Value) {
  const Compass::TUnit u = SelectedUnit();
  ApplyInput(u.Usable ? Compass::CircumferenceInput(Op, Value, Measurement, u, ExternalZoom,
                                                    CurrentFigure())
                      : std::nullopt);
}

void TfrmMain::ApplyAreaInput(int Op, long double Value) {
  const Compass::TUnit u = SelectedUnit();
  ApplyInput(u.Usable ? Compass::AreaInput(Op, Value, Measurement, u, ExternalZoom, CurrentFigure())
                      : std::nullopt);
}

void TfrmMain::Refit(const QString &shownBefore) {
  // The shown circumference or area stays and the opening follows the new figure; the radius
  // keeps the opening. A readout that is not a number (a unit that cannot convert) has nothing to
  // keep.
  long double shown = 0;
  if (!TryStrToFloat(shownBefore, shown)) return;
  if (Options->MeasureType == Compass::mtCircumference) ApplyCircumferenceInput(0, shown);
  if (Options->MeasureType == Compass::mtArea) ApplyAreaInput(0, shown);
}

void TfrmMain::SetShape(int32_t n) {
  if (!Options) return;
  const QString shown = FormatMeasurement();  // still for the old figure
  // Radio items uncheck their siblings only: the submenus' items are unchecked one level down.
  for (int i = 0; i < mnuShape->Count(); ++i) {
    TMenuItem *item = mnuShape->Items(i);
    if (item->RadioItem() && item->GroupIndex() == 7) item->SetChecked(false);
    for (int j = 0; j < item->Count(); ++j)
      if (item->Items(j)->RadioItem() && item->Items(j)->GroupIndex() == 7)
        item->Items(j)->SetChecked(false);
  }
  Options->Shape = TCaliperOptions::SoundShape(n);
  Options->Save();
  Refit(shown);
  NeedsRender = true;
}

void TfrmMain::SetInscribe(bool Value) {
  if (!Options) return;
  const QString shown = FormatMeasurement();
  Options->Scribe = Value ? 1 : 0;
  Options->Save();
  Refit(shown);
  NeedsRender = true;
}

bool TfrmMain::ColumnEnter(int Op, const QString &Number) {
  const int32_t type = Options ? Options->MeasureType : Compass::mtRadius;
  if (type == Compass::mtRadius) return false;
  const long double v = StrToFloat(Number);
  if (type == Compass::mtCircumference)
    ApplyCircumferenceInput(Op, v);
  else
    ApplyAreaInput(Op, v);
  return true;
}

void TfrmMain::SyncSkinColors() { CurrentSkin()->BaseColorIndex = Options->SelectedBaseColor; }

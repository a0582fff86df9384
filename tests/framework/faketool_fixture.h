#pragma once
// A minimal tool on the shared main-window base, for the tests of the base itself: one base layer
// (the skin's base image, its vertex at the skin's base centre), one axis, a readout, and two
// controls of the skin, Close and a step control that rotates the axis. What the base hands to the
// tool's hooks is recorded, so that a test sees the base's steps and their order.
//
// The program folder is the shared test folder of the chosen program (support/progfolder): its
// skin has Close at (48, 0) and the step control at (60, 0), both 10 x 10, relative to the base.
#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>
#include <vector>

#include "framework/gfx/BmpRegionUtils.h"
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/mainwindow/LayerBudget.h"
#include "framework/mainwindow/ToolMainForm.h"
#include "framework/mainwindow/ToolMainMath.h"
#include "framework/model/CaliperSkin.h"
#include "framework/model/RectPlus.h"
#include "framework/model/SkinList.h"
#include "platform/gfx/Layers.h"
#include "platform/gui/Application.h"
#include "platform/os/Clipboard.h"
#include "platform/os/Shell.h"
#include "platform/rtl/IniFiles.h"
#include "support/TestEnv.h"
#include "support/ToolWindowTest.h"
#include "support/progfolder_fixture.h"

class TFakeTool : public TToolMainForm {
 public:
  explicit TFakeTool(TProgramKind kind = TProgramKind::Protractor) : TToolMainForm(kind) {
    const QStringList names = TCaliperSkin::ControlNames(kind);
    const QString step = kind == TProgramKind::Protractor ? "FlipB" : "Flip";
    for (const QString &name : names) {
      TControlInfo info{{}, paRelease, 0, 0, false, nullptr};
      if (name == "Close") info = {{}, paClose, 0, 0, false, nullptr};
      if (name == step) info = {{}, paRotate, 1, 0, true, "Rotate (test)"};
      table.push_back(info);
    }
    StepControl = int(names.indexOf(step));
  }

  // ---- the tool's state: one axis (read from and written to the protractor's keys of arm A)
  float Angle = 0, ShownAngle = 0, Length = 100;
  int StepControl = 0;  // the step control's index in skin order

  // ---- what the tests set
  std::vector<TControlInfo> table;
  bool covered = false;        // a part lies above every control
  int notOffered = -1;         // a control that takes no part in the passes
  bool extendRides = true;

  // ---- what the base did
  QStringList calls;  // the hooks in the order the base called them (not the frequent ones)
  int places = 0;     // PlaceLayers, once per full redraw
  std::vector<int> released;
  std::vector<uint16_t> letters;

  static constexpr int kBase = 0;  // the one part

  void CenterOnScreen() override {
    calls << "CenterOnScreen";
    Angle = 0;
    OriginX = 500;
    OriginY = 400;
    NeedsRender = true;
  }
  void SrcDblClick() override { calls << "SrcDblClick"; }
  void UpdateCursor(TShiftState, int X, int Y, bool Pressed) override {
    if (DragPart != Identity().ControlDragPart && Hit(BaseLayer, X, Y)) SetSrcCursor(Pressed ? 2 : 1);
  }

 protected:
  void ApplyToolChecks() override { calls << "ApplyToolChecks"; }
  void ReadToolState() override {
    calls << "ReadToolState";
    Angle = Options->AngleA;
    Length = Options->MeasurementA;
  }
  void StoreToolState() override {
    Options->AngleA = Angle;
    Options->MeasurementA = Length;
  }
  void ForgetToolLayers() override { calls << "ForgetToolLayers"; }
  void CountToolLayers(TLayerBudget &budget, const TCaliperSkin &skin) const override {
    budget.AddCut(skin.BaseRect);
  }
  void BuildToolLayers(TCaliperSkin &skin, const TBitmap32 &part, const TBitmap32 &control) override {
    calls << "BuildToolLayers";
    BaseLayer = NewLayer(false);
    CutControlImage(skin.BaseRect, part, *BaseLayer->Bitmap(), skin.GetBleedColor());
    BaseLayer->SetPivot(TFloatPoint{float(skin.BaseCenter.X - skin.BaseRect.Left),
                                    float(skin.BaseCenter.Y - skin.BaseRect.Top)});
    CreateButtonGroup(control, [](const TRectPlus &) { return true; }, false);
    CreateReadoutLayer(skin, false);
  }
  void ReadingStep() override {
    ShownValue = ShownAngle;
    if (!Typing) ShownText = QString::number(ShownAngle);
  }
  void PlaceLayers() override {
    ++places;
    TCaliperSkin *skin = CurrentSkin();
    SetLayerPosition(BaseLayer, TFloatPoint{float(OriginX), float(OriginY)});
    for (size_t c = 0; c < ButtonLayers.size(); ++c) {
      TRectPlus *control = Control(int(c));
      if (!control || !ButtonLayers[c].Normal) continue;
      const TRect r = control->GetRect(0);
      const TFloatPoint p{float(r.Left - skin->BaseRect.Left + OriginX),
                          float(r.Top - skin->BaseRect.Top + OriginY)};
      for (TRotLayer *l : {ButtonLayers[c].Normal, ButtonLayers[c].Down, ButtonLayers[c].Over})
        SetLayerPosition(l, p);
    }
    if (TextLayer) {
      const TRect r = skin->SizeRect->GetRect(0);
      SetLayerPosition(TextLayer, TFloatPoint{float(r.Left + OriginX), float(r.Top + OriginY)});
      DrawReadoutText();
    }
  }
  int AxisCount() const override { return 1; }
  TToolAxis Axis(int) override { return {Angle, ShownAngle, Length}; }
  // Sticky angles in steps of 10 degrees.
  float SnapAngle(float angle) const override { return 10 * std::nearbyint(angle / 10); }
  std::span<const TControlInfo> ControlTable() const override { return table; }
  bool ControlCovered(int, int, int) const override { return covered; }
  bool ControlOffered(int c) const override { return c != notOffered; }
  void ControlReleased(int c) override { released.push_back(c); }
  int PartAt(int X, int Y, int none) const override { return Hit(BaseLayer, X, Y) ? kBase : none; }
  // Dragging the base turns the axis towards the pointer, seen from the vertex.
  void DragTo(TShiftState, int X, int Y) override {
    if (DragPart != kBase) return;
    Angle = ToolMath::F32(ToolMath::Deg(AngleOf(float(X), float(Y))));
    NeedsRender = true;
  }
  std::span<const TRepeatKind> RepeatKinds() const override { return kRepeat; }
  bool ExtendControlRides(int, int32_t) const override { return extendRides; }
  int KeyAxis(TShiftState) const override { return 0; }
  void LetterKey(uint16_t Key, TShiftState) override { letters.push_back(Key); }
  void ApplyEnter(const ToolKeys::TEnterForm &f) override {
    const float v = ToolKeys::CheckedF32(StrToFloat(f.Rest));  // raises before anything changes
    calls << QStringLiteral("ApplyEnter %1%2").arg(f.Op.isNull() ? QString() : QString(f.Op)).arg(v);
    Angle = f.Op == '+' ? Angle + v : f.Op == '-' ? Angle - v : v;
  }
  void PasteValue(const QString &Text) override {
    Angle = ToolKeys::CheckedF32(StrToFloat(Text));
    Typing = false;
    NeedsRender = true;
  }
  void UnitChosen() override {
    calls << "UnitChosen";
    NeedsRender = true;
  }
  void ZeroItemClick(TMenuItem *Sender) override {
    calls << "ZeroItemClick";
    Sender->SetChecked(!Sender->Checked());
  }
  void SyncSkinColors() override { calls << "SyncSkinColors"; }

 private:
  static constexpr TRepeatKind kRepeat[] = {{10, TStepKind::Move, 0},
                                            {11, TStepKind::Slide, 0},
                                            {12, TStepKind::Extend, 0},
                                            {13, TStepKind::Rotate, 0}};
};

inline QString FakeToolFolder() { return ProgFolder::MakeFor(TProgramKind::Protractor); }

class FakeTool : public TToolWindowTest<TFakeTool, FakeToolFolder> {
 protected:
  // The window created, with its options file holding `ini` ("Key=Value" lines), drawn once;
  // the tool's origin at (400, 300) unless `ini` says otherwise.
  TFakeTool &Start(const QString &ini = QString()) { return StartAs(TProgramKind::Protractor, ini); }
  // The same for a tool of another program, on a program folder of that program.
  TFakeTool &StartAs(TProgramKind kind, const QString &ini = QString()) {
    if (kind != folderKind) folder = ProgFolder::MakeFor(kind);
    folderKind = kind;
    optionsFile = ProgramIdentity(kind).OptionsFile;
    TestEnv::writeFile(folder + optionsFile,
                       ("[Options]\nFirstTime=0\nX=400\nY=300\n" + ini).toUtf8());
    NewWindow(kind);
    form->CtrlDown = [this] { return input->modifiers.Contains(ssCtrl); };
    form->OnCloseQuery = [this](TForm *, bool &CanClose) {
      closes << (form->CloseExits ? "exit" : "hide");
      CanClose = !form->CloseExits;  // an exit is recorded; the window stays
    };
    form->FormCreate();
    Draw();
    return *form;
  }
  QString Ini(const QString &key) {
    TMemIniFile ini(folder + optionsFile);
    return ini.ReadString("Options", key, "<missing>");
  }
  TFakeTrayBackend &Icon() { return *tray->Last(); }
  TRecordingPresenter &Presenter() { return *presenters.Last(); }
  // The vertex on the window.
  QPoint Vertex() const {
    return QPoint(int(form->OriginX + form->PivotX()), int(form->OriginY + form->PivotY()));
  }
  QString optionsFile;
  TProgramKind folderKind = TProgramKind::Protractor;  // the program of `folder`
  QStringList closes;
};

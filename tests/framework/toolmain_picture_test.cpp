// The shared main-window base's redraw against a minimal fake tool: the faded picture, the
// redraw skeleton (sticky angles, lengths, the state copy, the re-centring, the update event)
// and the layer rebuild.
#include <QDir>

#include "framework/faketool_fixture.h"

namespace {

// The picture the window was given, against the composed buffer faded now by the same alpha:
// the number of pixels of the shown part that differ. (The buffer holds the tool's part of the
// window, from its origin on.)
int StaleFadedPixels(TFakeTool &form, const TRecordingPresenter::Shown &shown) {
  const TBitmap32 &buffer = form.Src->Buffer;
  const TPoint o = buffer.Origin;
  TBitmap32 expected;
  const QRect b = shown.bounds;
  ApplyOpacity(buffer, expected, form.MasterAlpha,
               TRect{b.left() - o.X, b.top() - o.Y, b.right() + 1 - o.X, b.bottom() + 1 - o.Y});
  int differ = 0;
  for (int y = b.top(); y <= b.bottom(); ++y)
    for (int x = b.left(); x <= b.right(); ++x)
      if (shown.pixels.pixel(x - b.left(), y - b.top()) != expected.Pixel(x - o.X, y - o.Y)) ++differ;
  return differ;
}

TEST_F(FakeTool, ARecomposedAreaIsFadedAgainWithTheAlphaUnchanged) {
  Start("Transparency=40\n");  // faded: every visible pixel depends on the fade
  EXPECT_EQ(form->MasterAlpha, 153);
  ASSERT_FALSE(Presenter().shown.empty());
  EXPECT_EQ(StaleFadedPixels(*form, Presenter().shown.back()), 0);
  // The tool moves by less than its width: the new place overlaps the old one, and the alpha stays,
  // so only what the repaint recomposed is faded again.
  for (int dx : {7, 13, -20}) {
    SCOPED_TRACE(dx);
    form->OriginX += dx;
    form->OriginY += 3;
    Draw();
    const TRecordingPresenter::Shown &last = Presenter().shown.back();
    EXPECT_EQ(last.bounds.left(), form->ToolBounds.Left);
    EXPECT_EQ(StaleFadedPixels(*form, last), 0);
  }
  // A control's look changes without a redraw: the refresh fades its area too.
  form->ButtonLayers[0].Over->SetVisible(true);
  form->ButtonVisualsChanged = true;
  bool done = true;
  form->AppIdle(done);
  EXPECT_EQ(StaleFadedPixels(*form, Presenter().shown.back()), 0);
}

// On a 4K desktop the paint buffer and its faded copy hold the tool's part of the window, not the
// desktop; a frame hands over only what was recomposed, and the whole tool when the alpha changed.
TEST_F(FakeTool, TheBuffersHoldTheToolAndAFrameHandsOverWhatChanged) {
  monitors->SetMonitors({TFakeMonitors::Make(0, 0, 3840, 2160, true)});
  Start("Transparency=40\n");
  const TRect held = form->Src->Buffer.PictureRect();
  const TRecordingPresenter::Shown first = Presenter().shown.back();
  EXPECT_EQ(first.changed, first.bounds);
  EXPECT_TRUE(QRect(held.Left, held.Top, int(held.Width()), int(held.Height())).contains(first.bounds));
  EXPECT_LT(held.Width() * held.Height(), 3840 * 2160 / 100) << "the paint buffer is not tool-sized";
  EXPECT_EQ(StaleFadedPixels(*form, first), 0);

  // A control's hover look: its area is handed over, faded, and nothing else.
  TRotLayer *over = form->ButtonLayers[size_t(form->StepControl)].Over;
  over->SetVisible(true);
  form->ButtonVisualsChanged = true;
  bool done = true;
  form->AppIdle(done);
  const TRecordingPresenter::Shown &hover = Presenter().shown.back();
  const TRect look = over->GetTransformedBounds();
  EXPECT_TRUE(hover.changed.contains(QRect(look.Left, look.Top, int(look.Width()), int(look.Height()))));
  EXPECT_LT(hover.changed.width() * hover.changed.height(), first.bounds.width() * first.bounds.height());
  EXPECT_EQ(StaleFadedPixels(*form, hover), 0);

  // Behind another window the alpha changes: the whole tool again.
  Presenter().foreground = false;
  form->AppIdle(done);
  EXPECT_EQ(Presenter().shown.back().changed, Presenter().shown.back().bounds);
  EXPECT_EQ(StaleFadedPixels(*form, Presenter().shown.back()), 0);
}

// A tool across the desktop's edge is shown up to the edge's pixel: its last column and row on
// the right and at the bottom, its first on the left and at the top.
TEST_F(FakeTool, AToolAcrossAnEdgeOfTheDesktopIsShownUpToTheEdgesPixels) {
  Start();
  const struct {
    const char *name;
    QPoint origin, corner;  // the tool's origin, and the desktop's corner pixel it covers
  } cases[] = {
      {"right and bottom", {1900, 1060}, {1919, 1079}},
      {"left and top", {-50, -20}, {0, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    form->OriginX = c.origin.x();
    form->OriginY = c.origin.y();
    Draw();
    const TRecordingPresenter::Shown &last = Presenter().shown.back();
    EXPECT_TRUE(last.bounds.contains(c.corner)) << last.bounds.right() << " " << last.bounds.bottom();
    EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(last.bounds));
    ASSERT_TRUE(last.bounds.contains(c.corner));
    // The base's red, in the window's picture as faded.
    const QRgb p = last.pixels.pixel(c.corner - last.bounds.topLeft());
    EXPECT_GT(qAlpha(p), 0);
    EXPECT_GT(qRed(p), 0);
    EXPECT_EQ(StaleFadedPixels(*form, last), 0);
  }
}

TEST_F(FakeTool, DraggedAnglesAreShownSnappedAndCtrlInvertsTheOption) {
  struct Case {
    const char *name;
    bool dragging, sticky, ctrl;
    float shown;
  } cases[] = {
      {"not dragging", false, true, false, 43},
      {"dragging, sticky", true, true, false, 40},
      {"dragging, sticky, Ctrl", true, true, true, 43},
      {"dragging, not sticky", true, false, false, 43},
      {"dragging, not sticky, Ctrl", true, false, true, 40},
  };
  Start();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    form->Angle = 43;
    form->Dragging = c.dragging;
    form->Options->StickyAngle = c.sticky;
    input->modifiers = c.ctrl ? TShiftState(ssCtrl) : TShiftState();
    Draw();
    EXPECT_EQ(form->ShownAngle, c.shown);
    EXPECT_EQ(form->Angle, 43);  // the stored angle stays
  }
}

TEST_F(FakeTool, RenderClampsLengthsCopiesTheStateAndRaisesTheEventLast) {
  Start();
  int updates = 0;
  form->OnUpdateEvent = [&] {
    ++updates;
    EXPECT_FALSE(form->NeedsRender);
    EXPECT_EQ(form->Options->X, form->OriginX);  // copied before the event
    // A client's handler may ask for another render: it does not nest, and what it changes is
    // drawn by the next one.
    const int places = form->places;
    form->Render();
    EXPECT_EQ(form->places, places);
    form->Angle = 77;
    form->NeedsRender = true;
  };
  for (auto [in, out] : {std::pair{0.6f, 0.0f}, {201.5f, 202.0f}, {9000.0f, 2403.0f}}) {
    form->Length = in;
    form->OriginX = 410;
    Draw();
    EXPECT_EQ(form->Length, out);
    EXPECT_EQ(form->Options->MeasurementA, out);
  }
  EXPECT_EQ(updates, 3);
  EXPECT_NE(Ini("X"), "410");  // copied for the next save, not saved
  EXPECT_TRUE(form->NeedsRender);
  bool done = true;
  form->OnUpdateEvent = nullptr;
  form->AppIdle(done);
  EXPECT_EQ(form->ShownText, "77");
}

TEST_F(FakeTool, AToolOffTheWindowIsRecentredWithoutAnEvent) {
  Start();
  int updates = 0;
  form->OnUpdateEvent = [&] { ++updates; };
  for (QPoint at : {QPoint(-5000, 300), QPoint(400, 5000), QPoint(3000, 300), QPoint(400, -900)}) {
    SCOPED_TRACE(at.x());
    form->calls.clear();
    form->OriginX = at.x();
    form->OriginY = at.y();
    Draw();
    EXPECT_EQ(form->calls, QStringList{"CenterOnScreen"});
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(form->NeedsRender);
  }
  bool done = true;
  form->AppIdle(done);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(form->OriginX, 500);
}

TEST_F(FakeTool, ARebuildKeepsTheVertexAndAnUnreadableImageKeepsTheLayers) {
  Start();
  const QPoint v = Vertex();
  // A skin installed meanwhile appears when the menu opens; choosing it rebuilds the layers.
  const QString other = ProgFolder::AddSkin(folder, "Shifted", 4, -3);
  form->PopupMenu1Popup(&form->PopupMenu1);
  form->SelectSkin(1);
  EXPECT_EQ(Ini("skinPath"), other);
  EXPECT_EQ(Vertex(), v);
  EXPECT_EQ(form->OriginX, 400 - 4);
  EXPECT_EQ(form->OriginY, 300 + 3);

  TRotLayer *base = form->BaseLayer;
  const int count = form->Src->Layers.Count();
  form->CurrentSkin()->IsPng = false;
  form->CurrentSkin()->ImagePath = folder + "default/broken.bmp";
  TestEnv::writeFile(form->CurrentSkin()->ImagePath, "BMnot really a bitmap");
  form->calls.clear();
  EXPECT_ANY_THROW(form->BuildLayers());
  EXPECT_TRUE(form->calls.isEmpty());  // the tool's layers were never touched
  EXPECT_EQ(form->BaseLayer, base);
  EXPECT_EQ(form->Src->Layers.Count(), count);
}

// A skin whose picture cannot be read is never shown: chosen from the menu, through automation's
// Select or with the key R, the skin in use stays with its layers, its menu check and the saved
// choice, and the message names the skin and the file; at start-up the default skin stands in.
TEST_F(FakeTool, ASkinWhosePictureCannotBeReadNeverReplacesTheSkinShown) {
  Start();
  const QString broken = ProgFolder::AddSkin(folder, "Broken", 0, 0);
  const QString picture = folder + "skins/Broken/skin.png";
  TestEnv::writeFile(picture, "not a picture");
  const QString shifted = ProgFolder::AddSkin(folder, "Shifted", 4, -3);
  form->PopupMenu1Popup(&form->PopupMenu1);
  ASSERT_EQ(form->Skins->Names, (QStringList{"Base", "Broken", "Shifted"}));
  auto item = [&](int tag) {
    for (int i = 0; i < form->mnuSkins->Count(); ++i)
      if (TMenuItem *it = form->mnuSkins->Items(i); it->RadioItem() && it->Tag == tag) return it;
    return static_cast<TMenuItem *>(nullptr);
  };
  form->ChooseSkin(item(2));
  ASSERT_EQ(form->CurrentSkin()->Name, "Shifted");
  Draw();
  const QImage before = Presenter().shown.back().pixels;
  const QString message = "The skin \"Broken\" cannot be shown: its picture \"" + picture +
                          "\" cannot be read.";

  struct Way {
    const char *name;
    std::function<void()> choose;
  } ways[] = {
      {"the menu", [&] { form->ChooseSkin(item(1)); }},
      {"automation", [&] { EXPECT_FALSE(form->SelectSkin(1)); }},
  };
  for (const Way &way : ways) {
    SCOPED_TRACE(way.name);
    prompts->messages.clear();
    TRotLayer *base = form->BaseLayer;
    TCaliperSkin *skin = form->CurrentSkin();
    form->calls.clear();
    way.choose();
    EXPECT_EQ(prompts->messages, QStringList{message});
    EXPECT_EQ(form->Skins->Problem, message);
    EXPECT_EQ(form->CurrentSkin(), skin);
    EXPECT_EQ(form->Skins->Index, 2);
    EXPECT_EQ(form->BaseLayer, base);
    EXPECT_TRUE(form->calls.isEmpty());  // no layer was rebuilt
    EXPECT_TRUE(item(2)->Checked());
    EXPECT_FALSE(item(1)->Checked());
    EXPECT_EQ(Ini("skinPath"), shifted);
    Draw();
    EXPECT_EQ(Presenter().shown.back().pixels, before);
  }

  // The key R reads the skin in use again: when its picture went bad meanwhile, it stays shown.
  prompts->messages.clear();
  TestEnv::writeFile(folder + "skins/Shifted/skin.png", "");
  Key('R');
  EXPECT_EQ(prompts->messages.size(), 1);
  EXPECT_EQ(form->CurrentSkin()->Name, "Shifted");
  Draw();
  EXPECT_EQ(Presenter().shown.back().pixels, before);

  // At start-up a selected skin whose picture cannot be read gives way to the default skin.
  prompts->messages.clear();
  Start("skinPath=" + broken + "\n");
  EXPECT_EQ(prompts->messages, QStringList{message});
  EXPECT_EQ(form->Skins->Index, 0);
  EXPECT_EQ(form->CurrentSkin()->Name, "Base");
  EXPECT_TRUE(item(0)->Checked());
  EXPECT_FALSE(item(1)->Checked());
  ASSERT_NE(form->BaseLayer, nullptr);
  EXPECT_EQ(form->BaseLayer->Bitmap()->Width(), 60);
  EXPECT_FALSE(Presenter().shown.back().pixels.isNull());
}

// When the menu finds the skin folders changed, the new list reads the selected skin anew; when
// that one is gone, the default skin takes its place on screen and in the menu, not only in the
// list.
TEST_F(FakeTool, TheSkinShownFollowsTheListWhenItsFolderGoes) {
  Start();
  ProgFolder::AddSkin(folder, "Shifted", 4, -3);
  form->PopupMenu1Popup(&form->PopupMenu1);
  ASSERT_TRUE(form->SelectSkin(1));
  const QPoint v = Vertex();
  QDir(folder + "skins/Shifted").removeRecursively();
  form->calls.clear();
  form->PopupMenu1Popup(&form->PopupMenu1);
  EXPECT_EQ(form->CurrentSkin()->Name, "Base");
  EXPECT_TRUE(form->calls.contains("BuildToolLayers"));
  EXPECT_TRUE(form->mnuDefaultSkin->Checked());
  Draw();
  EXPECT_EQ(Vertex(), v);  // the rebuild keeps the vertex where it was
  // Nothing changed on a later opening: nothing is built again.
  form->calls.clear();
  form->PopupMenu1Popup(&form->PopupMenu1);
  EXPECT_FALSE(form->calls.contains("BuildToolLayers"));
}

}  // namespace


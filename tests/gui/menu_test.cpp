// The popup menu's item tree (check marks, radio groups, default item, run-time changes, clicks)
// and its Qt presentation on the offscreen platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "platform/gui/Menus.h"

namespace {

// The protractor's Skins sub-menu as designed: six items around the skin entries.
struct SkinsMenu {
  TPopupMenu menu;
  TMenuItem *skins, *quality, *low, *high, *base;
  std::vector<int> chosen;
  SkinsMenu() {
    skins = menu.Items().Add("Skins");
    quality = skins->Add("Skin Quality");
    low = quality->Add("Low");
    high = quality->Add("High");
    for (TMenuItem *q : {low, high}) {
      q->SetRadioItem(true);
      q->SetGroupIndex(4);
    }
    high->SetChecked(true);
    skins->Add("-");
    base = skins->Add("Base Skin", [this](TMenuItem *s) { Choose(s); });
    base->SetRadioItem(true);
    base->SetChecked(true);
    skins->Add("-");
    skins->Add("About This Skin");
    skins->Add("Get More Skins");
  }
  void Choose(TMenuItem *item) {
    item->SetChecked(true);
    chosen.push_back(item->Tag);
  }
  // Replaces the skin items: delete from index 3 while there are more than 6, insert before the
  // separator that precedes "About This Skin".
  void Build(const QStringList &names, int selected) {
    while (skins->Count() > 6) skins->Delete(3);
    for (int i = 1; i < names.size(); ++i) {
      auto item = std::make_unique<TMenuItem>(names[i]);
      item->Tag = i;
      item->SetRadioItem(true);
      item->OnClick = [this](TMenuItem *s) { Choose(s); };
      if (i == selected) {
        item->SetChecked(true);
        base->SetChecked(false);
      }
      skins->Insert(skins->Count() - 3, std::move(item));
    }
  }
};

}  // namespace

TEST(Menu, RadioItemsUncheckTheirGroupOnly) {
  SkinsMenu m;
  m.Build({"Base", "Blue", "Green"}, 2);
  ASSERT_EQ(m.skins->Count(), 8);
  TMenuItem *blue = m.skins->Items(3), *green = m.skins->Items(4);
  EXPECT_EQ(blue->Caption(), "Blue");
  EXPECT_EQ(m.skins->Items(5)->Caption(), "-");
  EXPECT_TRUE(green->Checked());
  EXPECT_FALSE(m.base->Checked());
  EXPECT_TRUE(m.high->Checked());  // another parent, another group

  EXPECT_TRUE(blue->Click());
  EXPECT_TRUE(blue->Checked());
  EXPECT_FALSE(green->Checked());
  EXPECT_FALSE(m.base->Checked());
  EXPECT_EQ(m.chosen, std::vector<int>{1});

  m.low->SetChecked(true);
  EXPECT_FALSE(m.high->Checked());
  EXPECT_TRUE(blue->Checked());

  // Items of another group index, and plain check items, are left alone.
  TMenuItem *box = m.menu.Items().Add("Box");
  TMenuItem *r0 = box->Add("Group 0");
  r0->SetRadioItem(true);
  r0->SetChecked(true);
  TMenuItem *other = box->Add("Other");
  other->SetRadioItem(true);
  other->SetGroupIndex(7);
  TMenuItem *check = box->Add("Check");
  check->SetChecked(true);
  other->SetChecked(true);
  EXPECT_TRUE(r0->Checked());
  EXPECT_TRUE(check->Checked());
  EXPECT_TRUE(blue->Checked());

  // Rebuilding after a change in the skins folder removes the old skin items.
  m.Build({"Base", "Red"}, 0);
  EXPECT_EQ(m.skins->Items(3)->Caption(), "Red");
  EXPECT_EQ(m.skins->Items(4)->Caption(), "-");
}

TEST(Menu, ClickRunsHandlerOnlyForEnabledItemsAndNeverChecksByItself) {
  TPopupMenu menu;
  int clicks = 0;
  TMenuItem *sticky = menu.Items().Add("Sticky Angles", [&](TMenuItem *) { ++clicks; });
  EXPECT_TRUE(sticky->Click());
  EXPECT_FALSE(sticky->Checked());
  sticky->SetEnabled(false);
  EXPECT_FALSE(sticky->Click());
  TMenuItem *line = menu.Items().Add("-", [&](TMenuItem *) { ++clicks; });
  EXPECT_TRUE(line->IsLine());
  EXPECT_FALSE(line->Click());
  EXPECT_FALSE(menu.Items().Add("No handler")->Click());
  EXPECT_EQ(clicks, 1);
}

TEST(Menu, OneDefaultItemPerLevel) {
  TPopupMenu menu;
  TMenuItem *exitItem = menu.Items().Add("Exit");
  TMenuItem *open = menu.Items().Add("Show Protractor");
  exitItem->SetDefault(true);
  open->SetDefault(true);
  EXPECT_FALSE(exitItem->Default());
  EXPECT_TRUE(open->Default());
  // An inserted default item takes over too.
  auto other = std::make_unique<TMenuItem>("Other");
  other->SetDefault(true);
  TMenuItem *o = menu.Items().Insert(0, std::move(other));
  EXPECT_TRUE(o->Default());
  EXPECT_FALSE(open->Default());
}

TEST(Menu, TreeEditingFindAndCaptions) {
  TPopupMenu menu;
  TMenuItem *units = menu.Items().Add("&Units");
  units->Name = "mnuUnits";
  TMenuItem *calibrate = units->Add("Calibrate Units");
  calibrate->Tag = -1;
  calibrate->Name = "mnuCalibrate";
  units->Add("Set Zero Angle")->Tag = -2;
  units->Add("-");
  EXPECT_EQ(menu.FindByName("mnuCalibrate"), calibrate);
  EXPECT_EQ(menu.FindByName("missing"), nullptr);
  EXPECT_EQ(menu.Items().Find("units"), units);
  EXPECT_EQ(units->Find("SET ZERO ANGLE")->Tag, -2);
  EXPECT_EQ(units->Parent(), &menu.Items());
  EXPECT_EQ(calibrate->Menu(), &menu);

  struct {
    const char *caption, *stripped;
  } captions[] = {{"&Units", "Units"}, {"A&&B", "A&B"}, {"Plain", "Plain"}, {"End&", "End"}};
  for (const auto &c : captions) EXPECT_EQ(TMenuItem(c.caption).StrippedCaption(), c.stripped);

  std::unique_ptr<TMenuItem> taken = units->Remove(calibrate);
  ASSERT_EQ(taken.get(), calibrate);
  EXPECT_EQ(calibrate->Parent(), nullptr);
  EXPECT_EQ(units->Count(), 2);
  EXPECT_EQ(units->Remove(calibrate), nullptr);
  units->Insert(99, std::move(taken));  // clamped: appended
  EXPECT_EQ(units->Items(2), calibrate);
  // Moving an item into another parent takes it out of the first.
  TMenuItem *options = menu.Items().Add("Options");
  options->Insert(0, units->Remove(calibrate));
  EXPECT_EQ(units->IndexOf(calibrate), -1);
  EXPECT_EQ(options->IndexOf(calibrate), 0);

  units->Delete(42);  // a bad index does nothing
  units->Delete(0);
  EXPECT_EQ(units->Count(), 1);
  units->Clear();
  EXPECT_EQ(units->Count(), 0);
  EXPECT_EQ(units->Items(0), nullptr);
}

TEST(Menu, PopupRunsOnPopupFirstThenShowsAtThePoint) {
  TMenuRecorderGuard shown;
  TPopupMenu menu;
  TMenuItem *item = menu.Items().Add("Item");
  menu.OnPopup = [&](TPopupMenu *sender) {
    EXPECT_EQ(sender, &menu);
    EXPECT_TRUE(shown->shown.empty());
    item->SetCaption("Changed in OnPopup");
  };
  menu.Popup(120, 340);
  ASSERT_EQ(shown->shown.size(), 1u);
  EXPECT_EQ(shown->shown[0].menu, &menu);
  EXPECT_EQ(shown->shown[0].at, QPoint(120, 340));
  EXPECT_EQ(menu.PopupPoint(), QPoint(120, 340));
  EXPECT_EQ(item->Caption(), "Changed in OnPopup");
}

TEST(Menu, QtMenuShowsTheTreeAndDeliversClicksAfterwards) {
  TPopupMenu menu;
  TImageList images;
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  images.Add(picture);
  menu.Images = &images;
  int linkClicks = 0;
  TMenuItem *options = menu.Items().Add("Options");
  TMenuItem *stay = options->Add("Stay On Top");
  stay->SetChecked(true);
  TMenuItem *web = options->Add("Visit Website", [&](TMenuItem *) { ++linkClicks; });
  web->SetImageIndex(0);
  menu.Items().Add("-");
  TMenuItem *hidden = menu.Items().Add("Show Protractor");
  hidden->SetVisible(false);
  hidden->SetDefault(true);
  TMenuItem *exitItem = menu.Items().Add("E&xit");
  exitItem->SetDefault(true);
  exitItem->SetEnabled(false);

  menu.Popup(10, 10);
  auto *qt = qobject_cast<QMenu *>(QApplication::activePopupWidget());
  ASSERT_NE(qt, nullptr);
  const QList<QAction *> actions = qt->actions();
  ASSERT_EQ(actions.size(), 3);  // the hidden item is left out
  EXPECT_EQ(actions[0]->text(), "Options");
  ASSERT_NE(actions[0]->menu(), nullptr);
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_EQ(actions[2]->text(), "E&xit");
  EXPECT_FALSE(actions[2]->isEnabled());
  EXPECT_EQ(qt->defaultAction(), actions[2]);
  const QList<QAction *> sub = actions[0]->menu()->actions();
  ASSERT_EQ(sub.size(), 2);
  EXPECT_TRUE(sub[0]->isChecked());
  EXPECT_FALSE(sub[1]->isCheckable());
  EXPECT_FALSE(sub[1]->icon().isNull());

  // A click reaches the handler once the menu's own processing is over.
  sub[1]->trigger();
  EXPECT_EQ(linkClicks, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(linkClicks, 1);
  // Triggering a check item does not flip the model by itself.
  sub[0]->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(stay->Checked());

  // An item destroyed while its action still exists is never clicked.
  QAction *stale = sub[1];
  options->Clear();
  stale->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(linkClicks, 1);
  menu.CloseMenu();
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

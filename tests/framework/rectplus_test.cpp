#include <gtest/gtest.h>

#include "framework/model/RectPlus.h"

TEST(RectPlus, ParsesAndClampsToTheImage) {
  struct Case { const char *text; TRect expected; };
  const Case cases[] = {
      {"10, 20, 30, 40", {10, 20, 40, 60}},
      {"90, 20, 30, 40", {90, 20, 100, 60}},
      {"150, 20, 30, 40", {100, 20, 100, 60}},
      {"-5, 0, 10, 10", {-5, 0, 5, 10}},
      {"10, 20", {10, 20, 10, 20}},
      {"10 20 30 40 1", {10, 20, 40, 60}},
      {"x, 20, 30, 40", {0, 20, 0, 60}},   // a bad x also collapses Right
      {"10, 20, w, 40", {10, 20, 10, 60}},
      {"", {0, 0, 0, 0}},
      {"\"10\", 20, 5, 5", {10, 20, 15, 25}},
      {"2000000000, 0, 2000000000, 5", {100, 0, 100, 5}},  // no overflow
      {"99999999999, 1, 1, 1", {0, 1, 0, 2}},              // beyond 32 bits is not an integer
      {"-2000000000, -2000000000, -2000000000, -2000000000",  // clamped, not wrapped
       {-2000000000, -2000000000, INT32_MIN, INT32_MIN}},
      {"0x10, 0, 4, 4", {16, 0, 20, 4}},
  };
  for (const Case &c : cases) {
    TRectPlus r(TProgramKind::Protractor);
    r.SetFromText(1, c.text, 100, 100);
    EXPECT_EQ(r.Rects[1], c.expected) << c.text;
  }
  TRectPlus r(TProgramKind::Protractor);
  r.SetFromText(1, "10, 20", 100, 100);
  EXPECT_FALSE(r.IsEmpty(1));  // zero size, but not all zero
}

TEST(RectPlus, AttachCodesComeFromThePlacementOnly) {
  struct Case { const char *code; bool base, a, b, onBase, onPanel; };
  const Case cases[] = {
      {"0", true, false, false, true, false}, {"1", false, true, false, false, false},
      {"2", false, false, true, true, true},  {"3", true, false, false, false, true},
      {"01", true, false, false, true, false}, {"", true, false, false, true, false},
  };
  for (const Case &c : cases) {
    TRectPlus p(TProgramKind::Protractor), k(TProgramKind::Calipers);
    const QString text = QString("1, 2, 3, 4, %1").arg(c.code);
    p.SetFromText(0, text, 100, 100);
    k.SetFromText(0, text, 100, 100);
    EXPECT_EQ(p.AttachBase, c.base) << c.code;
    EXPECT_EQ(p.AttachA, c.a) << c.code;
    EXPECT_EQ(p.AttachB, c.b) << c.code;
    EXPECT_EQ(k.OnBase, c.onBase) << c.code;
    EXPECT_EQ(k.OnPanel, c.onPanel) << c.code;
  }
  TRectPlus p(TProgramKind::Protractor);
  p.SetFromText(0, "1, 2, 3, 4, 2", 100, 100);
  p.SetFromText(3, "1, 2, 3, 4, 1", 100, 100);  // a look's fifth item is ignored
  EXPECT_TRUE(p.AttachB);
  // An index outside 0..3 is clamped before the attach code is considered.
  TRectPlus q(TProgramKind::Protractor);
  q.SetFromText(-4, "1, 2, 3, 4, 1", 100, 100);
  EXPECT_TRUE(q.AttachA);
  EXPECT_EQ(q.Rects[0], (TRect{1, 2, 4, 6}));
}

TEST(RectPlus, EmptyLooksFallBackPerTool) {
  const TRect placement{5, 5, 15, 15}, hover{1, 1, 2, 2};
  // Only the placement given.
  TRectPlus k(TProgramKind::Compass);
  k.Rects[0] = placement;
  EXPECT_EQ(k.GetRect(1), placement);
  EXPECT_EQ(k.GetRect(2), placement);
  EXPECT_EQ(k.GetRect(3), placement);
  EXPECT_TRUE(k.Rects[1].IsZero());  // nothing stored
  // The protractor copies one step and keeps the copy: results depend on the call order.
  TRectPlus p(TProgramKind::Protractor);
  p.Rects[0] = placement;
  EXPECT_EQ(p.GetRect(3), placement);
  EXPECT_TRUE(p.GetRect(1).IsZero());  // look 2 is still empty
  EXPECT_EQ(p.GetRect(2), placement);
  TRectPlus p2(TProgramKind::Protractor);
  p2.Rects[0] = placement;
  p2.GetRect(3);
  p2.GetRect(2);
  EXPECT_EQ(p2.GetRect(1), placement);
  // Only the pressed look missing: the hover look, in every tool.
  for (TProgramKind kind : {TProgramKind::Protractor, TProgramKind::Compass, TProgramKind::Calipers}) {
    TRectPlus r(kind);
    r.Rects[0] = placement;
    r.Rects[2] = hover;
    r.Rects[3] = placement;
    EXPECT_EQ(r.GetRect(1), hover) << int(kind);
    EXPECT_EQ(r.GetRect(7), placement) << int(kind);  // clamped to 3
  }
}

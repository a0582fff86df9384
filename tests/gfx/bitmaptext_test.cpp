// The readouts draw aliased text in the skin's face. These tests hold the drawn and measured text
// to the face's own outlines and metrics (as Qt lays the face out without any snapping), within a
// pixel, so a change in how glyphs are produced that distorts or widens them shows up here
// without comparing text pixels exactly.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "platform/gfx/Bitmap32.h"

namespace {

struct InkExtent {
  int Left = -1, Right = -1, Pixels = 0;
  int Width() const { return Left < 0 ? 0 : Right - Left + 1; }
};

// Columns holding ink (colour `ink` in a TBitmap32).
InkExtent Extent(const TBitmap32 &b, TColor32 ink) {
  InkExtent e;
  for (int x = 0; x < b.Width(); ++x)
    for (int y = 0; y < b.Height(); ++y)
      if (b.Pixel(x, y) == ink) {
        if (e.Left < 0) e.Left = x;
        e.Right = x;
        ++e.Pixels;
      }
  return e;
}

// The face itself: family, weight and em size, outlines anti-aliased without hinting; a pixel
// with half coverage or more counts as ink.
QFont Reference(const QString &family, int emPixels, bool bold) {
  QFont f(family);
  f.setPixelSize(emPixels);
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

InkExtent ReferenceExtent(const QFont &font, const QString &text, int width, int height) {
  QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
  img.fill(0);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QPointF(0, QFontMetricsF(font).ascent()), text);
  }
  InkExtent e;
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y)
      if (qAlpha(img.pixel(x, y)) >= 128) {
        if (e.Left < 0) e.Left = x;
        e.Right = x;
        ++e.Pixels;
      }
  return e;
}

bool FaceInstalled(const QString &family) {
  return QFontInfo(QFont(family)).family().compare(family, Qt::CaseInsensitive) == 0;
}

}  // namespace

TEST(BitmapText, AliasedReadoutTextKeepsTheSkinFacesShapeAndWidth) {
  // The default skins name DejaVu Sans, bold; readings are digits, a sign and a separator.
  struct Case {
    const char *Family;
    bool Bold;
    int EmPixels;
    const char *Text;
  } cases[] = {
      {"DejaVu Sans", true, 14, "0123456789"},
      {"DejaVu Sans", true, 14, "-180.25"},
      {"DejaVu Sans", false, 14, "0123456789"},
      {"DejaVu Sans", true, 20, "0123456789"},
      {"Liberation Sans", true, 14, "0123456789"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3px '%4'")
                     .arg(QLatin1String(c.Family), c.Bold ? "bold" : "regular")
                     .arg(c.EmPixels)
                     .arg(QLatin1String(c.Text))
                     .toStdString());
    if (!FaceInstalled(QLatin1String(c.Family))) {
      ADD_FAILURE() << "the face " << c.Family << " is not installed";
      continue;
    }
    TBitmap32 b;
    b.SetSize(300, 40);
    b.Clear(0x00FFFFFF);
    b.Font.Name = QLatin1String(c.Family);
    b.Font.Height = -c.EmPixels;
    b.Font.Style = c.Bold ? fsBold : 0;
    const QString text = QLatin1String(c.Text);
    const QFont ref = Reference(QLatin1String(c.Family), c.EmPixels, c.Bold);

    // The width the readout centres by is the face's advance.
    EXPECT_NEAR(b.TextWidth(text), QFontMetricsF(ref).horizontalAdvance(text), 1.0);

    // The aliased text covers what the face's outlines cover: the same extent, and about the
    // same amount of ink (a distorted or thinned face moves both).
    b.RenderText(0, 0, text, 0, 0xFF000000);
    const InkExtent got = Extent(b, 0xFF000000);
    const InkExtent want = ReferenceExtent(ref, text, 300, 40);
    ASSERT_GT(want.Pixels, 0);
    EXPECT_NEAR(got.Width(), want.Width(), 1);
    EXPECT_NEAR(double(got.Pixels) / want.Pixels, 1.0, 0.15);
  }
}

TEST(BitmapText, TheSkinsCellHeightAndBoldAreKept) {
  // A skin's FontSize is the cell height (ascent plus descent), and bold is drawn bold.
  if (!FaceInstalled(QStringLiteral("DejaVu Sans"))) GTEST_SKIP() << "DejaVu Sans not installed";
  TBitmap32 bold, regular;
  for (TBitmap32 *b : {&bold, &regular}) {
    b->SetSize(200, 30);
    b->Clear(0);
    b->Font.Name = QStringLiteral("DejaVu Sans");
    b->Font.Height = 17;
  }
  bold.Font.Style = fsBold;
  EXPECT_LE(bold.TextHeight("10"), 17);
  EXPECT_GE(bold.TextHeight("10"), 15);
  bold.RenderText(0, 0, "0123456789", 0, 0xFF000000);
  regular.RenderText(0, 0, "0123456789", 0, 0xFF000000);
  EXPECT_GT(Extent(bold, 0xFF000000).Pixels, Extent(regular, 0xFF000000).Pixels * 5 / 4);
}

// Text for TBitmap32: Qt rasterises the glyphs into a separate coverage image; our code then
// applies the coverage to the straight-ARGB pixels (so transparent pixels keep their colour).

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "platform/gfx/Bitmap32.h"

namespace {

bool HaveGui() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr; }

QFont BaseFont(const TFont32 &f, bool antialias) {
  QFont font;
  // A face missing here (Tahoma, Arial, MS Sans Serif) falls back through fontconfig; the
  // explicit list keeps the fallback sans-serif and metric-compatible where possible.
  QStringList families{f.Name};
  if (f.Name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
    families << QStringLiteral("Liberation Sans");
  families << QStringLiteral("DejaVu Sans") << QStringLiteral("Liberation Sans");
  font.setFamilies(families);
  font.setStyleHint(QFont::SansSerif);
  font.setBold((f.Style & fsBold) != 0);
  font.setItalic((f.Style & fsItalic) != 0);
  font.setUnderline((f.Style & fsUnderline) != 0);
  font.setStrikeOut((f.Style & fsStrikeOut) != 0);
  font.setStyleStrategy(antialias ? QFont::PreferAntialias : QFont::NoAntialias);
  // The glyphs come from the face's outlines as designed. Full hinting, with the aliased text
  // the readouts use, snaps the outlines of faces such as DejaVu Sans into other shapes (digits
  // that look like a serif face, thin strokes for bold) and widens the text, so the width
  // measured for centring no longer matches the face. Without hinting the measured width and
  // the drawn text agree at every anti-aliasing level.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

// The Qt font for a class-library font: a negative height is the em size, a positive one the
// cell height (the em size is chosen so that ascent + descent matches it).
QFont ResolveFont(const TFont32 &f, bool antialias) {
  QFont font = BaseFont(f, antialias);
  int32_t h = f.Height;
  if (h == 0) h = -11;
  h = std::clamp(h, -MaxFontPixelHeight, MaxFontPixelHeight);
  if (h < 0) {
    font.setPixelSize(-h);
    return font;
  }
  int px = h;
  font.setPixelSize(px);
  // Cell height grows monotonically with the em size: step down until it fits.
  for (int guard = 0; guard < 64 && px > 1; ++guard) {
    QFontMetrics fm(font);
    if (fm.height() <= h) break;
    font.setPixelSize(--px);
  }
  return font;
}

// The readout is drawn at every frame in the same font: remember the last few resolutions.
QFont QtFont(const TFont32 &f, bool antialias) {
  struct Entry {
    TFont32 font;
    bool aa;
    QFont resolved;
  };
  static std::vector<Entry> cache;
  for (const Entry &e : cache)
    if (e.aa == antialias && e.font == f) return e.resolved;
  if (cache.size() >= 8) cache.erase(cache.begin());
  cache.push_back(Entry{f, antialias, ResolveFont(f, antialias)});
  return cache.back().resolved;
}

}  // namespace

int32_t TBitmap32::TextWidth(const QString &text) const {
  if (!HaveGui() || text.isEmpty()) return 0;
  QFontMetrics fm(QtFont(Font, true));
  return fm.horizontalAdvance(text);
}

int32_t TBitmap32::TextHeight(const QString &text) const {
  if (!HaveGui()) return 0;
  QFontMetrics fm(QtFont(Font, true));
  return fm.height();
}

void TBitmap32::RenderText(int32_t x, int32_t y, const QString &text, int AALevel,
                           TColor32 color) {
  if (!HaveGui() || text.isEmpty() || Empty()) return;
  const bool aa = AALevel > 0;
  const QFont font = QtFont(Font, aa);
  QFontMetrics fm(font);
  const int64_t tw = fm.horizontalAdvance(text) + fm.maxWidth();  // room for overhangs
  const int64_t th = fm.height();
  // Only the part that lands on the bitmap is rasterised.
  const int64_t x1 = std::max<int64_t>(x, 0), y1 = std::max<int64_t>(y, 0);
  const int64_t x2 = std::min<int64_t>(int64_t(x) + tw, width_);
  const int64_t y2 = std::min<int64_t>(int64_t(y) + th, height_);
  if (x2 <= x1 || y2 <= y1) return;
  QImage mask(int(x2 - x1), int(y2 - y1), QImage::Format_ARGB32_Premultiplied);
  mask.fill(0);
  {
    QPainter p(&mask);
    p.setRenderHint(QPainter::TextAntialiasing, aa);
    p.setRenderHint(QPainter::Antialiasing, aa);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QPointF(double(x - x1), double(y - y1 + fm.ascent())), text);
  }
  const uint32_t ca = color >> 24;
  for (int j = 0; j < mask.height(); ++j) {
    const QRgb *m = reinterpret_cast<const QRgb *>(mask.constScanLine(j));
    TColor32 *row = ScanLine(int32_t(y1 + j)) + x1;
    for (int i = 0; i < mask.width(); ++i) {
      const uint32_t cov = qAlpha(m[i]);
      if (cov == 0) continue;
      if (!aa) {
        if (cov >= 128) row[i] = color;
      } else {
        const uint32_t a = (ca * cov + 127) / 255;
        row[i] = CombinePixel((color & 0x00FFFFFFu) | (a << 24), row[i], CombineMode);
      }
    }
  }
  Changed();
}

void TBitmap32::Textout(int32_t x, int32_t y, const QString &text) {
  RenderText(x, y, text, 0, Color32(Font.Color));
}

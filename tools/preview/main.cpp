// olv_skinpreview <protractor|compass|calipers> <skin ini> <light|dark> <out.png>
//
// Reads a skin (its ini and image) and composes the instrument from it the way the programs place
// the parts (positions, pivots, turns, tiling, panels, controls, readout), over a light or a dark
// desktop-like background. Used to look at skins and to make their screenshots.

#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QFile>
#include <QtMath>
#include <cstdio>

#include "framework/ProgramIdentity.h"

namespace {

// Skin ini: sections and keys without regard to case; comments start with ';'.
struct Ini {
  // Both levels are keyed in lower case, which is what lets the lookups below ignore case. A file
  // that can't be opened leaves the map empty, so the lookups then return their defaults.
  QMap<QString, QMap<QString, QString>> data;
  explicit Ini(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    QString section;
    for (QString line : QString::fromUtf8(f.readAll()).split('\n')) {
      line = line.trimmed();
      // Only whole lines count as comments. A ';' after a value stays part of that value.
      if (line.isEmpty() || line.startsWith(';')) continue;
      if (line.startsWith('[') && line.endsWith(']')) {
        section = line.mid(1, line.size() - 2).trimmed().toLower();
        continue;
      }
      const int eq = line.indexOf('=');
      // A line needs at least one character before '=' to count, and a repeated key replaces the
      // earlier value. Keys and values are trimmed, but the value keeps its case because it may be
      // a file or font name.
      if (eq > 0) data[section][line.left(eq).trimmed().toLower()] = line.mid(eq + 1).trimmed();
    }
  }
  // The default stands in for a missing key only. A key written with nothing after '=' returns an
  // empty string.
  QString s(const QString &sec, const QString &key, const QString &def = {}) const {
    return data.value(sec.toLower()).value(key.toLower(), def);
  }
  // An item that isn't a number becomes 0 and keeps its place, while an empty item is dropped and
  // shifts the later ones: "1,x,3" gives 1, 0, 3 but "1,,3" gives 1, 3.
  QList<int> nums(const QString &sec, const QString &key) const {
    QList<int> out;
    for (const QString &item : s(sec, key).split(',', Qt::SkipEmptyParts)) out.append(item.trimmed().toInt());
    return out;
  }
  // The order is left, top, width, height. Further numbers are ignored here, since code() reads
  // the fifth. Fewer than four give a null rect, which callers test for a part that the skin
  // leaves out.
  QRect rect(const QString &sec, const QString &key) const {
    const QList<int> n = nums(sec, key);
    return n.size() >= 4 ? QRect(n[0], n[1], n[2], n[3]) : QRect();
  }
  QPoint point(const QString &sec, const QString &key) const {
    const QList<int> n = nums(sec, key);
    return n.size() >= 2 ? QPoint(n[0], n[1]) : QPoint();
  }
  // The fifth number of a rect says which part carries the item. For the protractor 0 is the base,
  // 1 the first arm and 2 the second. For the other two, 0 is the base, 1 the slide, 2 the base
  // panel and 3 the slide panel. A missing number counts as 0.
  int code(const QString &key) const {
    const QList<int> n = nums("Horizontal", key);
    return n.size() >= 5 ? n[4] : 0;
  }
  // Text that doesn't parse as a whole number gives the default too, just like a missing key.
  int i(const QString &sec, const QString &key, int def = 0) const {
    bool ok = false;
    const int v = s(sec, key).toInt(&ok);
    return ok ? v : def;
  }
  // The ini and the defaults passed here write colours as bare hex digits, so the '#' that QColor
  // expects is added here.
  QColor color(const QString &sec, const QString &key, const QString &def) const {
    return QColor("#" + s(sec, key, def));
  }
};

QImage background(bool dark, QSize size) {
  QImage bg(size, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&bg);
  p.setRenderHint(QPainter::Antialiasing);
  if (dark) {
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x14, 0x18, 0x22));
    g.setColorAt(1, QColor(0x2a, 0x22, 0x3a));
    p.fillRect(bg.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3b, 0x6e, 0xa8, 120));
    p.drawEllipse(QPointF(size.width() * 0.75, size.height() * 0.3), 150, 110);
    p.setBrush(QColor(0xa8, 0x3b, 0x6e, 90));
    p.drawEllipse(QPointF(size.width() * 0.2, size.height() * 0.8), 170, 90);
    p.setPen(QColor(0x9a, 0xa6, 0xb8));
    p.setFont(QFont("DejaVu Sans", 10));
    for (int y = 30; y < size.height(); y += 26) p.drawText(18, y, "terminal $ make && ./measure --all --verbose   # dark window");
  } else {
    p.fillRect(bg.rect(), QColor(0xf6, 0xf6, 0xf2));
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.setFont(QFont("DejaVu Serif", 11));
    for (int y = 28; y < size.height(); y += 22)
      p.drawText(20, y, "A light document window: lines of text, a chart and a photo under the tool.");
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0xa9, 0x3b));
    p.drawRect(QRectF(size.width() * 0.58, size.height() * 0.55, 150, 110));
    p.setBrush(QColor(0x3b, 0x8e, 0xf2));
    p.drawRect(QRectF(size.width() * 0.1, size.height() * 0.12, 120, 90));
  }
  return bg;
}

// Draws `img` as a layer: its top-left corner at `pos` before the turn, turned by `angle` degrees
// (clockwise on the screen) about `pos + pivot`.
void layer(QPainter &p, const QImage &img, QPointF pos, QPointF pivot, qreal angle) {
  p.save();
  // The steps apply to the image in reverse: its pivot is moved to the origin, the image is
  // turned, then the pivot goes to pos + pivot. That point therefore stays put at any angle, and
  // the pivot may lie far outside the image.
  p.translate(pos + pivot);
  p.rotate(angle);
  p.translate(-pivot);
  p.drawImage(QPointF(0, 0), img);
  p.restore();
}

QImage readoutImage(const Ini &ini, QSize size, const QString &text) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QFont f(ini.s("Main", "FontFace", "Arial"));
  f.setPixelSize(ini.i("Main", "FontSize", 12));
  f.setBold(ini.i("Main", "FontBold") != 0);
  f.setItalic(ini.i("Main", "FontItalic") != 0);
  f.setStyleStrategy(QFont::NoAntialias);
  QPainter p(&img);
  p.setFont(f);
  p.setPen(ini.color("Main", "FontColor", "000000"));
  const qreal tw = QFontMetricsF(f).horizontalAdvance(text);
  // Centres the text, less one pixel, but never starts left of pixel 1. A 60 wide box with 20 wide
  // text gives 30 - 10 - 1 = 19. With 80 wide text the sum is -11, so x is 1 and the right end is
  // cut off.
  const int x = std::max(1, int(std::nearbyint(size.width() / 2.0 - tw / 2 - 1)));
  p.drawText(QRect(x, 0, size.width() - x, size.height()), Qt::AlignLeft | Qt::AlignTop, text);
  return img;
}

// A picture in HorizontalControls wins over the control's own area in Horizontal. This only picks
// the pixels; callers take the position from the Horizontal rect in either case.
QImage normalLook(const Ini &ini, const QImage &skin, const QString &name) {
  QRect r = ini.rect("HorizontalControls", name + "Rect");
  if (r.isEmpty()) r = ini.rect("Horizontal", name + "Rect");
  return skin.copy(r);
}

QColor firstColor(const Ini &ini, const QString &key) {
  const QString list = ini.s("Main", key, "ff0000");
  return QColor("#" + list.split(',').first().trimmed());
}

// Draws a fixed pose: arms at -20 and 45 degrees, 200 pixels out, meeting at `vertex`. Painting
// order decides what covers what: base, its controls, arc, readout, then each arm with its
// controls and colour bar.
void protractor(QPainter &p, const Ini &ini, const QImage &skin, QPoint vertex) {
  const qreal angleA = -20, angleB = 45, L = 200;
  const QRect baseRect = ini.rect("Horizontal", "BaseRect");
  const QRect slideRect = ini.rect("Horizontal", "SlideRect");
  const QRect slideBRect = ini.rect("Horizontal", "SlideBRect");
  // Centres are given in skin coordinates, so the corner of their rect is taken off to get a point
  // inside the cut-out image. `origin` is then where the base's top-left corner must go for its
  // centre to hit the vertex.
  const QPoint B = ini.point("Horizontal", "BaseCenter") - baseRect.topLeft();
  const QPoint S = ini.point("Horizontal", "SlideCenter") - slideRect.topLeft();
  const int eb = ini.i("Horizontal", "BaseEdge"), es = ini.i("Horizontal", "SlideEdge");
  const int curve = ini.i("Horizontal", "CurveEdge", 12);
  const QPoint origin = vertex - B;
  p.setRenderHint(QPainter::SmoothPixmapTransform);

  // Draws the controls carried by one part. Each keeps its skin offset from the base, moved right
  // by `len`, and turns about the vertex with its arm. Those with code 0 stay level.
  auto controls = [&](int code, qreal len, qreal angle) {
    for (const QString &n : ControlNameList(kProtractorControls)) {
      if (ini.code(n + "Rect") != code) continue;
      const QRect r = ini.rect("Horizontal", n + "Rect");
      // A control that the skin leaves out also reports code 0. Without this check its null rect
      // would reach QImage::copy, which then returns the whole skin image.
      if (r.isNull()) continue;
      const QPointF pos(r.left() + origin.x() + len - baseRect.left(), r.top() + origin.y() - baseRect.top());
      layer(p, normalLook(ini, skin, n), pos, QPointF(vertex) - pos, code == 0 ? 0 : angle);
    }
  };
  auto arm = [&](const QRect &rect, qreal angle, const QColor &c, int code) {
    // Before the turn, the slide's centre lies L pixels to the right of the vertex and level with
    // it, because origin + B is the vertex.
    const QPointF pos(origin.x() + B.x() - S.x() + L, origin.y() + B.y() - S.y());
    layer(p, skin.copy(rect), pos, QPointF(vertex) - pos, angle);
    controls(code, L, angle);
    // Thin colour bar: one row from BaseEdge to L + SlideEdge - 1, its pivot on the vertex.
    QImage bar(int(L) + es + 1, 3, QImage::Format_ARGB32_Premultiplied);
    bar.fill(Qt::transparent);
    // The last coloured column is L + es - 1: with es = 10 the image is 211 wide and the colour
    // ends at 209. Only the middle of the three rows is filled.
    for (int x = eb; x < L + es; ++x) bar.setPixelColor(x, 1, c);
    // Column S.x of the bar and its middle row land on the vertex; the -1 makes up for the
    // transparent row above.
    const QPointF bpos(pos.x() - L, pos.y() + S.y() - 1);
    layer(p, bar, bpos, QPointF(vertex) - bpos, angle);
  };

  layer(p, skin.copy(baseRect), origin, B, 0);
  controls(0, 0, 0);
  // The arc between the arms, in arm A's colour.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(firstColor(ini, "SlideAColors"), 1.0));
  const QRectF arcBox(vertex.x() - curve, vertex.y() - curve, 2 * curve, 2 * curve);
  // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock, while the arms
  // turn clockwise, hence the minus signs. The start is 20 * 16 = 320 and the span -65 * 16 =
  // -1040, which runs clockwise from the first arm to the second.
  p.drawArc(arcBox, int(-angleA * 16), int(-(angleB - angleA) * 16));
  p.restore();
  const QRect size = ini.rect("Horizontal", "SizeRect");
  layer(p, readoutImage(ini, size.size(), QString::number(angleB - angleA)),
        QPointF(size.left() + origin.x() - baseRect.left(), size.top() + origin.y() - baseRect.top()), {}, 0);
  arm(slideRect, angleA, firstColor(ini, "SlideAColors"), 1);
  QStringList colorsB = ini.s("Main", "SlideBColors").split(',');
  // A skin without SlideBRect uses the first arm's picture for both. A separate picture is still
  // placed by the first slide's centre offset, so it has to share that layout.
  arm(slideBRect.isNull() ? slideRect : slideBRect, angleB, QColor("#" + colorsB.first().trimmed()), 2);
}

// Compass and calipers.
void beam(QPainter &p, const Ini &ini, const QImage &skin, QPoint pivotAt, bool compass) {
  // M is the distance shown, in pixels from the pivot to the slide's edge. The readout text
  // further down repeats these numbers and must change with them.
  const qreal angle = compass ? -25 : 12;
  const int M = compass ? 140 : 120;
  const QRect baseRect = ini.rect("Horizontal", "BaseRect");
  const QRect slideRect = ini.rect("Horizontal", "SlideRect");
  const QRect bar = ini.rect("Horizontal", "BarRect");
  const int eb = ini.i("Horizontal", "BaseEdge"), es = ini.i("Horizontal", "SlideEdge");
  // The pivot inside the base image: BaseEdge across, the middle of the bar down. A bar at top 40
  // and height 9 with the base at top 10 gives 40 + 4 - 10 = 34.
  const QPoint P(eb, bar.top() + bar.height() / 2 - baseRect.top());
  const QPoint origin = pivotAt - P;
  const qreal th = qDegreesToRadians(angle), c = std::cos(th), s = std::sin(th);
  p.setRenderHint(QPainter::SmoothPixmapTransform);

  // Base bitmap: tiles from the bar's own x, then the base image over them.
  const QImage baseImage = skin.copy(baseRect), tile = skin.copy(bar);
  const bool outer = ini.i("Main", "OuterSlideEdge") != 0;
  // Wide enough for the beam to reach the measured edge, yet never smaller than the base picture.
  // With M = 120 and eb = 10 that asks for 131 columns if OuterSlideEdge is set, otherwise 132.
  // Tiles that run past the end are clipped.
  QImage base(std::max(M + eb + (outer ? 1 : 2), baseImage.width()),
              std::max(bar.bottom() + 1 - baseRect.top(), baseImage.height()), QImage::Format_ARGB32_Premultiplied);
  base.fill(Qt::transparent);
  {
    QPainter bp(&base);
    // Source mode copies transparency as well, so clear pixels of the base picture cut through the
    // tiles instead of letting them show.
    bp.setCompositionMode(QPainter::CompositionMode_Source);
    // n is the index of the last tile. If the bar starts 20 pixels right of the pivot and is 10
    // wide, (120 - 20) / 10 = 10, so eleven tiles are drawn. The max keeps a bar of zero width
    // from dividing by zero.
    const int n = (M - (bar.left() - eb - baseRect.left())) / std::max(1, bar.width());
    for (int i = 0; i <= n; ++i) bp.drawImage(bar.left() - baseRect.left() + i * bar.width(), bar.top() - baseRect.top(), tile);
    bp.drawImage(0, 0, baseImage);
  }
  const QImage slideImage = skin.copy(slideRect);
  // SlideEdge is counted from the base's left side. Shifting by eb + M - es puts that column M
  // pixels right of the pivot: eb = 10, es = 50 and M = 120 move the slide by 80.
  const QPointF slidePos(origin.x() + eb + M - es + slideRect.left() - baseRect.left(), origin.y() + slideRect.top() - baseRect.top());

  layer(p, base, origin, P, angle);
  // Tints the calipers' pads. The key holds groups of four numbers in skin coordinates, and an
  // incomplete last group is ignored. The tint goes on its own layer, placed and turned exactly
  // like the picture it covers.
  auto pads = [&](const QString &key, const QRect &rect, const QImage &mask, QPointF pos, QPointF pivot, const QString &colours) {
    if (compass) return;
    QImage layerImg(rect.size(), QImage::Format_ARGB32_Premultiplied);
    layerImg.fill(Qt::transparent);
    const QList<int> n = ini.nums("Horizontal", key);
    const QColor col("#" + ini.s("Main", colours).split(',').first().trimmed());
    for (int i = 0; i + 3 < n.size(); i += 4)
      for (int y = n[i + 1]; y < n[i + 1] + n[i + 3]; ++y)
        for (int x = n[i]; x < n[i] + n[i + 2]; ++x) {
          const int lx = x - rect.left(), ly = y - rect.top();
          // Only pixels that the part itself paints take the colour, so the tint follows its
          // outline. The range tests come first because pixel() needs valid coordinates.
          if (lx >= 0 && ly >= 0 && lx < mask.width() && ly < mask.height() && qAlpha(mask.pixel(lx, ly)) > 0)
            layerImg.setPixelColor(lx, ly, col);
        }
    layer(p, layerImg, pos, pivot, angle);
  };
  pads("BasePadsRects", baseRect, baseImage, origin, P, "BaseColors");

  const QStringList names = ControlNameList(compass ? std::span<const std::string_view>(kCompassControls)
                                                            : std::span<const std::string_view>(kCalipersControls));
  // panel() stores each panel's corner here before anything riding on that panel is placed. An
  // entry not yet set reads as (0, 0).
  QMap<int, QPointF> panelPos;
  auto controls = [&](int code) {
    for (const QString &n : names) {
      if (ini.code(n + "Rect") != code) continue;
      if (compass && (n == "Circumference" || n == "Area")) continue;  // the radius control lies on top
      const QRect r = ini.rect("Horizontal", n + "Rect");
      QPointF pos;
      if (code == 0) pos = QPointF(r.left() - baseRect.left() + origin.x(), r.top() - baseRect.top() + origin.y());
      // The same shift as the slide's, so the control keeps its place on it.
      if (code == 1) pos = QPointF(r.left() + origin.x() + eb - es + M - baseRect.left(), r.top() - baseRect.top() + origin.y());
      if (code >= 2) {
        const QString pre = code == 2 ? "BasePanel" : "SlidePanel";
        const QPoint anchor = ini.point("Horizontal", pre + "Anchor"), centre = ini.point("Horizontal", pre + "Center");
        const QRect pr = ini.rect("Horizontal", pre + "Rect");
        // The item keeps the same offset from the panel's Center on screen as it has from the
        // Anchor in the skin: panelPos + centre - pr.topLeft() is the Center's screen position,
        // and r - anchor is the offset.
        pos = QPointF(r.left() + panelPos[code].x() - anchor.x() + centre.x() - pr.left(),
                      r.top() + panelPos[code].y() - anchor.y() + centre.y() - pr.top());
      }
      // Items on a panel stay upright like the panel itself; the others turn with the beam.
      layer(p, normalLook(ini, skin, n), pos, QPointF(pivotAt) - pos, code >= 2 ? 0 : angle);
    }
  };
  // Drawn before the slide, which may cover them.
  controls(0);
  layer(p, slideImage, slidePos, QPointF(pivotAt) - slidePos, angle);
  pads("SlidePadsRects", slideRect, slideImage, slidePos, QPointF(pivotAt) - slidePos, "SlideColors");

  auto panel = [&](int code) {
    const QString pre = code == 2 ? "BasePanel" : "SlidePanel";
    const QRect pr = ini.rect("Horizontal", pre + "Rect");
    // Without a panel rect, the controls that belong to the panel are left out too.
    if (pr.isEmpty()) return;
    const QPoint anchor = ini.point("Horizontal", pre + "Anchor"), centre = ini.point("Horizontal", pre + "Center");
    QPointF pos;
    if (code == 2) {
      const qreal dx = anchor.x() - P.x() - baseRect.left(), dy = anchor.y() - P.y() - baseRect.top();
      pos = QPointF(origin.x() + P.x() - centre.x() + pr.left() + c * dx + s * dy,
                    origin.y() + P.y() - centre.y() + pr.top() + s * dx - c * dy);
    } else {
      // The slide panel's Anchor first moves with the slide, then turns about the pivot, and the
      // panel's Center is set on the result. At 12 degrees, dx = 100 and dy = 0 become about
      // (97.8, 20.8).
      const qreal dx = M - es + anchor.x() - baseRect.left(), dy = anchor.y() - P.y() - baseRect.top();
      pos = QPointF(origin.x() + P.x() - centre.x() + pr.left() + c * dx - s * dy,
                    origin.y() + P.y() - centre.y() + pr.top() + s * dx + c * dy);
    }
    // Must be stored before controls(code) below, which reads it.
    panelPos[code] = pos;
    layer(p, skin.copy(pr), pos, {}, 0);
    controls(code);
  };
  // Both panels come before the readout, which may ride on either and needs its stored position.
  panel(2);
  panel(3);
  // Readout.
  const QRect size = ini.rect("Horizontal", "SizeRect");
  const int scode = ini.code("SizeRect");
  const QString text = compass ? "140" : "120";
  QPointF pos;
  if (scode == 0) pos = QPointF(size.left() - baseRect.left() + origin.x(), size.top() - baseRect.top() + origin.y());
  if (scode == 1) pos = QPointF(size.left() + origin.x() + eb - es + M - baseRect.left(), size.top() - baseRect.top() + origin.y());
  if (scode >= 2) {
    const QString pre = scode == 2 ? "BasePanel" : "SlidePanel";
    const QPoint anchor = ini.point("Horizontal", pre + "Anchor"), centre = ini.point("Horizontal", pre + "Center");
    const QRect pr = ini.rect("Horizontal", pre + "Rect");
    pos = QPointF(size.left() + panelPos[scode].x() - anchor.x() + centre.x() - pr.left(),
                  size.top() + panelPos[scode].y() - anchor.y() + centre.y() - pr.top());
  }
  layer(p, readoutImage(ini, size.size(), text), pos, QPointF(pivotAt) - pos, scode >= 2 ? 0 : angle);
  // The slide's controls come after the panels and the readout, so they stay visible where these
  // overlap.
  controls(1);
  if (compass) {  // the circle that the pencil describes
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(firstColor(ini, "BaseColors"), 1.2));
    p.drawEllipse(QPointF(pivotAt), M, M);
    p.restore();
  }
}

}  // namespace

int main(int argc, char **argv) {
  // Has to be set before QGuiApplication is created, since that is when Qt picks its platform. It
  // lets the tool run without a display, and a value already in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList a = app.arguments();
  if (a.size() != 5) {
    std::fprintf(stderr, "usage: olv_skinpreview <protractor|compass|calipers> <skin ini> <light|dark> <out.png>\n");
    return 2;
  }
  // Ini doesn't report a failed read. The image name is then empty, the path names just the
  // folder, and the null image check below ends the run with status 1.
  const Ini ini(a[2]);
  const QImage skin(QFileInfo(a[2]).absolutePath() + "/" + ini.s("Horizontal", "Image"));
  if (skin.isNull()) {
    std::fprintf(stderr, "olv_skinpreview: cannot read the skin image of %s\n", qPrintable(a[2]));
    return 1;
  }
  const QImage argb = skin.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Any word other than "dark" gives the light background.
  const bool dark = a[3] == "dark";
  // The canvas sizes go with the fixed pivots below. The compass circle, centred at y = 210 with
  // radius 140, spans 70 to 350 of the 420 rows.
  QImage out = background(dark, a[1] == "protractor" ? QSize(720, 470) : QSize(640, 420));
  QPainter p(&out);
  if (a[1] == "protractor")
    protractor(p, ini, argb, QPoint(200, 140));
  else if (a[1] == "compass")
    beam(p, ini, argb, QPoint(290, 210), true);
  else
    beam(p, ini, argb, QPoint(170, 120), false);
  // Painting must end before the image is converted and saved.
  p.end();
  // The background is opaque, so the alpha channel can be dropped. The file format follows from
  // the suffix of the output name.
  if (!out.convertToFormat(QImage::Format_RGB32).save(a[4])) {
    std::fprintf(stderr, "olv_skinpreview: cannot write %s\n", qPrintable(a[4]));
    return 1;
  }
  return 0;
}

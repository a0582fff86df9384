/*
 * These helpers turn QImage pictures and ini text into files, and paint the themed parts that go
 * into the pictures. Painting happens on premultiplied canvases from newCanvas; finish or pngBytes
 * converts them to straight alpha, and savePng chains pngBytes into writeFile. A Theme is plain
 * data handed to the painters. paintButton draws the key face for a look, picks the ink colour and
 * passes it to paintGlyph, which scales its shapes to the given box. Each of the public painters
 * brackets its work with save and restore, so the caller's pen, brush and clip come back
 * unchanged.
 */
#include "Common.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainterPath>
#include <QSaveFile>
#include <QtMath>
#include <stdexcept>

namespace gen {

// The result of mkpath is not looked at: if the folder cannot be made, open fails and the function
// throws. QSaveFile writes to a temporary file, so a failure at any step leaves an existing file
// at `path` as it was.
void writeFile(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile f(path);
  // The order matters: commit, which moves the new file into place, is reached only after a
  // complete write.
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    throw std::runtime_error(("cannot write " + path).toStdString());
}

// The buffer writes straight into `out`. A null image cannot be encoded, so it ends in the
// exception as well.
QByteArray pngBytes(const QImage &image) {
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  if (!image.convertToFormat(QImage::Format_ARGB32).save(&buf, "PNG"))
    throw std::runtime_error("PNG encoding failed");
  return out;
}

void savePng(const QImage &image, const QString &path) { writeFile(path, pngBytes(image)); }

void IniText::comment(const QString &text) { text_ += "; " + text + "\n"; }
// The blank line separates a section from whatever precedes it, a leading comment included; only a
// section that opens the text gets none.
void IniText::section(const QString &name) {
  if (!text_.isEmpty()) text_ += "\n";
  text_ += "[" + name + "]\n";
}
// Nothing is escaped, so a line break inside `value` would start a new ini line.
void IniText::value(const QString &key, const QString &value) { text_ += key + "=" + value + "\n"; }

// The last two numbers are a size, not the right and bottom edges: a 30 x 40 rectangle at (10, 20)
// gives "10, 20, 30, 40".
QString rectText(const QRect &r) {
  return QString("%1, %2, %3, %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
QString placeText(const QRect &r, int code) { return rectText(r) + QString(", %1").arg(code); }
QString pointText(const QPoint &p) { return QString("%1, %2").arg(p.x()).arg(p.y()); }
// Alpha is dropped. QColor(0x1c, 0x74, 0xd8) gives "1c74d8", the same form without '#' that the
// theme colour lists use.
QString colorText(const QColor &c) {
  return QString::asprintf("%02x%02x%02x", c.red(), c.green(), c.blue());
}

// The colour is taken by value, so the theme's own entry keeps its alpha.
static QColor alpha(QColor c, int a) {
  c.setAlpha(a);
  return c;
}

Theme glassTheme() {
  Theme t;
  t.name = "Clear Glass";
  t.description = "Frosted glass with dark ink, easy to read on light and dark windows alike.";
  t.body = QColor(0xf3, 0xf7, 0xfb);
  // The opacity is kept apart from `body`, which is itself opaque. paintBody reads neither of
  // them, so its caller must combine them into the fill it passes.
  t.bodyAlpha = 190;
  t.bodyEdge = QColor(0x1d, 0x2a, 0x38);
  t.bodyHalo = QColor(255, 255, 255, 210);
  t.ink = QColor(0x13, 0x1f, 0x2b);
  t.inkSoft = QColor(0x4f, 0x60, 0x72);
  t.accent = QColor(0x1c, 0x74, 0xd8);
  t.metalLight = QColor(0xf0, 0xf4, 0xf8);
  t.metalDark = QColor(0x85, 0x95, 0xa6);
  t.buttonTop = QColor(0xff, 0xff, 0xff);
  t.buttonBottom = QColor(0xd9, 0xe2, 0xeb);
  t.buttonEdge = QColor(0x36, 0x47, 0x59);
  t.buttonGlyph = QColor(0x18, 0x26, 0x34);
  t.readout = QColor(0x08, 0x12, 0x1c);
  t.displayFill = QColor(255, 255, 255, 238);
  t.bleed = QColor(0x8a, 0x98, 0xa8);
  // The two lists differ only in the order of their first two entries. That is enough to tell the
  // dots apart, because colourDot starts its slices with the first entry.
  t.colorsA = {"e5322d", "1f8fff", "1fa34a", "ff9f1a", "8e44d6", "1b1b1b", "ffffff"};
  t.colorsB = {"1f8fff", "e5322d", "1fa34a", "ff9f1a", "8e44d6", "1b1b1b", "ffffff"};
  t.fontFace = "DejaVu Sans";
  return t;
}

Theme graphiteTheme() {
  Theme t;
  t.name = "Night Graphite";
  t.description = "Smoked graphite with bright ink and amber highlights, for dark desktops.";
  t.body = QColor(0x1c, 0x23, 0x2b);
  t.bodyAlpha = 200;
  t.bodyEdge = QColor(0x03, 0x05, 0x08);
  t.bodyHalo = QColor(0xc4, 0xd0, 0xdc, 160);
  t.ink = QColor(0xf1, 0xf5, 0xf9);
  t.inkSoft = QColor(0xa3, 0xb3, 0xc4);
  t.accent = QColor(0xff, 0xad, 0x2b);
  t.metalLight = QColor(0x6a, 0x76, 0x84);
  t.metalDark = QColor(0x26, 0x2d, 0x36);
  t.buttonTop = QColor(0x4c, 0x57, 0x65);
  t.buttonBottom = QColor(0x2b, 0x33, 0x3d);
  t.buttonEdge = QColor(0x06, 0x09, 0x0d);
  // This light glyph colour also steers paintButton: its lightness is above 128, so the hover
  // glyph takes the accent undarkened.
  t.buttonGlyph = QColor(0xf3, 0xf6, 0xf9);
  t.readout = QColor(0xff, 0xe4, 0x9c);
  t.displayFill = QColor(0x0d, 0x11, 0x16, 240);
  t.bleed = QColor(0x30, 0x38, 0x42);
  t.colorsA = {"ffad2b", "35c4ff", "59d66b", "ff5a57", "c68cff", "ffffff"};
  t.colorsB = {"35c4ff", "ffad2b", "59d66b", "ff5a57", "c68cff", "ffffff"};
  t.fontFace = "DejaVu Sans";
  return t;
}

QFont uiFont(qreal pixelSize, bool bold) {
  QFont f("DejaVu Sans");
  f.setPixelSize(qMax(1, qRound(pixelSize)));
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

// A new QImage holds uninitialised memory, so the fill is needed before anything is blended onto
// it.
QImage newCanvas(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

QImage finish(const QImage &painted) { return painted.convertToFormat(QImage::Format_ARGB32); }

// The order is fill, halo, dark outline; each later step covers part of the one before. `fill` is
// used as given, including its alpha.
void paintBody(QPainter &p, const QPainterPath &shape, const QColor &fill, const Theme &t, qreal edge) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPath(shape);
  // Light inner outline, then the dark outer one: one of them shows on any background.
  QPen halo(t.bodyHalo, edge);
  halo.setJoinStyle(Qt::RoundJoin);
  p.setBrush(Qt::NoBrush);
  // Clipping to the shape cuts away the outer half of the halo stroke, so light never spills
  // outside the body. This replaces a clip set by the caller until restore brings it back.
  p.setClipPath(shape);
  // The stroke is centred on the outline. With edge 1.4 it is 3.36 wide and 1.68 of that lies
  // inside; the dark line then covers 0.7, leaving about 1 pixel of light.
  halo.setWidthF(edge * 2.4);
  p.setPen(halo);
  p.drawPath(shape);
  // The clip must go before the dark outline is drawn, or its outer half would be lost.
  p.setClipping(false);
  QPen dark(t.bodyEdge, edge);
  dark.setJoinStyle(Qt::RoundJoin);
  p.setPen(dark);
  p.drawPath(shape);
  p.restore();
}

void paintDisplay(QPainter &p, const QRectF &r, const Theme &t) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // The half-pixel inset keeps the 1 pixel outline inside `r` and, for whole-number rectangles, on
  // whole pixels instead of smeared over two.
  path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  p.setPen(QPen(alpha(t.bodyEdge, 200), 1.0));
  p.setBrush(t.displayFill);
  p.drawPath(path);
  p.restore();
}

// Angles follow the screen, where y grows downwards: 0 points right and 90 points down. The base
// lies `size` behind the tip and is 1.24 times `size` wide.
static QPainterPath arrowHead(QPointF tip, qreal angleDeg, qreal size) {
  const qreal a = qDegreesToRadians(angleDeg);
  QPointF dir(std::cos(a), std::sin(a));
  QPointF nrm(-dir.y(), dir.x());
  QPainterPath head;
  head.moveTo(tip);
  head.lineTo(tip - dir * size + nrm * size * 0.62);
  head.lineTo(tip - dir * size - nrm * size * 0.62);
  head.closeSubpath();
  return head;
}

void paintGlyph(QPainter &p, const QRectF &box, Glyph g, const QColor &ink, const Theme &t) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Glyphs are drawn in the largest centred square of the box. `P` maps 0..1 coordinates onto that
  // square, so a glyph keeps its proportions in a box of any shape.
  const qreal s = std::min(box.width(), box.height());
  const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
  auto P = [&](qreal x, qreal y) { return QPointF(r.left() + x * s, r.top() + y * s); };
  // The line width follows the size but has a floor, so small glyphs stay visible: a square of 20
  // gives 2.2, one of 10 gives 1.3 instead of 1.1.
  const qreal w = std::max(1.3, s * 0.11);
  QPen pen(ink, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);

  // The thin stroke around the fill rounds the corners. Like the other two helpers, it puts back
  // the normal pen afterwards, and the empty brush, so that following lines and ellipses are not
  // filled.
  auto tri = [&](QPointF a, QPointF b, QPointF c) {
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    p.setPen(QPen(ink, w * 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    p.drawPath(path);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen);
  };
  // A circular arrow from `from` to `to` degrees (screen angles, clockwise when to > from), with
  // its head at `to`.
  auto turn = [&](qreal from, qreal to, qreal radius, QPointF centre) {
    const QPointF c = P(centre.x(), centre.y());
    const qreal rr = radius * s;
    const bool cw = to > from;
    // The trim below depends on the radius. At radius 0.29 it is 0.6 * 0.34 / 0.29 = 0.70 radians,
    // about 40 degrees; at 0.52 it is about 22 degrees.
    const qreal headLen = s * 0.34;
    // Stop the stroke short of the head so the head's point stays sharp.
    const qreal trim = qRadiansToDegrees(headLen * 0.6 / rr) * (cw ? 1 : -1);
    QRectF arcBox(c.x() - rr, c.y() - rr, 2 * rr, 2 * rr);
    QPainterPath arc;
    arc.arcMoveTo(arcBox, -from);
    // QPainterPath counts arc angles counter-clockwise, so both start and sweep are negated. For
    // 200 to 460 the arc starts at -200 and sweeps about -220, leaving the last 40 degrees to the
    // head.
    arc.arcTo(arcBox, -from, -(to - trim - from));
    p.drawPath(arc);
    const qreal end = qDegreesToRadians(to);
    const QPointF tip(c.x() + rr * std::cos(end), c.y() + rr * std::sin(end));
    // The direction of travel at the end of the arc is a quarter turn ahead of the end angle, on
    // the side the arrow moves to.
    const qreal tangent = to + (cw ? 90 : -90);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // The straight head reaches back along a curve, so it is turned 12 degrees back from the
    // tangent to follow the arc.
    p.drawPath(arrowHead(tip, tangent - (cw ? 12 : -12), headLen));
    p.setBrush(Qt::NoBrush);
    p.setPen(pen);
  };
  // The slices run clockwise from the top. At least one and at most four colours are used; the
  // list must not be empty, because entry 0 is read in any case.
  auto colourDot = [&](const QString &letter, const QStringList &colours) {
    const QPointF c = P(0.5, 0.5);
    const qreal rr = s * 0.36;
    const int n = std::max<int>(1, std::min<int>(4, colours.size()));
    for (int i = 0; i < n; ++i) {
      QPainterPath slice;
      slice.moveTo(c);
      slice.arcTo(QRectF(c.x() - rr, c.y() - rr, 2 * rr, 2 * rr), 90 - i * 360.0 / n, -360.0 / n);
      slice.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(QColor("#" + colours.at(i)));
      p.drawPath(slice);
    }
    p.setBrush(Qt::NoBrush);
    // The ring is drawn after the slices so that it covers their outer edge.
    p.setPen(QPen(ink, std::max(1.0, w * 0.7)));
    p.drawEllipse(c, rr, rr);
    if (!letter.isEmpty()) {
      // The nearly opaque white disc keeps the dark letter readable whatever slice colours lie
      // beneath it.
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 255, 255, 235));
      p.drawEllipse(c, rr * 0.55, rr * 0.55);
      p.setPen(QColor(0x10, 0x18, 0x20));
      p.setFont(uiFont(s * 0.36, true));
      p.drawText(QRectF(c.x() - rr, c.y() - rr, 2 * rr, 2 * rr), Qt::AlignCenter, letter);
    }
    p.setPen(pen);
  };

  switch (g) {
    case Glyph::Close:
      p.drawLine(P(0.3, 0.3), P(0.7, 0.7));
      p.drawLine(P(0.7, 0.3), P(0.3, 0.7));
      break;
    case Glyph::Menu:
      for (qreal y : {0.32, 0.5, 0.68}) p.drawLine(P(0.27, y), P(0.73, y));
      break;
    case Glyph::ColorA: colourDot("A", t.colorsA); break;
    case Glyph::ColorB: colourDot("B", t.colorsB); break;
    case Glyph::ColorBase: colourDot("", t.colorsA); break;
    case Glyph::ColorSlide: colourDot("", t.colorsB); break;
    // The end is written as 460, not 100, because `turn` takes its direction from to > from. Both
    // rotation glyphs sweep 260 degrees.
    case Glyph::RotateCW: turn(200, 460, 0.29, {0.5, 0.53}); break;
    case Glyph::RotateCCW: turn(-20, -280, 0.29, {0.5, 0.53}); break;
    case Glyph::FlipUp: {
      // Turn to the next 45 degrees: a ray, the ray 45 degrees on, and the arrow between them.
      const QPointF c = P(0.2, 0.3);
      p.drawLine(c, c + QPointF(s * 0.68, 0));
      // Equal steps in x and y give the 45 degree ray, downwards on the screen. The arrow runs
      // from 4 to 41 degrees, which keeps it 4 degrees clear of either ray.
      p.drawLine(c, c + QPointF(s * 0.5, s * 0.5));
      turn(4, 41, 0.52, {0.2, 0.3});
      break;
    }
    case Glyph::FlipDown: {
      // This is FlipUp mirrored top to bottom: the vertex moves from 0.3 to 0.7, and the vertical
      // step and the angles change sign, which also reverses the arrow.
      const QPointF c = P(0.2, 0.7);
      p.drawLine(c, c + QPointF(s * 0.68, 0));
      p.drawLine(c, c + QPointF(s * 0.5, -s * 0.5));
      turn(-4, -41, 0.52, {0.2, 0.7});
      break;
    }
    case Glyph::SlideIn:  // two chevrons pointing inwards (towards the vertex)
      p.drawPolyline(QPolygonF({P(0.48, 0.28), P(0.26, 0.5), P(0.48, 0.72)}));
      p.drawPolyline(QPolygonF({P(0.72, 0.28), P(0.5, 0.5), P(0.72, 0.72)}));
      break;
    case Glyph::SlideOut:
      p.drawPolyline(QPolygonF({P(0.28, 0.28), P(0.5, 0.5), P(0.28, 0.72)}));
      p.drawPolyline(QPolygonF({P(0.52, 0.28), P(0.74, 0.5), P(0.52, 0.72)}));
      break;
    case Glyph::Shorten:  // an arrow back to the end stop: the distance gets shorter
      p.drawLine(P(0.2, 0.24), P(0.2, 0.76));
      // The shaft starts at 0.5, inside the head whose base is at 0.56, so no gap shows between
      // them.
      p.drawLine(P(0.5, 0.5), P(0.84, 0.5));
      tri(P(0.3, 0.5), P(0.56, 0.3), P(0.56, 0.7));
      break;
    case Glyph::Extend:  // an arrow away from the end stop: the distance gets longer
      p.drawLine(P(0.2, 0.24), P(0.2, 0.76));
      p.drawLine(P(0.3, 0.5), P(0.6, 0.5));
      tri(P(0.86, 0.5), P(0.6, 0.3), P(0.6, 0.7));
      break;
    case Glyph::MoveLeft: tri(P(0.26, 0.5), P(0.68, 0.26), P(0.68, 0.74)); break;
    case Glyph::MoveRight: tri(P(0.74, 0.5), P(0.32, 0.26), P(0.32, 0.74)); break;
    case Glyph::MoveUp: tri(P(0.5, 0.26), P(0.26, 0.68), P(0.74, 0.68)); break;
    case Glyph::MoveDown: tri(P(0.5, 0.74), P(0.26, 0.32), P(0.74, 0.32)); break;
    case Glyph::Radius: {
      const QPointF c = P(0.5, 0.5);
      p.setPen(QPen(ink, w * 0.8));
      p.drawEllipse(c, s * 0.34, s * 0.34);
      p.setPen(pen);
      p.drawLine(c, c + QPointF(s * 0.34, 0));
      p.setBrush(ink);
      // The brush set just before fills this dot, which marks the centre where the radius line
      // begins.
      p.drawEllipse(c, w * 0.7, w * 0.7);
      p.setFont(uiFont(s * 0.34, true));
      p.drawText(QRectF(P(0.32, 0.14), P(0.86, 0.5)), Qt::AlignCenter, "r");
      break;
    }
    case Glyph::Circumference: {
      const QPointF c = P(0.5, 0.5);
      // A heavier ring than the 0.8 in the radius and area glyphs, and no fill, puts the weight on
      // the outline itself.
      p.setPen(QPen(ink, w * 1.25));
      p.drawEllipse(c, s * 0.33, s * 0.33);
      p.setPen(pen);
      p.setFont(uiFont(s * 0.38, true));
      p.drawText(QRectF(P(0.1, 0.1), P(0.9, 0.9)), Qt::AlignCenter, "C");
      break;
    }
    case Glyph::Area: {
      const QPointF c = P(0.5, 0.5);
      QColor fill = ink;
      // An alpha of 90 out of 255 tints the disc to about 35 percent, so the letter in full ink
      // still stands out.
      fill.setAlpha(90);
      p.setBrush(fill);
      p.setPen(QPen(ink, w * 0.8));
      p.drawEllipse(c, s * 0.34, s * 0.34);
      p.setFont(uiFont(s * 0.38, true));
      p.drawText(QRectF(P(0.1, 0.1), P(0.9, 0.9)), Qt::AlignCenter, "A");
      break;
    }
  }
  p.restore();
}

// The face, its shading, the outline and the glyph are painted in that order, so the glyph ends up
// on top. `look` decides the gradient, edge, ink and glyph offset before any painting starts.
void paintButton(QPainter &p, const QRectF &cell, Look look, Glyph glyph, const Theme &t, bool round) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = cell.adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath shape;
  const qreal radius = std::min(r.width(), r.height()) * 0.3;
  if (round)
    shape.addEllipse(r);
  else
    shape.addRoundedRect(r, radius, radius);

  QLinearGradient grad(r.topLeft(), r.bottomLeft());
  QColor edge = t.buttonEdge;
  QColor ink = t.buttonGlyph;
  QPointF shift(0, 0);
  switch (look) {
    case Look::Normal:
      grad.setColorAt(0, t.buttonTop);
      grad.setColorAt(1, t.buttonBottom);
      break;
    case Look::Over:
      grad.setColorAt(0, t.buttonTop.lighter(112));
      grad.setColorAt(1, t.buttonTop);
      edge = t.accent;
      // The accent is darkened for contrast on a light key unless it is already light. The glass
      // accent has lightness 122, so it goes through darker(125); darker(100) would leave the
      // colour unchanged.
      ink = t.accent.darker(t.accent.lightness() > 150 ? 100 : 125);
      // Keys with light glyphs have dark faces, where a darkened accent would be hard to see. The
      // graphite accent has lightness 149 and would be darkened by the line above, so this test
      // restores it.
      if (t.buttonGlyph.lightness() > 128) ink = t.accent;
      break;
    case Look::Down:
      grad.setColorAt(0, t.accent.darker(135));
      grad.setColorAt(1, t.accent);
      edge = t.accent.darker(170);
      ink = QColor(255, 255, 255);
      // Only the glyph moves down, which makes the key look pressed. A height of 23 gives 0.92
      // pixels; below 15 the minimum of 0.6 applies.
      shift = QPointF(0, std::max(0.6, r.height() * 0.04));
      break;
  }
  p.setPen(Qt::NoPen);
  p.setBrush(grad);
  p.drawPath(shape);
  if (look != Look::Down) {  // a soft top highlight
    p.setClipPath(shape);
    QColor hi(255, 255, 255, look == Look::Over ? 110 : 70);
    p.setBrush(hi);
    // The ellipse is wider than the key and starts above it. Its lower edge lies at 0.95 - 0.55 =
    // 0.4 of the height, so inside the clip it leaves a curved sheen on the upper part.
    p.drawEllipse(QRectF(r.left() - r.width() * 0.2, r.top() - r.height() * 0.55, r.width() * 1.4, r.height() * 0.95));
    p.setClipping(false);
  } else {  // inner shadow of a pressed key
    p.setClipPath(shape);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.18));
    p.setClipping(false);
  }
  // The outline comes after the shading and without the clip, so its full width shows.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(edge, look == Look::Over ? 1.6 : 1.0));
  p.drawPath(shape);
  paintGlyph(p, r.translated(shift).adjusted(1, 1, -1, -1), glyph, ink, t);
  p.restore();
}

}  // namespace gen

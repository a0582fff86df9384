// Cursors, tray icons and the pictures of the splash and the dialogs.

#include "Art.h"

#include <QPainterPath>
#include <QtMath>

#include "Common.h"

namespace gen {

namespace {

QColor withAlpha(QColor c, int a) {
  c.setAlpha(a);
  return c;
}

// Paints a shape white with a black outline, the way pointer shapes stay visible everywhere.
void outlined(QPainter &p, const QPainterPath &path, const QColor &fill = Qt::white, qreal pen = 1.15) {
  p.setPen(QPen(Qt::black, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPath(path);
}

// The outline of a thick line from a to b as a fillable shape. The round caps reach w / 2 beyond
// both ends, so a finger of width 3.4 rises 1.7 above its given top.
QPainterPath capsule(QPointF a, QPointF b, qreal w) {
  QPainterPathStroker st;
  st.setWidth(w);
  st.setCapStyle(Qt::RoundCap);
  QPainterPath line;
  line.moveTo(a);
  line.lineTo(b);
  return st.createStroke(line);
}

// Unites a palm, four fingers and a thumb into one shape. Merging matters because outlined()
// strokes the path: separate parts would show black lines where they overlap.
QPainterPath handShape(bool closed) {
  QPainterPath hand;
  hand.addRoundedRect(QRectF(8.5, 13.5, 14, 13), 4.5, 4.5);
  const qreal xs[4] = {10.3, 13.8, 17.3, 20.8};
  const qreal tops[4] = {7.5, 5.0, 6.0, 8.5};
  for (int i = 0; i < 4; ++i) {
    // A closed hand has nearly level fingers: the middle two start at 12.0, the outer two at 12.8.
    // With the cap's 1.7 they still show as knuckles above the palm's top edge at 13.5.
    const qreal top = closed ? 12.0 + (i == 0 || i == 3 ? 0.8 : 0) : tops[i];
    hand = hand.united(capsule(QPointF(xs[i], top), QPointF(xs[i], 17), 3.4));
  }
  if (closed)
    hand = hand.united(capsule(QPointF(6.5, 17.5), QPointF(9.5, 20.5), 3.4));
  else
    hand = hand.united(capsule(QPointF(4.0, 13.5), QPointF(9.5, 21.0), 3.4));
  return hand.simplified();
}

// The tip lies at (1.5, 1.5), and cursorFiles sets the hot spot of arrow cursors to (2, 2) to
// match; moving one means moving the other.
QPainterPath arrowShape() {
  QPainterPath a;
  a.moveTo(1.5, 1.5);
  a.lineTo(1.5, 21.5);
  a.lineTo(6.3, 16.9);
  a.lineTo(9.6, 24.4);
  a.lineTo(12.6, 23.1);
  a.lineTo(9.4, 15.8);
  a.lineTo(15.8, 15.8);
  a.closeSubpath();
  return a;
}

enum class Badge { None, Extend, Rotate, Move, Relative, Plus, Link, Press };

// A small sign in the lower right corner; `phase` (0..1) animates it.
void paintBadge(QPainter &p, Badge badge, qreal phase, bool pressed) {
  if (badge == Badge::None) return;
  // The disc of radius 6.8 around this point ends at 31.3, and half the pen's width brings it to
  // 31.8, just inside the 32-pixel canvas. A larger badge needs another centre.
  const QPointF c(24.5, 24.5);
  p.setPen(QPen(Qt::black, 1.0));
  p.setBrush(QColor(255, 255, 255, 240));
  p.drawEllipse(c, 6.8, 6.8);
  const QColor ink = pressed ? QColor(0xc0, 0x3a, 0x10) : QColor(0x10, 0x5c, 0xc0);
  QPen pen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // Fills a triangle 3 long and 4 wide with its point at `tip`, facing `deg`. The canvas has y
  // growing downwards, so 90 faces down and 270 up. It puts the line pen and the empty brush back
  // afterwards, so a badge can go on drawing strokes.
  auto head = [&](QPointF tip, qreal deg) {
    const qreal a = qDegreesToRadians(deg);
    QPointF d(std::cos(a), std::sin(a)), n(-d.y(), d.x());
    QPainterPath h;
    h.moveTo(tip);
    h.lineTo(tip - d * 3.0 + n * 2.0);
    h.lineTo(tip - d * 3.0 - n * 2.0);
    h.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(h);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen);
  };
  switch (badge) {
    case Badge::Extend: {
      // A whole sine period over the phase lets the last frame lead back into the first without a
      // jump; e stays between 2.2 and 4.2.
      const qreal e = 3.2 + 1.0 * std::sin(phase * 2 * M_PI);
      p.drawLine(c + QPointF(-e, 0), c + QPointF(e, 0));
      head(c + QPointF(e + 1.6, 0), 0);
      head(c + QPointF(-e - 1.6, 0), 180);
      break;
    }
    case Badge::Rotate: {
      const qreal start = phase * 360;
      QRectF box(c.x() - 3.8, c.y() - 3.8, 7.6, 7.6);
      QPainterPath arc;
      // Qt counts arc angles anticlockwise, whereas cos and sin on this y-down canvas run
      // clockwise. The negated angles make both agree, so the arc ends at start + 250, where the
      // head is placed.
      arc.arcMoveTo(box, -start);
      arc.arcTo(box, -start, -250);
      p.drawPath(arc);
      const qreal end = qDegreesToRadians(start + 250);
      // The point on the circle is moved 1.2 along the tangent, and the extra 90 degrees turn the
      // head from facing outwards to facing along the arc.
      head(c + QPointF(std::cos(end), std::sin(end)) * 3.8 + QPointF(std::cos(end + M_PI / 2), std::sin(end + M_PI / 2)) * 1.2,
           start + 250 + 90);
      break;
    }
    case Badge::Move: {
      const qreal e = 3.0 + 0.7 * std::sin(phase * 2 * M_PI);
      p.drawLine(c + QPointF(-e, 0), c + QPointF(e, 0));
      p.drawLine(c + QPointF(0, -e), c + QPointF(0, e));
      head(c + QPointF(e + 1.4, 0), 0);
      head(c + QPointF(-e - 1.4, 0), 180);
      head(c + QPointF(0, e + 1.4), 90);
      head(c + QPointF(0, -e - 1.4), 270);
      break;
    }
    case Badge::Relative: {
      // Movement along 45-degree directions: a diagonal arrow over a small angle mark.
      const qreal a = qDegreesToRadians(-45.0 + 90.0 * std::round(phase * 3) );
      const QPointF d(std::cos(a), std::sin(a));
      p.drawLine(c - d * 3.2, c + d * 3.0);
      head(c + d * 4.6, qRadiansToDegrees(a));
      // Must follow head(), which sets the pen back to full ink.
      p.setPen(QPen(withAlpha(ink, 140), 1.0));
      p.drawLine(c + QPointF(-4.5, 4.0), c + QPointF(4.5, 4.0));
      break;
    }
    case Badge::Plus:
      p.drawLine(c + QPointF(-3.6, 0), c + QPointF(3.6, 0));
      p.drawLine(c + QPointF(0, -3.6), c + QPointF(0, 3.6));
      break;
    case Badge::Link: {
      // The two rings overlap by 2.0 - off: 0.4 at phase 0, more as the sine falls, and a slight
      // gap near its peak.
      const qreal off = 1.6 + 0.6 * std::sin(phase * 2 * M_PI);
      p.setPen(QPen(ink, 1.3));
      p.drawRoundedRect(QRectF(c.x() - 5.2 - off / 2, c.y() - 2.2, 6.2, 4.4), 2.2, 2.2);
      p.drawRoundedRect(QRectF(c.x() - 1.0 + off / 2, c.y() - 2.2, 6.2, 4.4), 2.2, 2.2);
      break;
    }
    case Badge::Press: {
      p.setBrush(ink);
      p.setPen(Qt::NoPen);
      // The dot only grows and then starts again: four frames give radii of 2.0, 2.5, 3.0 and 3.5.
      const qreal r = 2.0 + 2.0 * phase;
      p.drawEllipse(c, r, r);
      break;
    }
    // The early return has dealt with this value; the case keeps the switch complete over the
    // enum.
    case Badge::None: break;
  }
}

struct CursorDef {
  const char *file;
  bool arrow;    // arrow pointer (controls) or hand (parts)
  bool closed;   // closed hand: dragging
  Badge badge;
  int frames;
};

QImage cursorFrame(const CursorDef &d, qreal phase) {
  QImage img = newCanvas(32, 32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  if (d.arrow) {
    outlined(p, arrowShape());
  } else {
    // A soft shadow helps the hand on light backgrounds.
    p.setPen(Qt::NoPen);
    // Painted before the hand itself, so that only the strip shifted by one pixel remains visible.
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawPath(handShape(d.closed).translated(1, 1));
    outlined(p, handShape(d.closed));
    p.setPen(QPen(QColor(0, 0, 0, 130), 0.8));
    // Midpoints between neighbouring finger centres in handShape, such as (10.3 + 13.8) / 2 =
    // 12.05, so these creases must follow any change to the fingers. They start lower on a closed
    // hand, whose fingers are shorter.
    const qreal xs[3] = {12.05, 15.55, 19.05};
    for (qreal x : xs) p.drawLine(QPointF(x, d.closed ? 13.5 : 12), QPointF(x, 17));
  }
  paintBadge(p, d.badge, phase, d.closed || QByteArray(d.file).startsWith("down"));
  p.end();
  return finish(img);
}

// The order matters: cursorFiles takes the first 14 or 16 rows, so the two Link rows must stay
// last, and a row added before them changes both counts. In arrow rows `closed` leaves the shape
// alone and only selects the badge's pressed colour.
const CursorDef kCursors[] = {
    {"hand", false, false, Badge::None, 1},          {"grab", false, true, Badge::None, 1},
    {"pointer", true, false, Badge::None, 1},         {"down", true, true, Badge::Press, 4},
    {"handExtend", false, false, Badge::Extend, 6},   {"grabExtend", false, true, Badge::Extend, 6},
    {"handRotate", false, false, Badge::Rotate, 8},   {"grabRotate", false, true, Badge::Rotate, 8},
    {"handMove", false, false, Badge::Move, 6},       {"grabMove", false, true, Badge::Move, 6},
    {"handRelative", false, false, Badge::Relative, 4}, {"grabRelative", false, true, Badge::Relative, 4},
    {"pointerPlus", true, false, Badge::Plus, 1},     {"downPlus", true, true, Badge::Plus, 1},
    {"handLink", false, false, Badge::Link, 6},       {"grabLink", false, true, Badge::Link, 6},
};

// ---------------------------------------------------------------------------------------------
// Instrument pictures, drawn to any size in a unit square.

void drawInstrument(QPainter &p, const QRectF &box, Program prog, bool grey) {
  // The shorter side sets the scale, so the picture keeps its proportions; in a box that is not
  // square it sits at the top left rather than in the middle.
  const qreal s = std::min(box.width(), box.height());
  auto P = [&](qreal x, qreal y) { return QPointF(box.left() + x * s, box.top() + y * s); };
  QColor body = grey ? QColor(0xc8, 0xcc, 0xd0) : QColor(0xe6, 0xf1, 0xff);
  QColor edge = grey ? QColor(0x70, 0x76, 0x7c) : QColor(0x16, 0x3c, 0x6e);
  QColor accentA = grey ? QColor(0x90, 0x94, 0x98) : QColor(0xe5, 0x32, 0x2d);
  QColor accentB = grey ? QColor(0x80, 0x86, 0x8c) : QColor(0x1f, 0x8f, 0xff);
  // Line width follows the size but stays at least one pixel: a 16-pixel icon gets 1.0 instead of
  // 0.8, the splash's 190-pixel picture 9.5.
  const qreal lw = std::max(1.0, s / 20);
  // Pen, brush and antialiasing changes end with the matching restore(), since splashPicture goes
  // on using the same painter.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  switch (prog) {
    case Program::Protractor: {
      const QPointF v = P(0.5, 0.36);
      const qreal R = 0.46 * s;
      QPainterPath disc;
      disc.moveTo(v + QPointF(-R, 0));
      // From the left end, 180 degrees anticlockwise pass through the bottom to the right, so the
      // half disc hangs below v. That is why v sits high in the square, at 0.36.
      disc.arcTo(QRectF(v.x() - R, v.y() - R, 2 * R, 2 * R), 180, 180);
      disc.closeSubpath();
      p.setPen(QPen(edge, lw));
      p.setBrush(body);
      p.drawPath(disc);
      // Small icons leave out the scale, whose marks would run together. From 24 pixels there are
      // 7 marks, 30 degrees apart, and from 48 there are 19, 10 degrees apart.
      if (s >= 24) {
        p.setPen(QPen(edge, std::max(0.8, lw * 0.6)));
        for (int d = 0; d <= 180; d += (s >= 48 ? 10 : 30))
          p.drawLine(v + QPointF(std::cos(qDegreesToRadians(double(d))), std::sin(qDegreesToRadians(double(d)))) * R * 0.97,
                     v + QPointF(std::cos(qDegreesToRadians(double(d))), std::sin(qDegreesToRadians(double(d)))) * R * 0.82);
      }
      p.setPen(QPen(accentA, lw * 1.4, Qt::SolidLine, Qt::RoundCap));
      // With y downwards, -30 degrees rises out of the disc's flat edge, while the second arm at
      // 50 lies across the scale. The hub is drawn last to cover the joint.
      p.drawLine(v, v + QPointF(std::cos(qDegreesToRadians(-30.0)), std::sin(qDegreesToRadians(-30.0))) * R * 1.05);
      p.setPen(QPen(accentB, lw * 1.4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(v, v + QPointF(std::cos(qDegreesToRadians(50.0)), std::sin(qDegreesToRadians(50.0))) * R * 0.95);
      p.setPen(Qt::NoPen);
      p.setBrush(edge);
      p.drawEllipse(v, lw * 1.3, lw * 1.3);
      break;
    }
    case Program::Compass: {
      const QPointF a = P(0.22, 0.62), b = P(0.8, 0.62);
      QColor shape = accentB;
      shape.setAlpha(200);
      p.setPen(QPen(shape, lw));
      p.setBrush(Qt::NoBrush);
      const qreal r = b.x() - a.x();
      // drawArc takes sixteenths of a degree, so this runs from 10 to 80 degrees. The radius is
      // the distance from a to b, which makes it part of the circle that b would trace around a.
      p.drawArc(QRectF(a.x() - r, a.y() - r, 2 * r, 2 * r), 10 * 16, 70 * 16);
      p.setPen(QPen(edge, lw));
      QLinearGradient g(P(0, 0.55), P(0, 0.69));
      g.setColorAt(0, body);
      g.setColorAt(1, body.darker(135));
      p.setBrush(g);
      // The discs painted next cover both ends of this beam, and the small dots must come after
      // the discs.
      p.drawRoundedRect(QRectF(a.x(), a.y() - 0.055 * s, b.x() - a.x(), 0.11 * s), 0.03 * s, 0.03 * s);
      p.setBrush(body);
      p.drawEllipse(a, 0.13 * s, 0.13 * s);
      p.drawEllipse(b, 0.13 * s, 0.13 * s);
      p.setPen(Qt::NoPen);
      p.setBrush(accentA);
      p.drawEllipse(b, 0.045 * s, 0.045 * s);
      p.setBrush(edge);
      p.drawEllipse(a, 0.035 * s, 0.035 * s);
      break;
    }
    case Program::Calipers: {
      p.setPen(QPen(edge, lw));
      QLinearGradient g(P(0, 0.2), P(0, 0.32));
      g.setColorAt(0, body);
      g.setColorAt(1, body.darker(130));
      p.setBrush(g);
      p.drawRect(QRectF(P(0.06, 0.2), P(0.96, 0.32)));
      QPainterPath fixed;
      fixed.moveTo(P(0.08, 0.14));
      fixed.lineTo(P(0.34, 0.14));
      fixed.lineTo(P(0.34, 0.94));
      fixed.lineTo(P(0.2, 0.62));
      fixed.lineTo(P(0.2, 0.38));
      fixed.lineTo(P(0.08, 0.38));
      fixed.closeSubpath();
      p.setBrush(body);
      p.drawPath(fixed);
      QPainterPath slide;
      slide.moveTo(P(0.6, 0.12));
      slide.lineTo(P(0.9, 0.12));
      slide.lineTo(P(0.9, 0.4));
      slide.lineTo(P(0.74, 0.4));
      slide.lineTo(P(0.74, 0.62));
      slide.lineTo(P(0.6, 0.94));
      slide.closeSubpath();
      p.drawPath(slide);
      // The line marks the measured gap: it runs from 0.36 to 0.58, just clear of the jaw faces at
      // 0.34 and 0.6.
      p.setPen(QPen(accentA, lw * 1.2));
      p.drawLine(P(0.36, 0.78), P(0.58, 0.78));
      break;
    }
  }
  p.restore();
}

QImage trayImage(Program prog, int size, bool grey) {
  QImage img = newCanvas(size, size);
  QPainter p(&img);
  drawInstrument(p, QRectF(0, 0, size, size), prog, grey);
  p.end();
  return finish(img);
}

QString productName(Program p) {
  return p == Program::Protractor ? "Kelmora" : p == Program::Compass ? "Tuvenna" : "Rombeck";
}
QString toolName(Program p) {
  return p == Program::Protractor ? "Protractor" : p == Program::Compass ? "Compass" : "Calipers";
}

}  // namespace

QList<GeneratedFile> cursorFiles(Program program) {
  QList<GeneratedFile> out;
  const int count = program == Program::Protractor ? 16 : 14;
  for (int i = 0; i < count; ++i) {
    const CursorDef &d = kCursors[i];
    QList<QImage> frames;
    // The phase stays below 1, because 1 would repeat the first frame of a looping badge: four
    // frames get 0, 0.25, 0.5 and 0.75.
    for (int f = 0; f < d.frames; ++f) frames.append(cursorFrame(d, qreal(f) / d.frames));
    // Arrows act at their tip, hands near the canvas centre at the top of the palm.
    const QPoint hot = d.arrow ? QPoint(2, 2) : QPoint(15, 15);
    out.append({QString("img/%1.ani").arg(d.file), aniFile(frames, hot, d.frames > 1 ? 7 : 60, d.file)});
  }
  return out;
}

QList<GeneratedFile> trayIconFiles(Program program) {
  QList<QImage> colour, grey;
  // Each size is drawn anew rather than scaled, so line widths and scale marks suit it: the
  // protractor has no marks at 16, coarse ones at 24 and 32, and fine ones from 48.
  for (int size : {16, 24, 32, 48, 64}) {
    colour.append(trayImage(program, size, false));
    grey.append(trayImage(program, size, true));
  }
  return {{"AppTray.ico", icoFile(colour)}, {"AppTrayGray.ico", icoFile(grey)}};
}

QImage splashPicture(Program program) {
  QImage img = newCanvas(494, 300);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 494, 300);
  sky.setColorAt(0, QColor(0x0e, 0x2a, 0x4d));
  sky.setColorAt(1, QColor(0x1d, 0x5a, 0x8f));
  p.fillRect(img.rect(), sky);
  // Fine drafting grid.
  p.setPen(QPen(QColor(255, 255, 255, 22), 1));
  // The step divides the width exactly (26 x 19 = 494) but not the height, where the last line
  // falls at 285.
  for (int x = 0; x < 494; x += 19) p.drawLine(x, 0, x, 300);
  for (int y = 0; y < 300; y += 19) p.drawLine(0, y, 494, y);
  drawInstrument(p, QRectF(278, 36, 190, 190), program, false);
  p.setPen(Qt::white);
  p.setFont(uiFont(46, true));
  p.drawText(QPointF(34, 118), productName(program));
  p.setPen(QColor(0xcf, 0xe3, 0xff));
  p.setFont(uiFont(20));
  p.drawText(QPointF(36, 152), "On-screen " + toolName(program));
  p.setFont(uiFont(13));
  p.setPen(QColor(0xa9, 0xc6, 0xe8));
  // The text box ends at x 276, two pixels before the instrument's box begins, so wrapped lines
  // stay clear of the picture.
  p.drawText(QRectF(36, 166, 240, 60), Qt::TextWordWrap,
             program == Program::Protractor ? "Measure any angle on your screen."
             : program == Program::Compass  ? "Measure radii, circles and areas on your screen."
                                            : "Measure any distance on your screen.");
  // A light band at the bottom for the link and version labels.
  p.fillRect(QRectF(0, 266, 494, 34), QColor(0xee, 0xf4, 0xfa));
  p.setPen(QColor(0x4d, 0x63, 0x7a));
  p.setFont(uiFont(11));
  // Shares the band's top and height, so vertical centring is within the band; the right edge at
  // 484 leaves a margin of 10.
  p.drawText(QRectF(300, 266, 184, 34), Qt::AlignVCenter | Qt::AlignRight, "Olvaren");
  p.end();
  return finish(img);
}

QImage aboutPicture(Program program, int which) {
  QImage img = newCanvas(64, 64);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Any `which` other than 0 gives the palette.
  if (which == 0) {
    drawInstrument(p, QRectF(2, 2, 60, 60), program, false);
  } else {
    // A painter's palette: skins are the instrument's clothes.
    QPainterPath pal;
    pal.addEllipse(QRectF(6, 12, 52, 42));
    QPainterPath hole;
    hole.addEllipse(QRectF(38, 38, 9, 8));
    // Cutting the hole out of the path leaves the canvas visible there and lets the pen trace its
    // rim as well.
    pal = pal.subtracted(hole);
    p.setPen(QPen(QColor(0x6b, 0x4a, 0x2a), 1.5));
    p.setBrush(QColor(0xe9, 0xcf, 0xa4));
    p.drawPath(pal);
    const QColor dots[] = {QColor(0xe5, 0x32, 0x2d), QColor(0x1f, 0x8f, 0xff), QColor(0x1f, 0xa3, 0x4a),
                           QColor(0xff, 0xb0, 0x1a), QColor(0x8e, 0x44, 0xd6)};
    // Pairs with `dots` by index; the loop's count of 5 must match both arrays.
    const QPointF at[] = {{18, 24}, {28, 19}, {40, 20}, {17, 37}, {27, 44}};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
      p.setBrush(dots[i]);
      p.drawEllipse(at[i], 4.5, 4.5);
    }
  }
  p.end();
  return finish(img);
}

QImage appIcon(Program program) { return trayImage(program, 64, false); }

QImage webPicture() {
  QImage img = newCanvas(16, 16);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x16, 0x5d, 0xb8), 1.1));
  p.setBrush(QColor(0xdd, 0xee, 0xff));
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(5, 1.5, 6, 13));
  p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
  // This line and the next are shorter because the globe narrows: 3.5 above or below its centre,
  // the circle reaches only from about 2.5 to 13.5.
  p.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
  p.drawLine(QPointF(3, 11.5), QPointF(13, 11.5));
  p.end();
  return finish(img);
}

}  // namespace gen

// The skins of the three instruments. Each function lays the parts out on one image, paints them
// and writes the matching geometry; the geometry keys follow the placement rules of each program:
//
// Protractor: the arm images are sliders whose pivot (SlideCenter) sits on their inner end; an arm
//   of length L puts that point L pixels from the vertex, and the colour line runs from the vertex
//   (BaseEdge pixels out) to the slider. Arm controls are placed in base coordinates:
//   BaseCenter - SlideCenter + their place on the slider image.
// Compass and calipers: the base image is the needle leg / fixed jaw; the bar tile (BarRect, which
//   also gives the beam's axis) repeats from its own x as far as the opening; BaseEdge is the x of
//   the needle point / fixed face in the base image and SlideEdge that of the pencil point / sliding
//   face, counted from BaseRect's left. Panels stay upright; a panel's centre point lands where its
//   anchor lies relative to the pivot (the base panel with the vertical offset mirrored), and a
//   control on a panel is placed at anchor - centre + its place on the panel.

#include <QtMath>

#include "Skins.h"

namespace gen {

namespace {

QColor withAlpha(QColor c, int a) {
  c.setAlpha(a);
  return c;
}

QPointF polar(QPointF c, qreal r, qreal deg) {
  const qreal a = qDegreesToRadians(deg);
  return {c.x() + r * std::cos(a), c.y() + r * std::sin(a)};
}

void drawText(QPainter &p, QPointF centre, const QString &text, const QFont &font, const QColor &ink) {
  p.setFont(font);
  p.setPen(ink);
  QFontMetricsF fm(font);
  const qreal w = fm.horizontalAdvance(text);
  p.drawText(QPointF(centre.x() - w / 2, centre.y() + (fm.ascent() - fm.descent()) / 2), text);
}

// Placement of a control lying on a panel.
QRect onPanel(QPoint anchor, QPoint centreInPanel, QRect local) {
  return local.translated(anchor - centreInPanel);
}

SkinFiles finishSkin(SkinBuilder &b, const QString &imageName) {
  SkinFiles f;
  f.ini = b.iniText(imageName, "Olvaren design team", 1);
  f.image = b.finishedImage();
  return f;
}

// ---------------------------------------------------------------------------------------------
// Protractor

void paintProtractorBase(QPainter &p, QPointF v, qreal R, const Theme &t) {
  // A lower half-disc below the straight edge, with a strip above the edge for the vertex mark.
  QPainterPath shape;
  shape.moveTo(v.x() - R, v.y() - 12);
  shape.lineTo(v.x() + R, v.y() - 12);
  shape.lineTo(v.x() + R, v.y());
  shape.arcTo(QRectF(v.x() - R, v.y() - R, 2 * R, 2 * R), 0, -180);
  shape.closeSubpath();
  paintBody(p, shape, withAlpha(t.body, t.bodyAlpha), t, 1.4);

  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // A faint inner ring where the scale begins.
  p.setPen(QPen(withAlpha(t.inkSoft, 150), 1.0));
  p.drawArc(QRectF(v.x() - 116, v.y() - 116, 232, 232), 0, -180 * 16);
  // Degree ticks: every degree, longer every 5 and 10.
  for (int d = 0; d <= 180; ++d) {
    const qreal len = d % 10 == 0 ? 16 : d % 5 == 0 ? 10.5 : 6;
    const qreal width = d % 10 == 0 ? 1.35 : d % 5 == 0 ? 1.1 : 0.85;
    p.setPen(QPen(t.ink, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(polar(v, R - 1.2, d), polar(v, R - 1.2 - len, d));
  }
  // Numbers every 10 degrees: the outer scale counts clockwise from the right, the inner one the
  // other way round.
  const QFont outer = uiFont(11.5, true), inner = uiFont(8.5, false);
  for (int d = 0; d <= 180; d += 10) {
    QPointF at = polar(v, R - 28, d);
    if (d == 0) at += QPointF(-4, 7);
    if (d == 180) at += QPointF(4, 7);
    drawText(p, at, QString::number(d), outer, t.ink);
    if (d != 0 && d != 180) drawText(p, polar(v, R - 45, d), QString::number(180 - d), inner, t.inkSoft);
  }
  // The straight edge through the vertex.
  p.setPen(QPen(t.ink, 1.0));
  p.drawLine(QPointF(v.x() - R + 22, v.y() + 0.5), QPointF(v.x() + R - 22, v.y() + 0.5));
  // Vertex mark.
  p.setPen(QPen(t.accent, 1.6));
  p.setBrush(withAlpha(t.body, 230));
  p.drawEllipse(QPointF(v.x() + 0.5, v.y() + 0.5), 5.5, 5.5);
  p.setPen(QPen(t.ink, 1.0));
  p.drawLine(QPointF(v.x() + 0.5, v.y() - 9), QPointF(v.x() + 0.5, v.y() + 10));
  p.drawLine(QPointF(v.x() - 9, v.y() + 0.5), QPointF(v.x() + 10, v.y() + 0.5));
  p.restore();
}

void paintSlider(QPainter &p, QRect r, int axisY, const QString &letter, const Theme &t) {
  const QPointF o = r.topLeft();
  const qreal w = r.width(), bottom = r.height() - 1.5;
  QPainterPath shape;
  shape.moveTo(o.x() + 0.0, o.y() + axisY);
  shape.lineTo(o.x() + w - 8, o.y() + axisY);
  shape.quadTo(o.x() + w - 0.5, o.y() + axisY, o.x() + w - 0.5, o.y() + axisY + 8);
  shape.lineTo(o.x() + w - 0.5, o.y() + bottom - 6);
  shape.quadTo(o.x() + w - 0.5, o.y() + bottom, o.x() + w - 6, o.y() + bottom);
  shape.lineTo(o.x() + 8, o.y() + bottom);
  shape.closeSubpath();
  QLinearGradient g(o + QPointF(0, axisY), o + QPointF(0, bottom));
  g.setColorAt(0, withAlpha(t.metalLight, 235));
  g.setColorAt(1, withAlpha(t.metalDark, 225));
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(shape);
  p.setPen(QPen(t.bodyEdge, 1.1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);
  // The measuring edge: a crisp line on the axis row, with a small ruler scale under it.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(t.ink);
  p.drawLine(int(o.x()), int(o.y()) + axisY, int(o.x() + w - 8), int(o.y()) + axisY);
  for (int x = 5; x < w - 24; x += 5)
    p.drawLine(int(o.x()) + x, int(o.y()) + axisY + 1, int(o.x()) + x, int(o.y()) + axisY + (x % 10 == 0 ? 4 : 2));
  p.setRenderHint(QPainter::Antialiasing);
  // The arm's letter on the grip at the outer end.
  drawText(p, QPointF(o.x() + w - 11, o.y() + axisY + (bottom - axisY) / 2 + 1), letter, uiFont(12, true), t.ink);
  p.restore();
}

SkinFiles protractorSkin(const Theme &t, const QString &imageName) {
  const int R = 170, m = 6, strip = 12;
  const QRect baseRect(0, 0, 2 * R + 2 * m, R + strip + 2 * m);
  const QPoint baseCenter(R + m, m + strip);
  const int sliderW = 186, sliderH = 30, axisY = 2;
  const QRect slideA(0, baseRect.bottom() + 6, sliderW, sliderH);
  const QRect slideB(sliderW + 6, slideA.top(), sliderW, sliderH);
  const QPoint slideCenter(slideA.left(), slideA.top() + axisY);

  SkinBuilder b(Program::Protractor, t, 384, 330);
  QPainter &p = b.painter();
  paintProtractorBase(p, baseCenter, R, t);
  paintSlider(p, slideA, axisY, "A", t);
  paintSlider(p, slideB, axisY, "B", t);

  // Readout in a display window below the vertex.
  const QPoint v = baseCenter;
  const QRect readout(v.x() - 58, v.y() + 34, 116, 24);
  paintDisplay(p, QRectF(readout).adjusted(-2, -1, 2, 1), t);
  b.setSizeRect(readout, 0);

  b.setLookArea(slideA.bottom() + 6);
  b.addControl("Close", QRect(v.x() + 70, v.y() + 38, 18, 18), 0, Glyph::Close);
  b.addControl("ColorSlideA", QRect(v.x() + 44, v.y() + 78, 16, 16), 0, Glyph::ColorA, {}, true);
  b.addControl("ColorSlideB", QRect(v.x() - 60, v.y() + 78, 16, 16), 0, Glyph::ColorB, {}, true);
  b.addControl("Menu", QRect(v.x() - 88, v.y() + 38, 18, 18), 0, Glyph::Menu);
  b.addControl("MoveUp", QRect(v.x() - 8, v.y() + 66, 16, 16), 0, Glyph::MoveUp);
  b.addControl("MoveLeft", QRect(v.x() - 27, v.y() + 76, 16, 16), 0, Glyph::MoveLeft);
  b.addControl("MoveRight", QRect(v.x() + 11, v.y() + 76, 16, 16), 0, Glyph::MoveRight);
  b.addControl("MoveDown", QRect(v.x() - 8, v.y() + 86, 16, 16), 0, Glyph::MoveDown);

  // Arm controls, from the inner end of the slider outwards.
  const struct {
    const char *name;
    Glyph glyph;
  } arm[] = {{"FlipMinus", Glyph::FlipDown}, {"Flip", Glyph::FlipUp}, {"AngleMinus", Glyph::RotateCCW},
             {"Angle", Glyph::RotateCW}, {"Left", Glyph::SlideIn}, {"Right", Glyph::SlideOut},
             {"In", Glyph::Shorten}, {"Out", Glyph::Extend}};
  const QPoint armOrigin = baseCenter - (slideCenter - slideA.topLeft());  // slider (0,0) in base coordinates
  for (int i = 0; i < 8; ++i) {
    const QRect local(8 + i * 20, 9, 16, 16);
    const QRect place = local.translated(armOrigin);
    b.addControl(QString(arm[i].name) + "A", place, 1, arm[i].glyph, arm[i].name);
    b.addControl(QString(arm[i].name) + "B", place, 2, arm[i].glyph, arm[i].name);
  }

  b.main("SlideAColors", t.colorsA.join(", "));
  b.main("SlideBColors", t.colorsB.join(", "));
  b.geometry("BaseRect", rectText(baseRect));
  b.geometry("BaseEdge", QString::number(slideCenter.x() - slideA.left() + 8));
  b.geometry("SlideRect", rectText(slideA));
  b.geometry("SlideBRect", rectText(slideB));
  b.geometry("SlideEdge", QString::number(slideCenter.x() - slideA.left() + 1));
  b.geometry("CurveEdge", "24");
  b.geometry("BarRect", "0, 0, 0, 0");
  b.geometry("BaseCenter", pointText(baseCenter));
  b.geometry("SlideCenter", pointText(slideCenter));
  return finishSkin(b, imageName);
}

// ---------------------------------------------------------------------------------------------
// Beam instruments (compass and calipers) share the beam and the panels.

void paintBeam(QPainter &p, QRectF r, int phaseX, int period, const Theme &t) {
  // A rounded bar whose texture repeats every `period` pixels from x = phaseX.
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, withAlpha(t.metalLight, 245));
  g.setColorAt(0.5, withAlpha(t.metalLight.darker(112), 245));
  g.setColorAt(1, withAlpha(t.metalDark, 245));
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(r, g);
  p.setPen(t.bodyEdge);
  p.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
  p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()));
  p.setPen(withAlpha(t.bodyHalo, 160));
  p.drawLine(QPointF(r.left(), r.top() + 1), QPointF(r.right(), r.top() + 1));
  // Hinge segments: a fine groove at each period.
  for (int x = phaseX; x < r.right(); x += period) {
    if (x < r.left()) continue;
    p.setPen(withAlpha(t.bodyEdge, 110));
    p.drawLine(QPointF(x, r.top() + 3), QPointF(x, r.bottom() - 2));
    p.setPen(withAlpha(t.bodyHalo, 90));
    p.drawLine(QPointF(x + 1, r.top() + 3), QPointF(x + 1, r.bottom() - 2));
  }
  p.restore();
}

QRect panelPicture(QPainter &p, QRect r, const Theme &t) {
  paintBody(p, roundedRect(QRectF(r).adjusted(0.8, 0.8, -0.8, -0.8), 7), withAlpha(t.body, std::min(255, t.bodyAlpha + 30)), t, 1.3);
  return r;
}

void paintBoss(QPainter &p, QPointF c, qreal radius, const Theme &t, bool needle) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient g(c - QPointF(radius * 0.35, radius * 0.35), radius * 1.4);
  g.setColorAt(0, withAlpha(t.metalLight.lighter(110), 250));
  g.setColorAt(1, withAlpha(t.metalDark, 250));
  p.setBrush(g);
  p.setPen(QPen(t.bodyEdge, 1.2));
  p.drawEllipse(c, radius, radius);
  p.setPen(QPen(withAlpha(t.bodyHalo, 200), 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, radius - 1.6, radius - 1.6);
  // The exact point: a cross hair, a ring for the needle, a dot of lead for the pencil.
  p.setPen(QPen(t.ink, 1.0));
  p.drawLine(c + QPointF(-radius + 3, 0), c + QPointF(radius - 3, 0));
  p.drawLine(c + QPointF(0, -radius + 3), c + QPointF(0, radius - 3));
  if (needle) {
    p.setPen(QPen(t.accent, 1.5));
    p.drawEllipse(c, 3.5, 3.5);
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(t.accent);
    p.drawEllipse(c, 2.6, 2.6);
  }
  p.restore();
}

SkinFiles compassSkin(const Theme &t, const QString &imageName) {
  const int ay = 36, rowH = 72;
  const QRect baseRect(160, 0, 64, rowH);
  const int baseEdge = 18;                    // needle point in the base image
  const QRect barRect(baseRect.left() + 32, ay - 5, 16, 10);
  const QRect slideRect(230, 0, 40, rowH);
  const int pencil = 20;                      // pencil point in the slide image
  const int slideEdge = slideRect.left() - baseRect.left() + pencil;
  const QPoint basePanelAnchor(baseRect.left() + baseEdge - 102, ay);
  const QRect basePanelRect(basePanelAnchor.x() - 75, ay - 31, 150, 62);
  const QPoint slidePanelAnchor(baseRect.left() + slideEdge + 72, ay);
  const QRect slidePanelRect(slidePanelAnchor.x() - 45, ay - 24, 90, 48);

  SkinBuilder b(Program::Compass, t, 372, 200);
  QPainter &p = b.painter();
  // Needle leg: the bar leaves the boss to the right; its grooves line up with the tile.
  paintBeam(p, QRectF(baseRect.left() + baseEdge, barRect.top(), baseRect.right() + 1 - baseRect.left() - baseEdge, barRect.height()),
            barRect.left(), barRect.width(), t);
  paintBoss(p, QPointF(baseRect.left() + baseEdge + 0.5, ay + 0.5), 15, t, true);
  // Pencil leg.
  paintBoss(p, QPointF(slideRect.left() + pencil + 0.5, ay + 0.5), 15, t, false);
  // Panels.
  panelPicture(p, basePanelRect, t);
  panelPicture(p, slidePanelRect, t);

  const QPoint bc = basePanelAnchor, bcl = basePanelAnchor - basePanelRect.topLeft();
  const QRect readoutLocal(8, 7, 106, 24);
  paintDisplay(p, QRectF(readoutLocal.translated(basePanelRect.topLeft())).adjusted(-2, -1, 2, 1), t);
  b.setSizeRect(onPanel(bc, bcl, readoutLocal), 2);

  b.setLookArea(rowH + 4);
  const QRect typeLocal(120, 7, 24, 24);
  b.addControl("Radius", onPanel(bc, bcl, typeLocal), 2, Glyph::Radius);
  b.addControl("Circumference", onPanel(bc, bcl, typeLocal), 2, Glyph::Circumference);
  b.addControl("Area", onPanel(bc, bcl, typeLocal), 2, Glyph::Area);
  const struct {
    const char *name;
    Glyph glyph;
    int x;
  } baseRow[] = {{"Close", Glyph::Close, 6},        {"Menu", Glyph::Menu, 26},         {"ColorBase", Glyph::ColorBase, 46},
                 {"MoveLeft", Glyph::MoveLeft, 70}, {"MoveUp", Glyph::MoveUp, 90},     {"MoveDown", Glyph::MoveDown, 110},
                 {"MoveRight", Glyph::MoveRight, 130}};
  for (const auto &c : baseRow)
    b.addControl(c.name, onPanel(bc, bcl, QRect(c.x, 38, 17, 17)), 2, c.glyph, {}, c.glyph == Glyph::ColorBase);

  const QPoint sc = slidePanelAnchor, scl = slidePanelAnchor - slidePanelRect.topLeft();
  const struct {
    const char *name;
    Glyph glyph;
    int x, y;
  } slideRows[] = {{"FlipMinus", Glyph::FlipDown, 5, 5}, {"AngleMinus", Glyph::RotateCCW, 26, 5},
                   {"Angle", Glyph::RotateCW, 47, 5},    {"Flip", Glyph::FlipUp, 68, 5},
                   {"Left", Glyph::SlideIn, 5, 26},      {"In", Glyph::Shorten, 26, 26},
                   {"Out", Glyph::Extend, 47, 26},       {"Right", Glyph::SlideOut, 68, 26}};
  for (const auto &c : slideRows) b.addControl(c.name, onPanel(sc, scl, QRect(c.x, c.y, 17, 17)), 3, c.glyph);

  b.main("BaseColors", t.colorsA.join(", "));
  b.geometry("BaseRect", rectText(baseRect));
  b.geometry("BaseEdge", QString::number(baseEdge));
  b.geometry("SlideRect", rectText(slideRect));
  b.geometry("SlideEdge", QString::number(slideEdge));
  b.geometry("BarRect", rectText(barRect));
  b.geometry("BasePanelRect", rectText(basePanelRect));
  b.geometry("BasePanelCenter", pointText(basePanelAnchor));
  b.geometry("BasePanelAnchor", pointText(basePanelAnchor));
  b.geometry("SlidePanelRect", rectText(slidePanelRect));
  b.geometry("SlidePanelCenter", pointText(slidePanelAnchor));
  b.geometry("SlidePanelAnchor", pointText(slidePanelAnchor));
  return finishSkin(b, imageName);
}

SkinFiles calipersSkin(const Theme &t, const QString &imageName) {
  const int ay = 60, H = 176;
  const QRect baseRect(0, 0, 112, H);
  const int baseEdge = 76;                       // the fixed jaw's measuring face
  const QRect barRect(80, ay - 9, 16, 18);
  const QRect slideRect(124, 0, 96, H);
  const int face = 2;                            // the sliding jaw's face in its image
  const int slideEdge = slideRect.left() - baseRect.left() + face;
  // The readout panel floats above the slider, on the side away from the jaws.
  const QRect slidePanelRect(232, 2, 112, 32);
  const QPoint slidePanelCenter = slidePanelRect.center() + QPoint(1, 1);
  const QPoint slidePanelAnchor(baseRect.left() + slideEdge + 45, ay - 46);

  SkinBuilder b(Program::Calipers, t, 348, 300);
  QPainter &p = b.painter();
  const QColor bodyFill = withAlpha(t.body, std::min(255, t.bodyAlpha + 25));

  // Fixed jaw: the head with the beam's start, and the jaw hanging down to a point on the face.
  paintBeam(p, QRectF(60, barRect.top(), baseRect.right() + 1 - 60, barRect.height()), barRect.left(), barRect.width(), t);
  {
    QPainterPath head = roundedRect(QRectF(2.5, ay - 26.5, baseEdge - 2.5, 53), 8);
    QPainterPath jaw;
    jaw.moveTo(46, ay + 20);
    jaw.lineTo(baseEdge, ay + 20);
    jaw.lineTo(baseEdge, H - 3);
    jaw.lineTo(46, ay + 84);
    jaw.closeSubpath();
    QPainterPath shape = head.united(jaw);
    // Square corner on the face side of the head, so the face runs straight up to the beam.
    QPainterPath square;
    square.addRect(QRectF(baseEdge - 10, ay - 26.5, 10, 53));
    shape = shape.united(square);
    paintBody(p, shape, bodyFill, t, 1.3);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(t.ink);
    p.drawLine(baseEdge - 1, ay - 26, baseEdge - 1, H - 4);  // the measuring face
    p.restore();
  }
  // Sliding jaw: a block riding on the beam, its jaw hanging down from the face.
  {
    const qreal x0 = slideRect.left() + face;
    QPainterPath block = roundedRect(QRectF(x0, ay - 24.5, 90, 49), 7);
    QPainterPath jaw;
    jaw.moveTo(x0, ay + 20);
    jaw.lineTo(x0 + 30, ay + 20);
    jaw.lineTo(x0 + 30, ay + 84);
    jaw.lineTo(x0, H - 3);
    jaw.closeSubpath();
    QPainterPath square;
    square.addRect(QRectF(x0, ay - 24.5, 10, 49));
    paintBody(p, block.united(jaw).united(square), bodyFill, t, 1.3);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(t.ink);
    p.drawLine(int(x0), ay - 24, int(x0), H - 4);
    p.restore();
  }
  panelPicture(p, slidePanelRect, t);
  const QRect readoutLocal(6, 4, 100, 24);
  paintDisplay(p, QRectF(readoutLocal.translated(slidePanelRect.topLeft())).adjusted(-2, -1, 2, 1), t);
  const QPoint scl = slidePanelCenter - slidePanelRect.topLeft();
  b.setSizeRect(onPanel(slidePanelAnchor, scl, readoutLocal), 3);

  b.setLookArea(H + 4);
  b.addControl("Close", QRect(6, ay - 22, 18, 18), 0, Glyph::Close);
  b.addControl("Menu", QRect(28, ay - 22, 18, 18), 0, Glyph::Menu);
  b.addControl("ColorBase", QRect(50, ay - 22, 18, 18), 0, Glyph::ColorBase, {}, true);
  b.addControl("MoveLeft", QRect(6, ay + 4, 16, 16), 0, Glyph::MoveLeft);
  b.addControl("MoveUp", QRect(23, ay + 4, 16, 16), 0, Glyph::MoveUp);
  b.addControl("MoveDown", QRect(40, ay + 4, 16, 16), 0, Glyph::MoveDown);
  b.addControl("MoveRight", QRect(57, ay + 4, 16, 16), 0, Glyph::MoveRight);
  const int sx = slideRect.left() + face;
  const struct {
    const char *name;
    Glyph glyph;
    int x, y;
  } slide[] = {{"FlipMinus", Glyph::FlipDown, 8, -21}, {"AngleMinus", Glyph::RotateCCW, 28, -21},
               {"Angle", Glyph::RotateCW, 48, -21},    {"Flip", Glyph::FlipUp, 68, -21},
               {"Left", Glyph::SlideIn, 8, 4},         {"In", Glyph::Shorten, 28, 4},
               {"Out", Glyph::Extend, 48, 4},          {"Right", Glyph::SlideOut, 68, 4}};
  for (const auto &c : slide) b.addControl(c.name, QRect(sx + c.x, ay + c.y, 17, 17), 1, c.glyph);
  b.addControl("ColorSlide", QRect(sx + 4, ay + 28, 18, 18), 1, Glyph::ColorSlide, {}, true);

  b.main("BaseColors", t.colorsA.join(", "));
  b.main("SlideColors", t.colorsB.join(", "));
  b.main("OuterSlideEdge", "0");
  b.geometry("BaseRect", rectText(baseRect));
  // Colour pads: a stripe along the outer edge of each jaw.
  b.geometry("BasePadsRects", rectText(QRect(46, ay + 22, 7, 60)));
  b.geometry("BaseEdge", QString::number(baseEdge));
  b.geometry("SlideRect", rectText(slideRect));
  b.geometry("SlidePadsRects", rectText(QRect(sx + 24, ay + 22, 6, 60)));
  b.geometry("SlideEdge", QString::number(slideEdge));
  b.geometry("BarRect", rectText(barRect));
  b.geometry("BasePanelRect", "0, 0, 0, 0");
  b.geometry("BasePanelCenter", "0, 0");
  b.geometry("BasePanelAnchor", "0, 0");
  b.geometry("SlidePanelRect", rectText(slidePanelRect));
  b.geometry("SlidePanelCenter", pointText(slidePanelCenter));
  b.geometry("SlidePanelAnchor", pointText(slidePanelAnchor));
  return finishSkin(b, imageName);
}

}  // namespace

SkinFiles makeSkin(Program program, const Theme &theme, const QString &imageName) {
  switch (program) {
    case Program::Protractor: return protractorSkin(theme, imageName);
    case Program::Compass: return compassSkin(theme, imageName);
    case Program::Calipers: return calipersSkin(theme, imageName);
  }
  return {};
}

}  // namespace gen

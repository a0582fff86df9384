/*
 * Collects the parts of one skin while the painting code draws on a shared canvas, then turns them
 * into an atlas image and matching ini text. Control looks are packed into rows below the area set
 * by setLookArea, and their rectangles are kept by control name until iniText writes them out. The
 * look area therefore has to be set before controls are added, and each name in the program's
 * control list needs an addControl call before iniText. Painting has to be done before
 * finishedImage, which closes the painter.
 */
#include "SkinBuilder.h"

#include <stdexcept>

#include "framework/ProgramIdentity.h"

namespace gen {

QString programName(Program p) {
  switch (p) {
    case Program::Protractor: return "protractor";
    case Program::Compass: return "compass";
    case Program::Calipers: return "calipers";
  }
  return {};
}

QStringList controlNames(Program p) {
  // The programs read their skins' controls from these lists; the generated skins follow them.
  switch (p) {
    case Program::Protractor: return ControlNameList(kProtractorControls);
    case Program::Compass: return ControlNameList(kCompassControls);
    case Program::Calipers: return ControlNameList(kCalipersControls);
  }
  return {};
}

QPainterPath roundedRect(const QRectF &r, qreal radius) {
  QPainterPath p;
  p.addRoundedRect(r, radius, radius);
  return p;
}

// The painter opens on image_ here and stays open across calls, so image_ has to be declared
// before painter_ in the class.
SkinBuilder::SkinBuilder(Program program, const Theme &theme, int width, int height)
    : program_(program), theme_(theme), image_(newCanvas(width, height)), painter_(&image_) {
  painter_.setRenderHint(QPainter::Antialiasing);
  painter_.setRenderHint(QPainter::TextAntialiasing);
}

void SkinBuilder::setLookArea(int top, int left) {
  lookLeft_ = lookX_ = left;
  lookY_ = top;
  lookRowH_ = 0;
}

// Fills rows from left to right with 2 pixel gaps; the tallest look sets the row height. On a 384
// wide image starting at x = 2, looks 16 wide sit at 2, 20, ... 362; the next would end at 396,
// past 383, so it wraps.
QRect SkinBuilder::allocate(QSize size) {
  if (lookX_ + size.width() > image_.width() - 1) {
    lookX_ = lookLeft_;
    lookY_ += lookRowH_ + 2;
    lookRowH_ = 0;
  }
  // Throwing stops a skin whose looks would be cut off at the bottom edge.
  if (lookY_ + size.height() > image_.height())
    throw std::runtime_error("skin image too small for its control looks");
  QRect r(QPoint(lookX_, lookY_), size);
  lookX_ += size.width() + 2;
  lookRowH_ = std::max(lookRowH_, size.height());
  return r;
}

void SkinBuilder::addControl(const QString &name, const QRect &placement, int code, Glyph glyph,
                             const QString &lookKey, bool round) {
  if (!controlNames(program_).contains(name)) throw std::runtime_error(("unknown control " + name).toStdString());
  const QString key = lookKey.isEmpty() ? name : lookKey;
  Looks looks;
  // The first control with a key fixes the size and glyph of the looks; later ones reuse them, and
  // their own glyph is ignored. FlipMinusA and FlipMinusB thus take three pictures, not six.
  if (shared_.contains(key)) {
    looks = shared_.value(key);
  } else {
    looks.normal = allocate(placement.size());
    looks.over = allocate(placement.size());
    looks.down = allocate(placement.size());
    paintButton(painter_, looks.normal, Look::Normal, glyph, theme_, round);
    paintButton(painter_, looks.over, Look::Over, glyph, theme_, round);
    paintButton(painter_, looks.down, Look::Down, glyph, theme_, round);
    shared_.insert(key, looks);
  }
  controls_.insert(name, Control{placeText(placement, code), looks});
}

QImage SkinBuilder::finishedImage() {
  // The flag lets a repeated call skip ending the painter again.
  if (!finished_) {
    painter_.end();
    finished_ = true;
  }
  return finish(image_);
}

QByteArray SkinBuilder::iniText(const QString &imageName, const QString &author, int version) {
  // Names come from the program's list, so the order of addControl calls does not affect the
  // output.
  const QStringList names = controlNames(program_);
  for (const QString &n : names)
    if (!controls_.contains(n)) throw std::runtime_error(("skin lacks control " + n).toStdString());

  IniText ini;
  ini.comment(theme_.name + " skin for the " + programName(program_) + ".");
  ini.section("General");
  ini.value("Name", theme_.name);
  ini.value("Author", author);
  ini.value("Description", theme_.description);
  ini.value("Contact", "skins@olvaren.example");
  ini.value("Site", "https://www.olvaren.example/skins/");
  ini.value("Version", QString::number(version));
  const char *versionKey = program_ == Program::Protractor ? "ProtractorVersion"
                           : program_ == Program::Compass  ? "CompassVersion"
                                                           : "CaliperVersion";
  ini.value(versionKey, "4");

  ini.section("Main");
  ini.value("TransColor", "ff00ff");
  ini.value("BleedColor", colorText(theme_.bleed));
  ini.value("ButtonBleedColor", colorText(theme_.buttonEdge));
  for (const auto &kv : main_) ini.value(kv.first, kv.second);
  ini.value("FontFace", theme_.fontFace);
  ini.value("FontSize", program_ == Program::Protractor ? "17" : "16");
  ini.value("FontBold", "1");
  ini.value("FontItalic", "0");
  ini.value("FontColor", colorText(theme_.readout));
  ini.value("FontColorBack", colorText(theme_.displayFill));

  ini.section("Horizontal");
  ini.value("Image", imageName);
  for (const auto &kv : geometry_) ini.value(kv.first, kv.second);
  ini.value("SizeRect", sizeRect_);
  for (const QString &n : names) ini.value(n + "Rect", controls_.value(n).place);

  ini.section("HorizontalControlsDown");
  for (const QString &n : names) ini.value(n + "Rect", rectText(controls_.value(n).looks.down));
  ini.section("HorizontalControlsOver");
  for (const QString &n : names) ini.value(n + "Rect", rectText(controls_.value(n).looks.over));
  ini.section("HorizontalControls");
  for (const QString &n : names) ini.value(n + "Rect", rectText(controls_.value(n).looks.normal));
  return ini.bytes();
}

}  // namespace gen

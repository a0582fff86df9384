#pragma once
// Shared pieces of the data generator: output helpers, the skin ini builder, the colour themes and
// the painting of control looks and their glyphs.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace gen {

// Writes bytes to a file (creating its folder), replacing it atomically. Throws on failure.
void writeFile(const QString &path, const QByteArray &bytes);
// Saves an image as PNG with straight (not premultiplied) alpha.
void savePng(const QImage &image, const QString &path);
QByteArray pngBytes(const QImage &image);

// An ini text built in order; values are written as given.
class IniText {
 public:
  void comment(const QString &text);
  void section(const QString &name);
  void value(const QString &key, const QString &value);
  QByteArray bytes() const { return text_.toUtf8(); }

 private:
  QString text_;
};

// "x, y, w, h" and "x, y, w, h, code" as the skin format writes rectangles.
QString rectText(const QRect &r);
QString placeText(const QRect &r, int code);
QString pointText(const QPoint &p);
// rrggbb, red first.
QString colorText(const QColor &c);

// Look of a control: the normal, hover and pressed pictures.
enum class Look { Normal, Over, Down };

enum class Glyph {
  Close, Menu, ColorA, ColorB, ColorBase, ColorSlide,
  FlipUp, FlipDown, RotateCW, RotateCCW, SlideIn, SlideOut, Shorten, Extend,
  MoveLeft, MoveUp, MoveRight, MoveDown, Radius, Circumference, Area
};

// Colours of one skin family; the parts of each instrument take what they need.
struct Theme {
  QString name;          // skin name
  QString description;
  QColor body;           // translucent body of a part (disc, panels, jaws)
  int bodyAlpha;
  QColor bodyEdge;       // outer outline of a part
  QColor bodyHalo;       // inner light outline, keeps the edge visible on dark backgrounds
  QColor ink;            // ticks, numbers, glyph strokes
  QColor inkSoft;        // secondary scale
  QColor accent;         // hover ring, vertex marker
  QColor metalLight, metalDark;  // beams and arms
  QColor buttonTop, buttonBottom, buttonEdge;
  QColor buttonGlyph;
  QColor readout;        // readout text colour
  QColor displayFill;    // background panel behind the readout
  QColor bleed;
  QStringList colorsA, colorsB;  // colour lists
  QString fontFace;
};

Theme glassTheme();
Theme graphiteTheme();

// Paints one control look filling `r` (a rounded square, or a circle when `round`).
void paintButton(QPainter &p, const QRectF &r, Look look, Glyph glyph, const Theme &t, bool round = false);
void paintGlyph(QPainter &p, const QRectF &r, Glyph glyph, const QColor &ink, const Theme &t);

// A rounded body with a dark outline and a light inner outline.
void paintBody(QPainter &p, const QPainterPath &shape, const QColor &fill, const Theme &t, qreal edge = 1.4);

// A "display" panel for the readout.
void paintDisplay(QPainter &p, const QRectF &r, const Theme &t);

// Converts a painted premultiplied image to straight ARGB for saving.
QImage finish(const QImage &painted);
QImage newCanvas(int w, int h);

QFont uiFont(qreal pixelSize, bool bold = false);

}  // namespace gen

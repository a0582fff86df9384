#pragma once
// Builds one skin: its image (an atlas of the parts and of every control look) and its ini text.

#include <QMap>
#include <QPainterPath>

#include "Common.h"

namespace gen {

// Which program a skin is for; the control set and the version key follow from it.
enum class Program { Protractor, Compass, Calipers };

QString programName(Program p);        // "protractor", ...
QStringList controlNames(Program p);   // in the order the skin format holds them

class SkinBuilder {
 public:
  SkinBuilder(Program program, const Theme &theme, int width, int height);

  QImage &image() { return image_; }
  QPainter &painter() { return painter_; }
  const Theme &theme() const { return theme_; }

  // The region below which control looks are laid out, row by row, up to the image width.
  void setLookArea(int top, int left = 2);

  // Adds a control: its placement rectangle (already in the skin's placement coordinates) with its
  // attach code; its three looks are painted into the look area (shared between controls that
  // name the same `lookKey`).
  void addControl(const QString &name, const QRect &placement, int code, Glyph glyph,
                  const QString &lookKey = QString(), bool round = false);
  // The readout box.
  void setSizeRect(const QRect &placement, int code) { sizeRect_ = placeText(placement, code); }

  // A key of section "Horizontal" besides the controls, in the order of calls.
  void geometry(const QString &key, const QString &value) { geometry_.append({key, value}); }
  void main(const QString &key, const QString &value) { main_.append({key, value}); }

  // Finishes painting and returns the ini text; `imageName` is the image's file name.
  QByteArray iniText(const QString &imageName, const QString &author, int version);
  QImage finishedImage();

  // Largest y used by the look area so far (to size the image).
  int lookBottom() const { return lookY_ + lookRowH_; }

 private:
  struct Looks {
    QRect normal, over, down;
  };
  struct Control {
    QString place;
    Looks looks;
  };
  QRect allocate(QSize size);

  Program program_;
  Theme theme_;
  QImage image_;
  QPainter painter_;
  int lookLeft_ = 2, lookX_ = 2, lookY_ = 0, lookRowH_ = 0;
  QMap<QString, Looks> shared_;
  QMap<QString, Control> controls_;
  QString sizeRect_ = "0, 0, 0, 0, 0";
  QList<QPair<QString, QString>> geometry_, main_;
  bool finished_ = false;
};

// Paths used by several skins.
QPainterPath roundedRect(const QRectF &r, qreal radius);

}  // namespace gen

#pragma once
// Writers for the binary formats the programs read: icon and cursor images, animated cursors and
// zip archives.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

namespace gen {

// One image of an icon (.ico) or cursor (.cur) directory, as a 32-bit DIB with its AND mask.
QByteArray dibImage(const QImage &image);
// An icon file holding every image (each at most 256 pixels square).
QByteArray icoFile(const QList<QImage> &images);
// A cursor file with one image and its hot spot.
QByteArray curFile(const QImage &image, QPoint hotSpot);

// An animated cursor: RIFF "ACON" with an "anih" header and a "fram" list of cursor frames shown
// `jiffies` sixtieths of a second each.
QByteArray aniFile(const QList<QImage> &frames, QPoint hotSpot, int jiffies, const QString &title);

// A zip archive; members are deflated (or stored when that is smaller); a name ending in "/" is a
// folder entry.
struct ZipMember {
  QString name;
  QByteArray data;
};
QByteArray zipArchive(const QList<ZipMember> &members);

}  // namespace gen

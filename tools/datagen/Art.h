#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include "Formats.h"
#include "SkinBuilder.h"

namespace gen {

struct GeneratedFile {
  QString path;  // relative to the program folder
  QByteArray bytes;
};

// The animated cursors in "img/" (16 for the protractor, 14 for the others).
QList<GeneratedFile> cursorFiles(Program program);
// "AppTray.ico" and "AppTrayGray.ico".
QList<GeneratedFile> trayIconFiles(Program program);
// The splash picture (494 x 300), the two decorative pictures of About This Skin (64 x 64),
// the window icon (64 x 64) and the 16 x 16 picture of the "Visit Website" menu item.
QImage splashPicture(Program program);
QImage aboutPicture(Program program, int which);
QImage appIcon(Program program);
QImage webPicture();

}  // namespace gen

// olv_datagen <protractor|compass|calipers> <program folder>
//
// Writes every generated file that ships next to a program: the default skin (ini and image), an
// extra skin as a skin package, the animated cursors, the tray icons and the pictures of the
// splash and the dialogs. The build runs it; it needs no network and no input files.

#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <exception>

#include "Art.h"
#include "Formats.h"
#include "Skins.h"

using namespace gen;

static QString packageExtension(Program p) {
  return p == Program::Protractor ? ".protractorskin" : p == Program::Compass ? ".compassskin" : ".caliperskin";
}

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: olv_datagen <protractor|compass|calipers> <program folder>\n");
    return 2;
  }
  Program program;
  if (args[1] == "protractor")
    program = Program::Protractor;
  else if (args[1] == "compass")
    program = Program::Compass;
  else if (args[1] == "calipers")
    program = Program::Calipers;
  else {
    std::fprintf(stderr, "olv_datagen: unknown program \"%s\"\n", qPrintable(args[1]));
    return 2;
  }
  const QString dir = QDir(args[2]).absolutePath() + "/";
  try {
    // Default skin.
    const SkinFiles def = makeSkin(program, glassTheme(), "default.png");
    writeFile(dir + "default/default.ini", def.ini);
    savePng(def.image, dir + "default/default.png");

    // The extra skin, as a package: one folder with its ini and image.
    const SkinFiles extra = makeSkin(program, graphiteTheme(), "graphite.png");
    const QByteArray package = zipArchive({{"NightGraphite/", {}},
                                           {"NightGraphite/graphite.ini", extra.ini},
                                           {"NightGraphite/graphite.png", pngBytes(extra.image)}});
    writeFile(dir + "packages/NightGraphite" + packageExtension(program), package);
    QDir().mkpath(dir + "skins");

    for (const GeneratedFile &f : cursorFiles(program)) writeFile(dir + f.path, f.bytes);
    for (const GeneratedFile &f : trayIconFiles(program)) writeFile(dir + f.path, f.bytes);

    savePng(splashPicture(program), dir + "img/splash.png");
    savePng(aboutPicture(program, 0), dir + "img/aboutSkin1.png");
    savePng(aboutPicture(program, 1), dir + "img/aboutSkin2.png");
    savePng(appIcon(program), dir + "img/appIcon.png");
    savePng(webPicture(), dir + "img/visitWebsite.png");
  } catch (const std::exception &e) {
    std::fprintf(stderr, "olv_datagen: %s\n", e.what());
    return 1;
  }
  return 0;
}

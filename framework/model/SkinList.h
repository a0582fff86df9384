#pragma once
// TSkinList: the installed skins of a program (the default skin, then one skin per sub-folder of
// the skins folder that holds an ini file) and the current skin.
//
// Sub-folders are listed in the order of their names compared without letter case, so that the
// Skins menu and the automation skin indices are the same on every machine.
//
// A skin whose picture cannot be read is listed, but never becomes the current skin: choosing it
// (Select, Reload) keeps the skin in use, and a selected skin found so at creation gives way to
// the default skin. A PNG picture says so with PictureProblem's message; a bitmap picture has
// already said so with the skin reader's "unrecoverable problem", which also ends the program.

#include <QString>
#include <QStringList>
#include <memory>

#include "framework/model/CaliperSkin.h"

class TSkinList {
 public:
  // `skinsFolder`: the program folder + "skins" (no trailing separator); `defaultIniPath`: the
  // default skin's ini; `selectedIniPath`: the saved choice (the option "skinPath"), which selects
  // the skin whose path equals it exactly, else the default skin (also when the selected skin's
  // picture cannot be read). The skins are read with the keys of the program `kind`.
  TSkinList(const QString &skinsFolder, const QString &defaultIniPath,
            const QString &selectedIniPath, TProgramKind kind);
  ~TSkinList();
  TSkinList(const TSkinList &) = delete;
  TSkinList &operator=(const TSkinList &) = delete;

  const TProgramKind Kind;
  // The current skin (owned); null only when no listed skin can be read.
  TCaliperSkin *Current = nullptr;
  QString Folder;
  QStringList Names;
  QStringList Paths;
  int32_t Index = 0;

  // Reads the skin to learn its name and appends name and path; a skin that cannot be read is
  // left out with the message "There is a problem with one of the skins.".
  void AddSkin(const QString &iniPath);
  // Whether folder/subFolder holds a skin: the first "*.ini" entry (letter case ignored) is a
  // regular file; its name goes to `iniName`.
  static bool FindSkinIni(const QString &folder, const QString &subFolder, QString &iniName);
  // Selects and reads skin i when 0 <= i < Names.count() and i differs from Index. When the skin
  // or its picture cannot be read, the message is shown, the current skin and Index stay as they
  // were, and the result is false (with the reason in Problem); otherwise true.
  bool Select(int i);
  // Reads the current skin again. When it or its picture cannot be read, the message is shown,
  // the skin in use stays, and the result is false (with the reason in Problem).
  bool Reload();
  // Why the last Select or Reload kept the skin in use; empty after one that succeeded.
  QString Problem;

  // Whether the skin's picture could be read (its size is known), and the message for one that
  // could not: which skin, and which file.
  static bool PictureReadable(const TCaliperSkin &skin);
  static QString PictureProblem(const TCaliperSkin &skin);
  // Puts the skin that the last Select or Reload replaced back in use, with its index: for a skin
  // that was read but is then refused (its pictures cannot be made), so that the skin in use stays
  // the one the tool is drawn from. False when there is none.
  bool Restore();
  // The number of skins on disk (1 + sub-folders with an ini file) differs from Names.count().
  bool SkinsChanged() const;

 private:
  QStringList SkinFolders() const;
  // Reads the skin at Index into Current; `anyPicture`: also one whose picture cannot be read.
  // False when the skin was not read or its picture cannot be.
  bool Read(bool anyPicture);

  std::unique_ptr<TCaliperSkin> replaced_;  // what the last Select or Reload replaced
  int32_t replacedIndex_ = 0;
};

#pragma once
// TSkinList: the installed skins of a program (the default skin, then one skin per sub-folder of
// the skins folder that holds an ini file) and the current skin.
//
// Sub-folders are listed in the order of their names compared without letter case, so that the
// Skins menu and the automation skin indices are the same on every machine.

#include <QString>
#include <QStringList>
#include <memory>

#include "framework/model/CaliperSkin.h"

class TSkinList {
 public:
  // `skinsFolder`: the program folder + "skins" (no trailing separator); `defaultIniPath`: the
  // default skin's ini; `selectedIniPath`: the saved choice (the option "skinPath"), which selects
  // the skin whose path equals it exactly, else the default skin. The skins are read with the
  // keys of the program `kind`.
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
  // cannot be read, the message is shown and the current skin and Index stay as they were. True
  // when the current skin was replaced.
  bool Select(int i);
  // Reads the current skin again. When it cannot be read, the message is shown, the skin in use
  // stays, and the result is false.
  bool Reload();
  // Puts the skin that the last Select or Reload replaced back in use, with its index: for a skin
  // that was read but is then refused (its pictures cannot be made), so that the skin in use stays
  // the one the tool is drawn from. False when there is none.
  bool Restore();
  // The number of skins on disk (1 + sub-folders with an ini file) differs from Names.count().
  bool SkinsChanged() const;

 private:
  QStringList SkinFolders() const;

  std::unique_ptr<TCaliperSkin> replaced_;  // what the last Select or Reload replaced
  int32_t replacedIndex_ = 0;
};

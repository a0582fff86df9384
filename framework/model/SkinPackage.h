#pragma once
// Skin packages: zip archives of one skin folder (an ini file and its images) that a program
// unpacks into a folder of its "skins" folder when it finds them on its command line.
//
// A package is outside input. Its folder name and its member names are checked before anything
// is written: names that are empty, "." or "..", or hold control characters are refused, and so
// is a package folder that exists as a symbolic link. Members are unpacked into a fresh staging
// folder inside "skins" first and moved into the package folder only when every member was read
// and checked, so a broken package leaves nothing half-installed; a symbolic link already in the
// package folder is replaced, never followed. The archive reader bounds member and total sizes.

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/rtl/SysUtils.h"

// Raised when a package is refused or cannot be installed; the text names the package and why.
class ESkinPackageError : public Exception {
 public:
  using Exception::Exception;
};

namespace SkinPackage {

// Lower case of the letters A to Z only.
QString LowerAscii(const QString &s);

// The argument's extension: from its last "." on, provided no "/", "\" or ":" follows it.
QString FileExtension(const QString &arg);

// The start-in-tray switch: the whole argument, lower-cased, equals "/m".
bool IsStartInTraySwitch(const QString &arg);

// The argument names a package: its extension, lower-cased, equals `extension` (".protractorskin").
bool IsPackageArgument(const QString &arg, const QString &extension);

// The folder name for a package argument: the argument's last path component after the first
// occurrence of its own extension (any letter case) was removed. Empty when there is none.
QString PackageFolderName(const QString &arg);

// The file a member lands in: the part of its stored name after the last "/", "\" or ":".
QString MemberFileName(const QString &storedName);

// A folder or file name that may be created inside the skins folder: not empty, not "." or "..",
// no control characters and no separators.
bool IsSafeName(const QString &name);

struct TInstallResult {
  QString PackageFolder;  // skins folder + "/" + folder name
  QStringList Files;      // full paths written, in member order (a repeated name once)
  QString IniFile;        // full path of the last ".ini" member, or empty
};

// Installs the package `package` into `skinsFolder` (which must exist). When the package holds an
// ".ini" member, `selectSkin` is called with that member's full path after the files are in place.
// Raises ESkinPackageError (or the archive reader's error) and writes nothing into the package
// folder when the package is refused or cannot be read.
TInstallResult Install(const QString &package, const QString &skinsFolder,
                       const std::function<void(const QString &iniPath)> &selectSkin);

}  // namespace SkinPackage

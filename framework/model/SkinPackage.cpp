/*
 * Recognises skin package arguments and installs a package, which is a zip archive, as a folder of
 * skin files. Install works in stages: it derives the folder name, loads the archive, checks every
 * member name, unpacks into a staging folder, renames the files into place, and last reports the
 * ini file to the caller. Failures leave as exceptions, and those raised before the renames leave
 * existing files of the package folder untouched.
 */
#include "framework/model/SkinPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "platform/rtl/ZipFile.h"

namespace SkinPackage {

namespace {

// Backslash and colon count on every platform, since archives may store Windows paths:
// "blue\a.png" is cut to "a.png" and "C:a.ini" to "a.ini".
bool IsSeparator(QChar c) {
  return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':');
}

QString LastComponent(const QString &s) {
  int i = s.size() - 1;
  while (i >= 0 && !IsSeparator(s[i])) --i;
  // Without a separator i ends at -1 and the whole text is returned; a text ending in a separator
  // gives an empty string, which Install uses to spot folder entries.
  return s.mid(i + 1);
}

enum class TPathKind { Missing, Directory, Symlink, Other };

TPathKind Kind(const QString &path) {
  struct stat st;
  // lstat reports a link as a link even when it points to a directory. Any failure of the call,
  // not just an absent path, counts as Missing.
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return TPathKind::Missing;
  if (S_ISLNK(st.st_mode)) return TPathKind::Symlink;
  if (S_ISDIR(st.st_mode)) return TPathKind::Directory;
  return TPathKind::Other;
}

[[noreturn]] void Refuse(const QString &package, const QString &why) {
  throw ESkinPackageError(QStringLiteral("The skin package \"%1\" cannot be installed: %2")
                              .arg(package, why));
}

}  // namespace

// Changes only A to Z and keeps the length, so a position found in the lowered text also fits the
// original; PackageFolderName depends on that.
QString LowerAscii(const QString &s) {
  QString r = s;
  for (QChar &c : r)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  return r;
}

// Searches backwards and stops at a separator, so a dot in a folder name is not taken: "a.b/c"
// gives an empty string. The dot is part of the result, as in ".ini".
QString FileExtension(const QString &arg) {
  for (int i = arg.size() - 1; i >= 0; --i) {
    if (IsSeparator(arg[i])) return QString();
    if (arg[i] == QLatin1Char('.')) return arg.mid(i);
  }
  return QString();
}

bool IsStartInTraySwitch(const QString &arg) { return LowerAscii(arg) == QLatin1String("/m"); }

bool IsPackageArgument(const QString &arg, const QString &extension) {
  // An empty extension matches nothing; otherwise each argument without an extension would pass as
  // a package.
  return !extension.isEmpty() && LowerAscii(FileExtension(arg)) == LowerAscii(extension);
}

QString PackageFolderName(const QString &arg) {
  const QString ext = FileExtension(arg);
  QString rest = arg;
  if (!ext.isEmpty()) {
    const int at = LowerAscii(arg).indexOf(LowerAscii(ext));
    if (at >= 0) rest.remove(at, ext.size());
  }
  return LastComponent(rest);
}

QString MemberFileName(const QString &storedName) { return LastComponent(storedName); }

bool IsSafeName(const QString &name) {
  // The name is appended to a folder path, where "." and ".." would lead to that folder itself or
  // its parent.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (QChar c : name) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F || IsSeparator(c)) return false;
  }
  return true;
}

TInstallResult Install(const QString &package, const QString &skinsFolder,
                       const std::function<void(const QString &iniPath)> &selectSkin) {
  const QString folderName = PackageFolderName(package);
  if (!IsSafeName(folderName))
    Refuse(package, QStringLiteral("its name \"%1\" is not a valid folder name.").arg(folderName));

  TZipFile zip;
  try {
    zip.LoadFromFile(package);
  } catch (const EZipFileError &e) {
    // The reader's reason ("The file is not a zip archive.") does not always say which file.
    if (e.Message.contains(package)) throw;
    throw EZipFileError(QStringLiteral("The skin package \"%1\" cannot be installed: %2")
                            .arg(package, e.Message));
  }

  // lstat follows a link when the path ends in a slash, so the slashes go first and a skins folder
  // that is itself a link is refused. A lone "/" is kept.
  QString skins = skinsFolder;
  while (skins.size() > 1 && skins.endsWith(QLatin1Char('/'))) skins.chop(1);
  if (Kind(skins) != TPathKind::Directory)
    Refuse(package, QStringLiteral("the folder \"%1\" does not exist.").arg(skins));

  TInstallResult result;
  result.PackageFolder = skins + QLatin1Char('/') + folderName;

  // Check every name first, so that a refused package writes nothing at all.
  std::vector<int> members;
  for (int i = 0; i < zip.Count(); ++i) {
    const QString stored = zip.Name(i);
    // The folders inside the archive are dropped: "images/a.png" is installed as "a.png".
    const QString file = MemberFileName(stored);
    if (file.isEmpty()) {
      if (stored.isEmpty()) Refuse(package, QStringLiteral("a member has an empty name."));
      continue;  // a folder entry
    }
    if (!IsSafeName(file))
      Refuse(package, QStringLiteral("the member \"%1\" has no valid file name.").arg(stored));
    members.push_back(i);
  }
  // An archive with no files creates nothing; the result carries the folder path but no files.
  if (members.empty()) return result;

  const TPathKind target = Kind(result.PackageFolder);
  if (target == TPathKind::Symlink)
    Refuse(package, QStringLiteral("\"%1\" is a symbolic link.").arg(result.PackageFolder));
  if (target == TPathKind::Other)
    Refuse(package, QStringLiteral("\"%1\" exists and is not a folder.").arg(result.PackageFolder));

  // Unpack into a staging folder beside the package folder (same file system, so the final moves
  // are renames). Later members of the same file name replace earlier ones, as in place.
  QTemporaryDir staging(skins + QStringLiteral("/.install-XXXXXX"));
  if (!staging.isValid())
    Refuse(package, QStringLiteral("no working folder can be created in \"%1\".").arg(skins));
  std::map<QString, bool> written;  // file name -> seen
  QStringList order;
  for (int i : members) {
    const QString file = MemberFileName(zip.Name(i));
    const QByteArray bytes = zip.Data(i);  // checks the CRC and the size bound
    QFile out(staging.path() + QLatin1Char('/') + file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() ||
        !out.flush()) {
      Refuse(package, QStringLiteral("\"%1\" cannot be written: %2").arg(file, out.errorString()));
    }
    out.close();
    // Each file name enters the order once. With "a/x.png" and "b/x.png" the second overwrites the
    // staged file, and a second rename would fail because the first has already moved it.
    if (!written[file]) {
      written[file] = true;
      order << file;
    }
    // The path is that of the final place, not of the staging folder. With several ini files the
    // last one in archive order is reported.
    if (LowerAscii(FileExtension(file)) == QLatin1String(".ini"))
      result.IniFile = result.PackageFolder + QLatin1Char('/') + file;
  }

  // A failed mkdir is accepted when a directory is there by now, for instance because another
  // process created it.
  if (target == TPathKind::Missing &&
      ::mkdir(QFile::encodeName(result.PackageFolder).constData(), 0777) != 0 &&
      Kind(result.PackageFolder) != TPathKind::Directory) {
    Refuse(package, QStringLiteral("the folder \"%1\" cannot be created: %2")
                        .arg(result.PackageFolder, QString::fromLocal8Bit(std::strerror(errno))));
  }
  // Checked again because the path may have changed since the first look; the renames would go
  // through a link put there meanwhile.
  if (Kind(result.PackageFolder) != TPathKind::Directory)
    Refuse(package, QStringLiteral("\"%1\" is not a folder.").arg(result.PackageFolder));

  // Files move one at a time, so a refusal midway leaves the earlier ones installed. Files already
  // in the folder that the package does not contain stay there.
  for (const QString &file : order) {
    const QString from = staging.path() + QLatin1Char('/') + file;
    const QString to = result.PackageFolder + QLatin1Char('/') + file;
    if (Kind(to) == TPathKind::Directory)
      Refuse(package, QStringLiteral("\"%1\" is a folder.").arg(to));
    // rename() replaces a symbolic link itself; it never writes through it.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
      Refuse(package, QStringLiteral("\"%1\" cannot be written: %2")
                          .arg(to, QString::fromLocal8Bit(std::strerror(errno))));
    result.Files << to;
  }

  // Called after all files are in place, so the callback can read the complete skin.
  if (!result.IniFile.isEmpty() && selectSkin) selectSkin(result.IniFile);
  return result;
}

}  // namespace SkinPackage

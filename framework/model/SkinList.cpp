/*
 * Lists the skins found on disk and owns the one in use. Each candidate is read once for its name,
 * which keeps Names and Paths in step, and the chosen one is then read again as the current skin.
 * Select and Reload build the new skin fully before it takes over, and the one it replaces is held
 * so that Restore can bring it back.
 */
#include "framework/model/SkinList.h"

#include <QDir>
#include <QFileInfo>

#include "platform/os/Prompts.h"

namespace {
const char *const kProblem = "There is a problem with one of the skins.";
}

TSkinList::TSkinList(const QString &skinsFolder, const QString &defaultIniPath,
                     const QString &selectedIniPath, TProgramKind kind)
    : Kind(kind), Folder(skinsFolder) {
  // Added first so that it gets index 0, the fallback below. If it cannot be read, the first
  // readable sub-folder skin takes that place.
  AddSkin(defaultIniPath);
  for (const QString &sub : SkinFolders()) {
    QString ini;
    if (FindSkinIni(Folder, sub, ini)) AddSkin(Folder + QLatin1Char('/') + sub + QLatin1Char('/') + ini);
  }
  Index = 0;
  for (int i = 0; i < Paths.size(); ++i)
    if (Paths[i] == selectedIniPath) Index = i;
  if (Paths.isEmpty()) return;
  // The selected skin may have gone bad since it was listed, or show nothing: then the first
  // skin (the default one). That one is used whatever its picture, there being nothing better.
  if (Index != 0 && Read(false)) return;
  Index = 0;
  Read(true);
}

TSkinList::~TSkinList() { delete Current; }

QStringList TSkinList::SkinFolders() const {
  QDir dir(Folder);
  if (Folder.isEmpty() || !dir.exists()) return {};
  return dir.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name | QDir::IgnoreCase);
}

void TSkinList::AddSkin(const QString &iniPath) {
  try {
    TCaliperSkin skin(iniPath, Kind);
    Names << skin.Name;
    Paths << iniPath;
  } catch (const std::exception &) {
    ShowMessage(QString::fromLatin1(kProblem));
  }
}

bool TSkinList::FindSkinIni(const QString &folder, const QString &subFolder, QString &iniName) {
  QDir dir(folder + QLatin1Char('/') + subFolder);
  dir.setNameFilters({QStringLiteral("*.ini")});
  // Folders are listed too, so a folder named a.ini that sorts before a file b.ini makes this
  // sub-folder count as holding no skin.
  const QFileInfoList entries =
      dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDir::Name | QDir::IgnoreCase);
  if (entries.isEmpty()) return false;
  const QFileInfo &first = entries.first();
  if (!IsRegularFile(first.filePath())) return false;
  iniName = first.fileName();
  return true;
}

bool TSkinList::Select(int i) {
  // Dropped even when nothing is selected below, so Restore cannot bring back a skin from an
  // earlier change.
  replaced_.reset();
  if (i < 0 || i >= Names.size() || i == Index) return true;
  const int32_t previous = Index;
  // Read takes its path from Index, so Index moves first and is put back on failure.
  Index = i;
  if (Read(false)) {
    replacedIndex_ = previous;
    return true;
  }
  Index = previous;
  return false;
}

bool TSkinList::Reload() {
  replaced_.reset();
  replacedIndex_ = Index;
  return Read(false);
}

bool TSkinList::Read(bool anyPicture) {
  Problem.clear();
  if (Index < 0 || Index >= Paths.size()) return false;
  try {
    auto skin = std::make_unique<TCaliperSkin>(Paths[Index], Kind);
    if (!PictureReadable(*skin)) {
      Problem = PictureProblem(*skin);
      if (skin->IsPng) ShowMessage(Problem);  // a bitmap's reader has said so (see the header)
      if (!anyPicture) return false;
    }
    // The old skin must be handed over before Current is overwritten, or its only pointer would be
    // lost. At the first read Current is null, so Restore has nothing to return to.
    replaced_.reset(Current);
    Current = skin.release();
    // With anyPicture a skin without a readable picture is in use by now, yet the result is false.
    return Problem.isEmpty();
  } catch (const std::exception &) {
    Problem = QString::fromLatin1(kProblem);
    ShowMessage(Problem);
    return false;
  }
}

bool TSkinList::PictureReadable(const TCaliperSkin &skin) {
  return skin.ImageWidth > 0 && skin.ImageHeight > 0;
}

QString TSkinList::PictureProblem(const TCaliperSkin &skin) {
  return QStringLiteral("The skin \"%1\" cannot be shown: its picture \"%2\" cannot be read.")
      .arg(skin.Name, skin.ImagePath);
}

bool TSkinList::Restore() {
  if (!replaced_) return false;
  delete Current;
  Current = replaced_.release();
  Index = replacedIndex_;
  return true;
}

bool TSkinList::SkinsChanged() const {
  // The 1 stands for the default skin, which the constructor adds ahead of the sub-folders.
  int count = 1;
  for (const QString &sub : SkinFolders()) {
    QString ini;
    if (FindSkinIni(Folder, sub, ini)) ++count;
  }
  return count != Names.size();
}

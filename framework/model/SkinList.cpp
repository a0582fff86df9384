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
  AddSkin(defaultIniPath);
  for (const QString &sub : SkinFolders()) {
    QString ini;
    if (FindSkinIni(Folder, sub, ini)) AddSkin(Folder + QLatin1Char('/') + sub + QLatin1Char('/') + ini);
  }
  Index = 0;
  for (int i = 0; i < Paths.size(); ++i)
    if (Paths[i] == selectedIniPath) Index = i;
  if (Paths.isEmpty()) return;
  try {
    Current = new TCaliperSkin(Paths[Index], Kind);
  } catch (const std::exception &) {
    ShowMessage(QString::fromLatin1(kProblem));
    // The selected skin is gone bad since it was listed: fall back to the first skin.
    if (Index != 0) {
      Index = 0;
      try {
        Current = new TCaliperSkin(Paths[0], Kind);
      } catch (const std::exception &) {
        ShowMessage(QString::fromLatin1(kProblem));
      }
    }
  }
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
  if (i < 0 || i >= Names.size() || i == Index) return false;
  const int32_t previous = Index;
  Index = i;
  if (!Reload()) {
    Index = previous;
    return false;
  }
  replacedIndex_ = previous;
  return true;
}

bool TSkinList::Reload() {
  if (Index < 0 || Index >= Paths.size()) return false;
  try {
    auto skin = std::make_unique<TCaliperSkin>(Paths[Index], Kind);
    replaced_.reset(Current);
    replacedIndex_ = Index;
    Current = skin.release();
    return true;
  } catch (const std::exception &) {
    ShowMessage(QString::fromLatin1(kProblem));
    return false;
  }
}

bool TSkinList::Restore() {
  if (!replaced_) return false;
  delete Current;
  Current = replaced_.release();
  Index = replacedIndex_;
  return true;
}

bool TSkinList::SkinsChanged() const {
  int count = 1;
  for (const QString &sub : SkinFolders()) {
    QString ini;
    if (FindSkinIni(Folder, sub, ini)) ++count;
  }
  return count != Names.size();
}

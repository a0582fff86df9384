#pragma once
// What the benchmarks share: a tool runs on a copy of its shipped program folder (units file,
// default skin, cursors), as it would from an installation.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace Bench {

inline bool CopyTree(const QString &from, const QString &to, const QString &skip) {
  QDir src(from);
  if (!src.exists()) return false;
  QDir().mkpath(to);
  for (const QFileInfo &fi : src.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    const QString target = to + "/" + fi.fileName();
    if (fi.isDir()) {
      if (!CopyTree(fi.filePath(), target, skip)) return false;
    } else if (fi.fileName() != skip && !QFile::copy(fi.filePath(), target)) {
      return false;
    }
  }
  return true;
}

// Copies the shipped folder of `program` ("protractor", "compass", "calipers") into `to`, without
// the executable: $OLV_<PROGRAM>_DIR when set, else build/<program>/ beside build/bench/. False
// when the shipped folder is missing (the data are not built).
inline bool CopyShippedFolder(const QString &program, const QString &to) {
  QString shipped = qEnvironmentVariable(("OLV_" + program.toUpper() + "_DIR").toLatin1());
  if (shipped.isEmpty()) shipped = QCoreApplication::applicationDirPath() + "/../" + program;
  return CopyTree(shipped, to, program);
}

}  // namespace Bench

/*
 * Gives a fuzz process its own temporary tree and the file helpers that work in it. Init makes the
 * tree, points the environment at it and only then creates the Qt application. Root and
 * CleanFolder build on the path it leaves behind, so Init has to run before them.
 */
#include "fuzz/FuzzSupport.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "support/TestEnv.h"

namespace TestEnv {
QString &rootRef();
}

// Qt and the libraries below it keep caches for the process's life (fonts, plugins, the
// platform); they are not leaks of the code under test.
extern "C" const char *__lsan_default_suppressions() {
  return "leak:libQt6\nleak:libfontconfig\nleak:libfreetype\nleak:libglib\nleak:libdbus\n";
}

namespace Fuzz {

namespace {
QTemporaryDir *g_root = nullptr;
}

void Init(int *argc, char ***argv) {
  if (g_root) return;
  g_root = new QTemporaryDir(QDir::tempPath() + "/olvaren-fuzz-XXXXXX");
  if (!g_root->isValid()) {
    std::fprintf(stderr, "no temporary folder\n");
    std::exit(2);
  }
  // Deleting the object removes the folder from disk, so it lives on the heap until exit instead
  // of ending with Init.
  std::atexit([] { delete g_root; });
  const QString root = g_root->path();
  TestEnv::rootRef() = root;
  for (const char *d : {"/registry", "/config", "/data", "/runtime"}) QDir().mkpath(root + d);
  // The XDG rules want the runtime folder open to its owner alone (mode 0700).
  QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QByteArray r = root.toUtf8();
  qputenv("OLVAREN_REGISTRY_DIR", r + "/registry");
  qputenv("XDG_CONFIG_HOME", r + "/config");
  qputenv("XDG_DATA_HOME", r + "/data");
  qputenv("XDG_RUNTIME_DIR", r + "/runtime");
  qputenv("HOME", r);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_NO_GLIB", "1");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  qputenv("QT_LOGGING_RULES", "*.debug=false;qt.*=false");
  // Comes after the variables because Qt reads the platform and scaling settings while
  // constructing. It keeps a reference to argc, hence the caller's own.
  static QApplication *app = new QApplication(*argc, *argv);
  (void)app;
}

QString Root() { return g_root ? g_root->path() : QString(); }

QString CleanFolder(const QString &name) {
  const QString dir = Root() + "/" + name;
  QDir d(dir);
  if (d.exists()) d.removeRecursively();
  QDir().mkpath(dir);
  return dir;
}

bool WriteFile(const QString &path, const QByteArray &data) { return TestEnv::writeFile(path, data); }

QByteArray ReadFile(const QString &path) { return TestEnv::readFile(path); }

QStringList Tree(const QString &folder) {
  QStringList out;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  const QDir base(folder);
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    // A folder "a" holding "b.txt" gives "a/" and "a/b.txt"; a link to a folder gets no slash and
    // is not entered.
    out << base.relativeFilePath(info.filePath()) + (info.isDir() && !info.isSymLink() ? "/" : "");
  }
  // Directory order depends on the file system; sorting makes two listings comparable.
  out.sort();
  return out;
}

void Fail(const char *check, const char *file, int line, const QString &detail) {
  std::fprintf(stderr, "\nFUZZ CHECK FAILED at %s:%d: %s\n  %s\n", file, line, check,
               detail.toLocal8Bit().constData());
  std::abort();
}

}  // namespace Fuzz

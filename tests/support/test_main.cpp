// Shared main of every GoogleTest program: a private temporary tree for the registry, the
// configuration and data folders, and a QApplication on the offscreen platform unless the
// environment chose another (the real-window tests run under Xvfb with xcb).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "support/TestEnv.h"

namespace TestEnv {
QString &rootRef();
}

int main(int argc, char **argv) {
  QTemporaryDir tmp(QDir::tempPath() + "/olvaren-test-XXXXXX");
  if (!tmp.isValid()) return 2;
  TestEnv::rootRef() = tmp.path();
  const QByteArray root = tmp.path().toUtf8();
  QDir().mkpath(tmp.path() + "/registry");
  QDir().mkpath(tmp.path() + "/config");
  QDir().mkpath(tmp.path() + "/data");
  QDir().mkpath(tmp.path() + "/runtime");
  QFile::setPermissions(tmp.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("OLVAREN_REGISTRY_DIR", root + "/registry");
  qputenv("XDG_CONFIG_HOME", root + "/config");
  qputenv("XDG_DATA_HOME", root + "/data");
  qputenv("XDG_RUNTIME_DIR", root + "/runtime");
  qputenv("HOME", root);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_NO_GLIB", "1");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");

  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}

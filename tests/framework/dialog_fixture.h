#pragma once
// What the dialog tests share: readable QString values in failure messages, pictures of the
// dialogs for the documentation, and a main window that records what the dialogs ask of it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <QWidget>
#include <ostream>

#include "framework/ToolMainBase.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

// Saves a picture of a window as <OLV_SCREENSHOT_DIR>/dialog-<name>.png when that variable is set
// (tests/e2e/dialogs_screens.sh); the picture is of the widget as it is drawn offscreen.
inline void Snapshot(QWidget *w, const char *name) {
  const QString dir = qEnvironmentVariable("OLV_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QCoreApplication::processEvents();
  ASSERT_TRUE(w->grab().save(dir + QStringLiteral("/dialog-%1.png").arg(QLatin1String(name))));
}

struct TFakeMain : TToolMainBase {
  int menuBuilds = 0;
  QString folder;  // the program folder, when a test sets one
  void BuildUnitsMenu() override { ++menuBuilds; }
  QString ProgramFolder() const override {
    return folder.isEmpty() ? TToolMainBase::ProgramFolder() : folder;
  }
};

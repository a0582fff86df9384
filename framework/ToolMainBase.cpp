/*
 * Defines the shared main-window pointer and the default program folder, whose closing slash lets
 * file names be appended directly.
 */
#include "framework/ToolMainBase.h"

#include <QCoreApplication>

TToolMainBase *frmMain = nullptr;

QString TToolMainBase::ProgramFolder() const {
  return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

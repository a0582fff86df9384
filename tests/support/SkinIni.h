#pragma once
// Helpers for the skins the window fixtures write: a skin's keys are kept as "Key=value" lines
// that a test may override or leave out.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <initializer_list>

namespace SkinIni {
// Puts `line` ("Key=value") in `lines`: in place of every line of its key, or at the end.
inline void Set(QStringList &lines, const QString &line) {
  const QString key = line.section('=', 0, 0);
  bool found = false;
  for (QString &l : lines)
    if (l.section('=', 0, 0) == key) {
      l = line;
      found = true;
    }
  if (!found) lines << line;
}
// Leaves out every line of `key`.
inline void Drop(QStringList &lines, const QString &key) {
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [&](const QString &l) { return l.section('=', 0, 0) == key; }),
              lines.end());
}
// The three "HorizontalControls" sections (normal, pressed, hover) giving each control the
// 10 x 10 look at x 0, 10 and 20 on the image's row `y`.
inline QString ControlLooks(std::initializer_list<const char *> controls, int y) {
  const struct {
    const char *name;
    int x;
  } sections[] = {{"HorizontalControls", 0}, {"HorizontalControlsDown", 10},
                  {"HorizontalControlsOver", 20}};
  QString looks;
  for (const auto &section : sections) {
    looks += QStringLiteral("[%1]\n").arg(section.name);
    for (const char *c : controls)
      looks += QStringLiteral("%1Rect=%2, %3, 10, 10\n").arg(c).arg(section.x).arg(y);
  }
  return looks;
}
}  // namespace SkinIni

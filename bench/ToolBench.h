#pragma once
// What the benchmarks of a whole tool share: its program folder, a fake desktop, its form made and
// destroyed as the program does it, and the benchmarks' main.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "bench/ShippedFolder.h"
#include "platform/gui/Application.h"
#include "platform/os/Input.h"
#include "platform/os/Monitors.h"

namespace Bench {

// The options of a quiet start (no splash, no first start, no balloon) with the tool's origin at
// (200, 150).
inline const QByteArray kQuietOptions =
    "[Options]\nFirstTime=0\nHideSplash=1\nShowMinimizeBalloon=0\nX=200\nY=150\n";

// A temporary copy of the shipped folder of `program` with an empty skins folder and, when
// `options` are given, those written to the options file `iniName`. On a failure `error` says
// what is missing.
struct TProgramFolder {
  QTemporaryDir dir;
  QString error;

  explicit TProgramFolder(const QString &program, const QString &iniName = {},
                          const QByteArray &options = {}) {
    if (!CopyShippedFolder(program, dir.path())) {
      error = "build/" + program + "/ is missing: build the data first";
      return;
    }
    QDir().mkpath(dir.path() + "/skins");
    if (options.isEmpty()) return;
    QFile ini(dir.path() + "/" + iniName);
    if (!ini.open(QIODevice::WriteOnly) || ini.write(options) < 0) error = "cannot write the options";
  }
  // The folder as a form takes it (with the trailing slash).
  QString Path() const { return dir.path() + "/"; }
};

// A fake desktop of one monitor of `width` x `height`, and fake input.
struct TFakeDesktop {
  TFakeMonitorsGuard monitors;
  TFakeInputGuard input;

  TFakeDesktop(int width, int height) {
    monitors->SetMonitors({TFakeMonitors::Make(0, 0, width, height, true)});
  }
};

// Destroys a tool's form and the idle handler it left on the application.
template <class TForm>
void DestroyForm(std::unique_ptr<TForm> &form) {
  form.reset();
  Application->OnIdle = nullptr;
}

// A tool in its own program folder (the options `options` in `iniName`, a registry of its own) on
// a fake desktop, with the presenter the platform gives (the Qt one), made and shown as the
// program makes and shows it.
template <class TForm>
struct TShownTool {
  TProgramFolder folder;
  TFakeDesktop desktop;
  std::unique_ptr<TForm> form;

  TShownTool(const QString &program, const QString &iniName, const QByteArray &options, int width,
             int height)
      : folder(program, iniName, options), desktop(width, height) {
    qputenv("OLVAREN_REGISTRY_DIR", (folder.dir.path() + "/registry").toUtf8());
  }
  ~TShownTool() {
    if (form) DestroyForm(form);
  }
  const QString &Error() const { return folder.error; }
  // Makes the form (OnCreate, as the program's form creation runs it), not yet shown.
  void Create() {
    form = std::make_unique<TForm>();
    form->SetProgramFolder(folder.Path());
    form->Created();
  }
  // Shows the form and its first picture.
  void Show() {
    form->Show();
    Idle();
  }
  void Idle() {
    bool done = false;
    form->AppIdle(done);
  }
};

// A figure of this process's /proc status in MB (a "VmRSS:" or "RssAnon:" line, in kB there); 0
// when there is none.
inline double StatusMB(const char *key) {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray &line : status.readAll().split('\n')) {
    const QList<QByteArray> f = line.simplified().split(' ');
    if (f.size() >= 2 && f[0] == key) return f[1].toDouble() / 1024;
  }
  return 0;
}

// Runs the benchmarks named on the command line (the application made by the caller).
inline int RunBenchmarks(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace Bench

// Cursor files (".ani" and ".cur"): any bytes give a cursor or no cursor with a reason; a cursor
// keeps its frame, step and size bounds, its hot spots lie on its images, and every step shows a
// frame that exists.
#include "fuzz/FuzzSupport.h"
#include "platform/gui/Cursors.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  Fuzz::Init(argc, argv);
  return 0;
}

namespace {
void Check(const HCURSOR &c, const QString &error) {
  if (!c) {
    FUZZ_CHECK(!error.isEmpty(), QString());
    return;
  }
  FUZZ_CHECK(!c->Frames.empty() && c->Frames.size() <= size_t(MaxCursorFrames),
             QString::number(c->Frames.size()));
  FUZZ_CHECK(c->Steps.size() <= size_t(MaxCursorSteps), QString::number(c->Steps.size()));
  for (const TCursorFrame &f : c->Frames) {
    FUZZ_CHECK(!f.Image.isNull(), QString());
    FUZZ_CHECK(f.Image.width() <= MaxCursorDimension && f.Image.height() <= MaxCursorDimension,
               QString("%1 x %2").arg(f.Image.width()).arg(f.Image.height()));
    FUZZ_CHECK(f.Image.rect().contains(f.HotSpot), QString());
  }
  for (const TCursorStep &s : c->Steps) {
    FUZZ_CHECK(s.Frame >= 0 && size_t(s.Frame) < c->Frames.size(), QString::number(s.Frame));
    FUZZ_CHECK(s.DurationMs >= 1, QString());
  }
  for (uint64_t t : {uint64_t(0), uint64_t(1), uint64_t(c->CycleMs()), uint64_t(123456789)}) {
    const int f = c->FrameAt(t);
    FUZZ_CHECK(f >= 0 && size_t(f) < c->Frames.size(), QString::number(f));
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  QString error;
  Check(LoadCursorFromData(bytes, &error), error);
  error.clear();
  Check(ParseCurFile(bytes, &error), error);
  error.clear();
  Check(ParseAniCursor(bytes, &error), error);
  return 0;
}

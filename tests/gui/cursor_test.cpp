// Cursor files (written here), their timing, hostile files, and the screen's cursor table on the
// offscreen platform.
#include <gtest/gtest.h>
#include "platform/rtl/ByteOrder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QWidget>
#include <functional>
#include <sys/stat.h>

#include "platform/gui/Cursors.h"
#include "platform/gui/Timers.h"
#include "support/TestEnv.h"

namespace {

using ByteOrder::put16;
using ByteOrder::put32;

// A 32-bit cursor image: `colour` everywhere, with a transparent left half in the mask when the
// colour has no alpha of its own.
QByteArray dib32(int w, int h, QRgb colour) {
  // Lays out a DIB as cursor files hold it: a 40-byte header, the colour rows, then a mask of one
  // bit per pixel. Each row is the same, so the order in which a reader takes the rows does not
  // matter.
  QByteArray b;
  put32(b, 40);
  put32(b, uint32_t(w));
  // The header's height covers colour rows and mask rows together, so a 32-pixel image declares
  // 64.
  put32(b, uint32_t(h * 2));
  put16(b, 1);
  put16(b, 32);
  // Compression, image size, two resolutions and two colour counts. Compression comes first, at
  // byte 16, which the compressed bitmap case below relies on.
  for (int i = 0; i < 6; ++i) put32(b, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) put32(b, colour);
  // Mask rows are padded to whole 32-bit words: 32 pixels take 4 bytes, 33 take 8.
  const int maskStride = ((w + 31) / 32) * 4;
  // A set mask bit means transparent. 0xF0 in the first byte sets the bits of the four leftmost
  // pixels and leaves the rest of the row opaque.
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < maskStride; ++i) b.append(char(i == 0 ? 0xF0 : 0x00));
  return b;
}

// Wraps one image in a cursor file: a 6-byte header, one 16-byte directory entry, then the image.
// Type 2 is a cursor and 1 an icon; in a cursor entry the two 16-bit fields after the size bytes
// hold the hot spot.
QByteArray curFile(const QByteArray &image, int w, int h, int hotX, int hotY, uint16_t type = 2) {
  QByteArray b;
  put16(b, 0);
  put16(b, type);
  put16(b, 1);
  // Width and height have one byte each, and the format reads 0 as 256. A 300-pixel image
  // therefore cannot be declared here, and the case for it passes 0.
  b.append(char(w));
  b.append(char(h));
  b.append(char(0));
  b.append(char(0));
  put16(b, uint16_t(hotX));
  put16(b, uint16_t(hotY));
  put32(b, uint32_t(image.size()));
  // The image starts right after the header and the entry: 6 + 16 = 22.
  put32(b, 22);
  return b + image;
}

// Builds a RIFF chunk. The size field counts the body without its padding, yet an odd body gets a
// zero byte so that the next chunk starts at an even offset: a 5-byte body declares 5 and the
// chunk takes 4 + 4 + 5 + 1 = 14 bytes.
QByteArray chunk(const char *id, const QByteArray &body) {
  QByteArray b(id, 4);
  put32(b, uint32_t(body.size()));
  b += body;
  if (body.size() % 2) b.append('\0');
  return b;
}

// Describes an animated cursor and writes it out. The header's counts are kept apart from the
// vectors and are not derived from them, so a test can make the two disagree.
struct Ani {
  uint32_t frames = 2, steps = 2, rate = 6, flags = 1;
  std::vector<uint32_t> rates, seq;
  std::vector<QByteArray> icons;
  QByteArray Build() const {
    QByteArray anih;
    // The header is nine 32-bit fields, this size included: 9 * 4 = 36.
    put32(anih, 36);
    put32(anih, frames);
    put32(anih, steps);
    put32(anih, 32);
    put32(anih, 32);
    put32(anih, 32);
    put32(anih, 1);
    // Rates count sixtieths of a second, so 6 is 100 ms.
    put32(anih, rate);
    // Bit 0 says the frames are whole icon or cursor files; with 0 they would be raw pixels.
    put32(anih, flags);
    QByteArray body("ACON");
    body += chunk("anih", anih);
    // An empty vector leaves its chunk out altogether, which makes the header's rate count for
    // each step.
    if (!rates.empty()) {
      QByteArray r;
      for (uint32_t v : rates) put32(r, v);
      body += chunk("rate", r);
    }
    if (!seq.empty()) {
      QByteArray s;
      for (uint32_t v : seq) put32(s, v);
      body += chunk("seq ", s);
    }
    QByteArray fram("fram");
    for (const QByteArray &icon : icons) fram += chunk("icon", icon);
    body += chunk("LIST", fram);
    // The length 5 keeps the terminating zero in the title, as a C string literal alone would lose
    // it. It also makes the body odd, so the padding is exercised.
    body += chunk("LIST", QByteArray("INFO") + chunk("INAM", QByteArray("Hand\0", 5)));
    QByteArray riff("RIFF");
    // The RIFF size starts counting at the form type "ACON" and leaves out the 8 bytes of "RIFF"
    // and the size itself.
    put32(riff, uint32_t(body.size()));
    return riff + body;
  }
};

QByteArray frame(QRgb colour, int hotX = 3, int hotY = 4) {
  return curFile(dib32(32, 32, colour), 32, 32, hotX, hotY);
}

// The two frames differ in hot spot, (3,4) against (10,11), and that is how the tests below tell
// which frame is showing.
Ani twoFrames() {
  Ani a;
  a.icons = {frame(qRgba(255, 0, 0, 255)), frame(qRgba(0, 0, 255, 255), 10, 11)};
  a.rates = {6, 12};  // 100 ms and 200 ms
  a.seq = {0, 1};
  return a;
}

}  // namespace

TEST(Cursor, StaticCursorFileWithHotSpotAndMask) {
  // qRgb sets alpha to 255. Clearing it gives every pixel alpha 0, which leaves the decision to
  // the mask.
  const QByteArray file = curFile(dib32(32, 32, qRgb(10, 20, 30) & 0x00ffffff), 32, 32, 7, 9);
  QString error;
  HCURSOR c = LoadCursorFromData(file, &error);
  ASSERT_TRUE(c) << error.toStdString();
  ASSERT_EQ(c->Frames.size(), 1u);
  EXPECT_FALSE(c->Animated());
  EXPECT_EQ(c->Frames[0].HotSpot, QPoint(7, 9));
  const QImage &img = c->Frames[0].Image;
  EXPECT_EQ(img.size(), QSize(32, 32));
  // Without alpha in the pixels, the mask decides: the first four columns are transparent.
  EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
  // Column 5 lies outside the mask's four columns, so the pixel comes out fully opaque although
  // its stored alpha is 0.
  EXPECT_EQ(img.pixel(5, 5), qRgba(10, 20, 30, 255));

  // A PNG frame works too, and a hot spot outside the image is pulled inside.
  QImage png(24, 24, QImage::Format_ARGB32);
  png.fill(qRgba(0, 255, 0, 128));
  QByteArray pngBytes;
  QBuffer buf(&pngBytes);
  buf.open(QIODevice::WriteOnly);
  png.save(&buf, "PNG");
  c = LoadCursorFromData(curFile(pngBytes, 24, 24, 200, 1));
  ASSERT_TRUE(c);
  // 200 is pulled back to the last column, 24 - 1 = 23; the row, 1, is inside already and stays.
  EXPECT_EQ(c->Frames[0].HotSpot, QPoint(23, 1));
  EXPECT_EQ(qAlpha(c->Frames[0].Image.pixel(3, 3)), 128);
}

TEST(Cursor, AnimatedCursorStepsFramesAndTiming) {
  Ani a = twoFrames();
  const QString path = TestEnv::newFolder("ani") + "/hand.ani";
  ASSERT_TRUE(TestEnv::writeFile(path, a.Build()));
  HCURSOR c = LoadCursorFromFile(path);
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->Animated());
  EXPECT_EQ(c->Title, "Hand");
  ASSERT_EQ(c->Steps.size(), 2u);
  EXPECT_EQ(c->Steps[0].DurationMs, 100u);
  EXPECT_EQ(c->Steps[1].DurationMs, 200u);
  EXPECT_EQ(c->Frames[1].HotSpot, QPoint(10, 11));
  EXPECT_EQ(c->CycleMs(), 300u);
  const struct {
    uint64_t t;
    int frame;
  } times[] = {{0, 0}, {99, 0}, {100, 1}, {299, 1}, {300, 0}, {3000000000ull + 150, 1}};
  // Each step owns its start and not its end: 99 is still the first frame, 100 the second, and 300
  // begins the cycle again. 3000000000 is a multiple of 300, so the last case lands at 150 in the
  // cycle; it is also more than a signed 32-bit time can hold.
  for (const auto &tc : times) EXPECT_EQ(c->FrameAt(tc.t), tc.frame) << tc.t;

  // A sequence may show frames in any order and repeat them; without rates the header's rate holds.
  a.rates.clear();
  // Steps count entries of the sequence, not frames: three steps play the two stored frames.
  a.steps = 3;
  a.seq = {1, 0, 1};
  c = LoadCursorFromData(a.Build());
  ASSERT_TRUE(c);
  ASSERT_EQ(c->Steps.size(), 3u);
  EXPECT_EQ(c->Steps[0].Frame, 1);
  EXPECT_EQ(c->Steps[2].Frame, 1);
  EXPECT_EQ(c->Steps[1].DurationMs, 100u);
  EXPECT_FALSE(LoadCursorFromFile(TestEnv::newFolder() + "/missing.ani"));
}

TEST(Cursor, OnlyRegularFilesAreReadAndNothingWaits) {
  // A FIFO without a writer would block a plain open for ever.
  const QString dir = TestEnv::newFolder("special");
  ASSERT_TRUE(TestEnv::writeFile(dir + "/hand.ani", twoFrames().Build()));
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/fifo.ani").constData(), 0600), 0);
  QDir().mkpath(dir + "/folder.ani");
  // A link must be judged by what it points to, so the FIFO has to be refused through this name
  // too.
  QFile::link(dir + "/fifo.ani", dir + "/to-fifo.ani");
  // Reading this device never reaches an end, so a loader that reads until end of file would not
  // return.
  QFile::link("/dev/zero", dir + "/device.ani");
  QFile::link(dir + "/hand.ani", dir + "/to-hand.ani");
  for (const char *name : {"fifo.ani", "folder.ani", "to-fifo.ani", "device.ani"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(LoadCursorFromFile(dir + "/" + name));
  }
  EXPECT_TRUE(LoadCursorFromFile(dir + "/to-hand.ani"));  // a link to a cursor file is one
}

TEST(Cursor, HostileFilesGiveNoCursor) {
  const QByteArray good = twoFrames().Build();
  struct Case {
    const char *what;
    // The bytes are built when the loop calls this, inside the trace that names the case.
    std::function<QByteArray()> make;
  };
  const std::vector<Case> cases = {
      {"empty", [] { return QByteArray(); }},
      {"garbage", [] { return QByteArray(300, 'g'); }},
      {"truncated riff", [&] { return good.left(good.size() / 2); }},
      {"riff size beyond the file",
       [&] {
         QByteArray b = good;
         // Bytes 4 to 7 hold the RIFF size, lowest byte first. Setting three of them declares
         // 16777215 bytes, far more than the file has.
         b[4] = char(0xff);
         b[5] = char(0xff);
         b[6] = char(0xff);
         return b;
       }},
      {"huge frame count", [] { Ani a = twoFrames(); a.frames = 0x7fffffff; return a.Build(); }},
      {"huge step count", [] { Ani a = twoFrames(); a.steps = 0x7fffffff; a.seq.clear(); a.rates.clear(); return a.Build(); }},
      {"fewer frames than declared", [] { Ani a = twoFrames(); a.frames = 3; return a.Build(); }},
      {"sequence names a missing frame", [] { Ani a = twoFrames(); a.seq = {0, 5}; return a.Build(); }},
      {"rates shorter than the steps", [] { Ani a = twoFrames(); a.rates = {6}; return a.Build(); }},
      {"raw frames", [] { Ani a = twoFrames(); a.flags = 0; return a.Build(); }},
      {"no header",
       [] {
         // The RIFF sizes are right and the frame is valid; only the "anih" chunk is left out.
         QByteArray body("ACON");
         body += chunk("LIST", QByteArray("fram") + chunk("icon", frame(0xff000000)));
         QByteArray riff("RIFF");
         put32(riff, uint32_t(body.size()));
         return riff + body;
       }},
      {"frame of zero size", [] { return curFile(dib32(0, 0, 0), 0, 0, 0, 0); }},
      {"image too large", [] { return curFile(dib32(300, 2, 0), 0, 2, 0, 0); }},
      {"image data beyond the file",
       [] {
         QByteArray b = curFile(dib32(32, 32, 0), 32, 32, 0, 0);
         // The image takes 40 + 4096 + 128 = 4264 bytes. The cut removes the mask and the end of
         // the colour rows, while the entry still declares the full size.
         return b.left(b.size() - 600);
       }},
      {"directory entry beyond the file",
       [] {
         QByteArray b = curFile(dib32(32, 32, 0), 32, 32, 0, 0);
         // The offset field lies 12 bytes into the entry, at 6 + 12 = 18. It becomes 0x7fff =
         // 32767 in a file of 4286 bytes.
         b[18] = char(0xff);  // image offset far away
         b[19] = char(0x7f);
         return b;
       }},
      {"compressed bitmap",
       [] {
         QByteArray img = dib32(32, 32, 0);
         // Byte 16 is the lowest byte of the compression field; 1 stands for run-length coding.
         img[16] = 1;
         return curFile(img, 32, 32, 0, 0);
       }},
      {"icon file where a cursor is wanted", [] { return curFile(dib32(32, 32, 0), 32, 32, 0, 0, 1); }},
      {"too large a file", [] { return QByteArray("RIFF") + QByteArray(MaxCursorFileSize, 'x'); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QString error;
    EXPECT_FALSE(LoadCursorFromData(c.make(), &error));
    // A refusal must also say why, not only return an empty cursor.
    EXPECT_FALSE(error.isEmpty());
  }
}

TEST(Cursor, ScreenCursorOverridesTheApplicationAndDefaultRestores) {
  TScreen screen;
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  screen.SetCursor(crHourGlass);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  screen.SetCursor(crArrow);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
  // An empty slot shows the arrow; a loaded one its own picture.
  screen.SetCursor(3);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
  // Slot 3 is the one on show, so filling it must change the override cursor at once, without
  // another SetCursor.
  screen.Cursors[3] = LoadCursorFromData(frame(0xff00ff00, 5, 6));
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
  EXPECT_EQ(QGuiApplication::overrideCursor()->hotSpot(), QPoint(5, 6));
  screen.SetCursor(crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // Emptying a slot puts the arrow back.
  screen.Cursors[3] = nullptr;
  EXPECT_FALSE(HCURSOR(screen.Cursors[3]));
}

TEST(Cursor, AnimatedCursorsPlayOnTheScreenAndOnWindows) {
  // Time moves only through Advance, which makes the frame changes exact. Being declared before
  // the screen, the guard is also destroyed after it.
  TManualTimersGuard timers;
  TScreen screen;
  screen.Cursors[1] = LoadCursorFromData(twoFrames().Build());
  screen.Cursors[2] = LoadCursorFromData(frame(0xff0000ff, 1, 2));
  ASSERT_TRUE(HCURSOR(screen.Cursors[1]));

  QWidget window;
  window.show();
  screen.SetWidgetCursor(&window, 1);
  EXPECT_EQ(screen.WidgetCursor(&window), 1);
  EXPECT_EQ(window.cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(window.cursor().hotSpot(), QPoint(3, 4));
  timers->Advance(100);
  EXPECT_EQ(screen.CurrentFrame(1), 1);
  EXPECT_EQ(window.cursor().hotSpot(), QPoint(10, 11));
  // 100 + 200 ms is one whole cycle, so the first frame is back.
  timers->Advance(200);
  EXPECT_EQ(window.cursor().hotSpot(), QPoint(3, 4));
  // The slot the window shows already, set again (as every pointer move does): the window is not
  // given its cursor again.
  struct TCursorChanges : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *e) override {
      if (e->type() == QEvent::CursorChange) ++count;
      // False lets the event go on to the window; the filter only counts.
      return false;
    }
  } changes;
  window.installEventFilter(&changes);
  QCoreApplication::processEvents();  // what earlier changes posted
  changes.count = 0;
  screen.SetWidgetCursor(&window, 1);
  screen.SetWidgetCursor(&window, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(changes.count, 0);
  timers->Advance(100);
  QCoreApplication::processEvents();
  EXPECT_GT(changes.count, 0);  // the next frame still comes
  EXPECT_EQ(window.cursor().hotSpot(), QPoint(10, 11));
  window.removeEventFilter(&changes);
  timers->Advance(200);  // back to the first frame

  screen.SetCursor(1);
  // The advances so far add up to 600 ms, two whole cycles, so the first frame is due.
  EXPECT_EQ(QGuiApplication::overrideCursor()->hotSpot(), QPoint(3, 4));
  timers->Advance(100);
  EXPECT_EQ(QGuiApplication::overrideCursor()->hotSpot(), QPoint(10, 11));
  screen.SetCursor(crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // A static cursor needs no timer; a window back at crDefault has its own cursor again.
  screen.SetWidgetCursor(&window, 2);
  EXPECT_EQ(window.cursor().hotSpot(), QPoint(1, 2));
  // Neither the window nor the screen shows slot 1 any more, so its frame timer must be gone as
  // well.
  EXPECT_EQ(timers->ScheduledCount(), 0);
  screen.SetWidgetCursor(&window, crDefault);
  EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

TEST(Cursor, ApplicationScreenAndDestroyedWindows) {
  auto window = std::make_unique<QWidget>();
  Screen().SetWidgetCursor(window.get(), crHandPoint);
  EXPECT_EQ(window->cursor().shape(), Qt::PointingHandCursor);
  // The address is kept only to ask about it. The window behind it is deleted on the next line, so
  // it must not be dereferenced here.
  QWidget *gone = window.get();
  window.reset();
  // The destroyed window's entry must be gone; otherwise a new window at the same address would
  // seem to have a cursor set.
  EXPECT_EQ(Screen().WidgetCursor(gone), crDefault);
  Screen().SetCursor(crHourGlass);
  Screen().SetCursor(crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

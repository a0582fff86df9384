/*
 * Turns cursor files into lists of decoded frames and timed steps, and keeps the cursors of the
 * application and its widgets showing the right frame. Loading picks the animated or the still
 * parser by the first bytes; both decode images through parseIconFile and return null with a
 * reason on bad input. TScreen hands its work to Impl, which stores cursors by slot and remembers
 * the slot each widget asked for. Changes of slot, override or widget, a widget being shown and
 * the timer all lead to Refresh, which applies what changed and then has Schedule arm the timer
 * for the next frame change. Elapsed time since the screen was created drives all animations, so
 * equal cursors stay in step.
 */
#include "platform/gui/Cursors.h"
#include "platform/rtl/ByteOrder.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <map>

#include "platform/gui/Timers.h"
#include "platform/os/Clock.h"
#include "platform/rtl/SysUtils.h"

// ---- Timing ---------------------------------------------------------------------------------

uint32_t TCursorData::CycleMs() const {
  // A result of 0 tells StepAt that there is nothing to step through, and keeps it from dividing
  // by zero. The sum is taken in 64 bits and capped, so long durations cannot wrap to a short
  // cycle.
  if (!Animated()) return 0;
  uint64_t total = 0;
  for (const auto &s : Steps) total += s.DurationMs;
  return uint32_t(std::min<uint64_t>(total, UINT32_MAX));
}

// Reduces the time to one cycle, then takes off step durations until the rest falls inside a step.
// With durations 100, 50 and 200 the cycle is 350; 470 ms leaves 120, minus 100 leaves 20, which
// is below 50, so the result is step 1.
int TCursorData::StepAt(uint64_t elapsedMs) const {
  const uint32_t cycle = CycleMs();
  if (cycle == 0) return 0;
  uint64_t t = elapsedMs % cycle;
  for (size_t i = 0; i < Steps.size(); ++i) {
    if (t < Steps[i].DurationMs) return int(i);
    t -= Steps[i].DurationMs;
  }
  return int(Steps.size()) - 1;
}

// A still cursor, as ParseCurFile builds it, has no steps and stays on frame 0.
int TCursorData::FrameAt(uint64_t elapsedMs) const {
  if (Steps.empty()) return 0;
  return Steps[size_t(StepAt(elapsedMs))].Frame;
}

// ---- Parsing --------------------------------------------------------------------------------

namespace {

using ByteOrder::fits;
using ByteOrder::u16;
using ByteOrder::u32;
// Lets a parser report and return in one statement; callers that don't want the reason pass null.
HCURSOR fail(QString *error, const QString &why) {
  if (error) *error = why;
  return nullptr;
}

// One device-independent bitmap as stored in icon and cursor files: a header, a palette for up to
// 8 bits per pixel, the colour rows bottom-up and a 1-bit transparency mask.
QImage decodeDib(const QByteArray &d, QString *error) {
  // A null image is the failure signal that parseIconFile tests for.
  auto bad = [&](const QString &why) {
    if (error) *error = why;
    return QImage();
  };
  // Must come before the reads below, which take fixed fields up to offset 35 without checking
  // again.
  if (!fits(d, 0, 40)) return bad(QStringLiteral("cursor image header is truncated"));
  const uint32_t headerSize = u32(d, 0);
  const int32_t width = int32_t(u32(d, 4));
  // The stored height counts the colour rows and the mask rows together, so it is twice the
  // picture's: 64 means a picture 32 high. An odd or negative value is rejected below.
  const int32_t height2 = int32_t(u32(d, 8));
  const uint16_t bpp = u16(d, 14);
  const uint32_t compression = u32(d, 16);
  uint32_t colours = u32(d, 32);
  // The header may be longer than 40 bytes; its own size says where the palette starts.
  if (headerSize < 40 || headerSize > 1024 || !fits(d, 0, headerSize))
    return bad(QStringLiteral("cursor image header is invalid"));
  if (compression != 0) return bad(QStringLiteral("compressed cursor images are not supported"));
  if (width <= 0 || height2 <= 0 || height2 % 2 != 0)
    return bad(QStringLiteral("cursor image has an invalid size"));
  const int w = width, h = height2 / 2;
  if (w > MaxCursorDimension || h > MaxCursorDimension)
    return bad(QStringLiteral("cursor image is too large"));
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
    return bad(QStringLiteral("cursor image has an unsupported colour depth"));
  std::vector<QRgb> palette;
  qint64 at = headerSize;
  if (bpp <= 8) {
    const uint32_t maxColours = 1u << bpp;
    // Zero stands for a full palette, so a 4-bit image with 0 here has 16 colours.
    if (colours == 0 || colours > maxColours) colours = maxColours;
    if (!fits(d, at, qint64(colours) * 4)) return bad(QStringLiteral("cursor palette is truncated"));
    // Entries are stored as blue, green, red and an unused byte.
    for (uint32_t i = 0; i < colours; ++i)
      palette.push_back(qRgb(uint8_t(d[at + i * 4 + 2]), uint8_t(d[at + i * 4 + 1]),
                             uint8_t(d[at + i * 4])));
    // Filling up to 2^bpp entries makes every index a pixel can hold valid: in a 4-bit image with
    // 10 stored colours, index 15 gives black instead of reading past the end.
    palette.resize(maxColours, qRgb(0, 0, 0));
    at += qint64(colours) * 4;
  }
  // Rows are padded to whole 32-bit units. A 24-bit row of 10 pixels has 240 bits, and (240 + 31)
  // / 32 * 4 gives 32 bytes, 2 of them padding.
  const qint64 colourStride = ((qint64(w) * bpp + 31) / 32) * 4;
  const qint64 maskStride = ((qint64(w) + 31) / 32) * 4;
  const qint64 colourAt = at, maskAt = at + colourStride * h;
  if (!fits(d, colourAt, colourStride * h)) return bad(QStringLiteral("cursor image is truncated"));
  // Some writers leave the mask out of 32-bit images; they carry their own alpha.
  const bool hasMask = fits(d, maskAt, maskStride * h);
  if (!hasMask && bpp != 32) return bad(QStringLiteral("cursor mask is truncated"));

  QImage image(w, h, QImage::Format_ARGB32);
  if (image.isNull()) return bad(QStringLiteral("out of memory for a cursor image"));
  bool anyAlpha = false;
  for (int y = 0; y < h; ++y) {
    // The file's last row is the top of the picture, so y = 0 reads row h - 1.
    const qint64 row = colourAt + colourStride * (h - 1 - y);
    auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      QRgb c;
      switch (bpp) {
        case 32: {
          const qint64 p = row + x * 4;
          c = qRgba(uint8_t(d[p + 2]), uint8_t(d[p + 1]), uint8_t(d[p]), uint8_t(d[p + 3]));
          if (qAlpha(c)) anyAlpha = true;
          break;
        }
        case 24: {
          const qint64 p = row + x * 3;
          c = qRgb(uint8_t(d[p + 2]), uint8_t(d[p + 1]), uint8_t(d[p]));
          break;
        }
        case 8: c = palette[uint8_t(d[row + x])]; break;
        // The high half of a byte is the left pixel; in the 1-bit case below, the highest bit is
        // the leftmost.
        case 4: c = palette[(uint8_t(d[row + x / 2]) >> (x % 2 ? 0 : 4)) & 0xf]; break;
        default: c = palette[(uint8_t(d[row + x / 8]) >> (7 - x % 8)) & 1]; break;
      }
      out[x] = c;
    }
  }
  // Without an alpha channel of its own, the mask says which pixels are transparent (bit set).
  if (!(bpp == 32 && anyAlpha)) {
    // A 32-bit image whose alpha bytes are all zero comes here too, as it would otherwise be
    // invisible. If it has no mask either, every pixel becomes opaque.
    for (int y = 0; y < h; ++y) {
      auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
      const qint64 row = maskAt + maskStride * (h - 1 - y);
      for (int x = 0; x < w; ++x) {
        const bool transparent = hasMask && ((uint8_t(d[row + x / 8]) >> (7 - x % 8)) & 1);
        out[x] = transparent ? qRgba(0, 0, 0, 0) : (out[x] | 0xff000000u);
      }
    }
  }
  return image;
}

// Bounds the picture's size before Qt allocates memory for it. The 24 bytes needed are the
// signature (8), the chunk's length and type (4 each), and the width and height (4 each).
QImage decodePng(const QByteArray &d, QString *error) {
  // Read the size from the header before decoding anything.
  if (!fits(d, 0, 24) || u32(d, 12) != 0x52444849u /* "IHDR" */) {
    if (error) *error = QStringLiteral("cursor PNG image is invalid");
    return QImage();
  }
  // PNG stores its numbers high byte first, while u32 reads the low byte first, which is why the
  // type constant above looks reversed.
  auto be32 = [&](qint64 at) {
    return uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 |
           uint32_t(uint8_t(d[at + 2])) << 8 | uint32_t(uint8_t(d[at + 3]));
  };
  const uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > uint32_t(MaxCursorDimension) || h > uint32_t(MaxCursorDimension)) {
    if (error) *error = QStringLiteral("cursor image is too large");
    return QImage();
  }
  QImage image = QImage::fromData(d, "PNG");
  // The decoded picture must have the size that passed the limit above.
  if (image.isNull() || image.width() != int(w) || image.height() != int(h)) {
    if (error) *error = QStringLiteral("cursor PNG image cannot be read");
    return QImage();
  }
  // Same pixel format as decodeDib, so both kinds of frame count 4 bytes per pixel towards the
  // decoding limit.
  return image.convertToFormat(QImage::Format_ARGB32);
}

// The first image of an icon or cursor file (type 1 or 2) with its hot spot.
bool parseIconFile(const QByteArray &d, bool cursorOnly, TCursorFrame &frame, QString *error) {
  // On failure the frame may be partly changed, so callers drop it.
  auto bad = [&](const QString &why) {
    if (error) *error = why;
    return false;
  };
  if (!fits(d, 0, 6)) return bad(QStringLiteral("cursor file is truncated"));
  const uint16_t reserved = u16(d, 0), type = u16(d, 2), count = u16(d, 4);
  if (reserved != 0 || (type != 2 && (cursorOnly || type != 1)))
    return bad(QStringLiteral("not a cursor file"));
  if (count == 0) return bad(QStringLiteral("cursor file holds no image"));
  // The whole directory has to fit, although just its first entry is used.
  if (!fits(d, 6, qint64(count) * 16)) return bad(QStringLiteral("cursor directory is truncated"));
  const qint64 e = 6;  // the first entry
  const uint32_t size = u32(d, e + 8), offset = u32(d, e + 12);
  if (size == 0 || !fits(d, offset, size)) return bad(QStringLiteral("cursor image lies outside the file"));
  const QByteArray image = d.mid(offset, size);
  // An entry doesn't say how its image is stored; the PNG signature decides, and anything else is
  // read as a bitmap.
  const bool png = image.startsWith("\x89PNG\r\n\x1a\n");
  frame.Image = png ? decodePng(image, error) : decodeDib(image, error);
  if (frame.Image.isNull()) return false;
  QPoint hot(0, 0);
  // In a cursor these two entry fields are the hot spot. In an icon they mean something else, so
  // an icon's hot spot stays at the top left.
  if (type == 2) hot = QPoint(u16(d, e + 4), u16(d, e + 6));
  // Keeps the hot spot inside the picture; a width of 32 allows 0 to 31. The image is not null
  // here, so the range is never empty.
  hot.setX(std::clamp(hot.x(), 0, frame.Image.width() - 1));
  hot.setY(std::clamp(hot.y(), 0, frame.Image.height() - 1));
  frame.HotSpot = hot;
  return true;
}

// Packs four characters low byte first, the order in which u32 reads them, so a chunk name
// compares as one number. The string must have at least four characters.
uint32_t tag(const char *s) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}

// Takes at most 256 bytes and stops at the first zero byte, so neither padding nor an overlong
// text gets into the result.
QString infoText(const QByteArray &d, qint64 at, uint32_t size) {
  QByteArray s = d.mid(at, std::min<qint64>(size, 256));
  const int nul = s.indexOf('\0');
  if (nul >= 0) s.truncate(nul);
  return QString::fromLatin1(s);
}

// Limits the pixels of all frames of one cursor together. At 4 bytes per pixel, a 256 by 256 frame
// would take 256 KiB, and 128 of them would reach the limit exactly.
constexpr qint64 MaxDecodedBytes = 32ll * 1024 * 1024;

}  // namespace

// Leaves Steps empty, which makes the result a still cursor.
HCURSOR ParseCurFile(const QByteArray &data, QString *error) {
  if (data.size() > MaxCursorFileSize) return fail(error, QStringLiteral("cursor file is too large"));
  auto cursor = std::make_shared<TCursorData>();
  TCursorFrame frame;
  if (!parseIconFile(data, true, frame, error)) return nullptr;
  cursor->Frames.push_back(std::move(frame));
  return cursor;
}

// Works in three stages: collect the chunks, settle and check the counts, then decode frames and
// build steps. Chunks can therefore come in any order, and no image is decoded for a file whose
// counts don't agree.
HCURSOR ParseAniCursor(const QByteArray &data, QString *error) {
  if (data.size() > MaxCursorFileSize) return fail(error, QStringLiteral("cursor file is too large"));
  if (!fits(data, 0, 12) || u32(data, 0) != tag("RIFF") || u32(data, 8) != tag("ACON"))
    return fail(error, QStringLiteral("not an animated cursor file"));
  // The stored size starts counting after its own field, at byte 8. Bytes beyond that end are
  // ignored.
  const qint64 riffEnd = 8 + qint64(u32(data, 4));
  if (riffEnd > data.size()) return fail(error, QStringLiteral("animated cursor file is truncated"));

  bool haveHeader = false;
  uint32_t nFrames = 0, nSteps = 0, jifRate = 0, flags = 0;
  std::vector<uint32_t> rates, sequence;
  bool haveRate = false, haveSeq = false;
  std::vector<QByteArray> icons;
  auto cursor = std::make_shared<TCursorData>();

  qint64 at = 12;
  while (at + 8 <= riffEnd) {
    const uint32_t id = u32(data, at), size = u32(data, at + 4);
    const qint64 body = at + 8;
    // Compared with what is left, in 64 bits, so a huge size cannot overflow past the check.
    if (size > riffEnd - body) return fail(error, QStringLiteral("animated cursor chunk is truncated"));
    if (id == tag("anih")) {
      // The last field read below ends at byte 36.
      if (size < 36) return fail(error, QStringLiteral("animated cursor header is too short"));
      haveHeader = true;
      nFrames = u32(data, body + 4);
      nSteps = u32(data, body + 8);
      jifRate = u32(data, body + 28);
      flags = u32(data, body + 32);
    } else if (id == tag("rate") || id == tag("seq ")) {
      const uint32_t n = size / 4;
      if (n > uint32_t(MaxCursorSteps)) return fail(error, QStringLiteral("animated cursor has too many steps"));
      // A repeated chunk replaces the earlier list rather than adding to it.
      auto &list = id == tag("rate") ? rates : sequence;
      list.clear();
      for (uint32_t i = 0; i < n; ++i) list.push_back(u32(data, body + qint64(i) * 4));
      (id == tag("rate") ? haveRate : haveSeq) = true;
    } else if (id == tag("LIST") && size >= 4) {
      const uint32_t listType = u32(data, body);
      const qint64 listEnd = body + size;
      if (listType == tag("fram")) {
        qint64 sub = body + 4;
        while (sub + 8 <= listEnd) {
          const uint32_t subId = u32(data, sub), subSize = u32(data, sub + 4);
          if (subSize > listEnd - (sub + 8))
            return fail(error, QStringLiteral("animated cursor frame is truncated"));
          if (subId == tag("icon")) {
            if (icons.size() >= size_t(MaxCursorFrames))
              return fail(error, QStringLiteral("animated cursor has too many frames"));
            // Kept as raw bytes for now; decoding waits until the counts are checked.
            icons.push_back(data.mid(sub + 8, subSize));
          }
          // Chunks start at even offsets: a body of 5 bytes takes 8 + 5 + 1 = 14 bytes with its
          // header and padding.
          sub += 8 + qint64(subSize) + (subSize & 1);
        }
      } else if (listType == tag("INFO")) {
        qint64 sub = body + 4;
        while (sub + 8 <= listEnd) {
          const uint32_t subId = u32(data, sub), subSize = u32(data, sub + 4);
          if (subSize > listEnd - (sub + 8)) break;  // the text is only informative
          if (subId == tag("INAM")) cursor->Title = infoText(data, sub + 8, subSize);
          if (subId == tag("IART")) cursor->Artist = infoText(data, sub + 8, subSize);
          sub += 8 + qint64(subSize) + (subSize & 1);
        }
      }
    }
    // Also steps over chunks of unknown type, with the same padding rule.
    at = body + qint64(size) + (size & 1);
  }

  if (!haveHeader) return fail(error, QStringLiteral("animated cursor has no header"));
  // Bit 0 says that the frames are complete icon or cursor files, the form parseIconFile reads.
  if (!(flags & 1)) return fail(error, QStringLiteral("animated cursors with raw frames are not supported"));
  // A count of zero is replaced by the number of icons found. Surplus icons are ignored, missing
  // ones are an error.
  if (nFrames == 0) nFrames = uint32_t(icons.size());
  if (nFrames == 0) return fail(error, QStringLiteral("animated cursor has no frames"));
  if (nFrames > uint32_t(MaxCursorFrames)) return fail(error, QStringLiteral("animated cursor has too many frames"));
  if (icons.size() < nFrames) return fail(error, QStringLiteral("animated cursor is missing frames"));
  // Without a stated step count, the sequence gives it, or else each frame is shown once.
  if (nSteps == 0) nSteps = haveSeq ? uint32_t(sequence.size()) : nFrames;
  if (nSteps > uint32_t(MaxCursorSteps)) return fail(error, QStringLiteral("animated cursor has too many steps"));
  // Longer lists are accepted and their tail ignored; shorter ones would be read past their end
  // below.
  if (haveSeq && sequence.size() < nSteps) return fail(error, QStringLiteral("animated cursor sequence is too short"));
  if (haveRate && rates.size() < nSteps) return fail(error, QStringLiteral("animated cursor rates are too short"));

  qint64 decoded = 0;
  for (uint32_t i = 0; i < nFrames; ++i) {
    TCursorFrame frame;
    // Separate from the caller's error so that the frame's number can be put in front of the
    // reason.
    QString why;
    if (!parseIconFile(icons[i], false, frame, &why))
      return fail(error, QStringLiteral("frame %1: %2").arg(i).arg(why));
    decoded += frame.Image.sizeInBytes();
    if (decoded > MaxDecodedBytes) return fail(error, QStringLiteral("animated cursor is too large"));
    cursor->Frames.push_back(std::move(frame));
  }
  for (uint32_t s = 0; s < nSteps; ++s) {
    // Without a sequence the steps go round the frames: 3 frames and 5 steps give 0, 1, 2, 0, 1.
    uint32_t frame = haveSeq ? sequence[s] : s % nFrames;
    if (frame >= nFrames) return fail(error, QStringLiteral("animated cursor sequence names a missing frame"));
    // Rates are in 1/60 s; a zero rate would never advance, so it counts as one.
    const uint32_t jiffies = std::clamp<uint32_t>(haveRate ? rates[s] : jifRate, 1, 60 * 60);
    // One unit becomes 1000 / 60 = 16 ms, ten become 166 ms. The cap of 3600 units is one minute
    // and keeps the product within 32 bits.
    cursor->Steps.push_back({int(frame), std::max<uint32_t>(1, jiffies * 1000 / 60)});
  }
  return cursor;
}

HCURSOR LoadCursorFromData(const QByteArray &data, QString *error) {
  if (data.startsWith("RIFF")) return ParseAniCursor(data, error);
  return ParseCurFile(data, error);
}

// Every failure gives null, with no reason passed on.
HCURSOR LoadCursorFromFile(const QString &path) {
  // Opened without blocking and read only when it is a regular file of a cursor's size: a FIFO
  // or a device named as a cursor never holds up the start.
  QByteArray data;
  try {
    data = ReadFileBytes(path, MaxCursorFileSize);
  } catch (const Exception &) {
    return nullptr;
  }
  return LoadCursorFromData(data);
}

// ---- The screen -----------------------------------------------------------------------------

namespace {
// Tells the screen when a window with an animated cursor is shown, so that its animation starts.
class TShowWatcher : public QObject {
 public:
  std::function<void()> onShow;
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Show && onShow) onShow();
    // Returning false lets the event go on to the widget.
    return false;
  }
};
}  // namespace

// Holds the state behind TScreen: cursors by slot, Qt cursors made from them, and what was last
// applied to each widget and to the override. It reads the override slot from the screen itself.
class TScreen::Impl {
 public:
  explicit Impl(TScreen &screen) : screen_(screen), start_(timeGetTime()) {
    watcher_.onShow = [this] { Refresh(false); };
    timer_.SetEnabled(false);
    // Works as a one-shot: it stops itself, and Refresh starts it again if an animation still
    // needs it.
    timer_.OnTimer = [this](TTimer *t) {
      t->SetEnabled(false);
      Refresh(false);
    };
  }
  // The connections and the event filter point into this object, so they are removed from widgets
  // that outlive it. The Qt application may already be gone by then, hence the qGuiApp test.
  ~Impl() {
    for (auto &[w, entry] : widgets_)
      if (entry.widget) {
        QObject::disconnect(entry.connection);
        entry.widget->removeEventFilter(&watcher_);
      }
    if (pushed_ && qGuiApp) QGuiApplication::restoreOverrideCursor();
  }

  // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 gives 32 ms.
  uint32_t Elapsed() const { return timeGetTime() - start_; }

  HCURSOR Slot(TCursor slot) const {
    auto it = slots_.find(slot);
    return it == slots_.end() ? nullptr : it->second;
  }

  void SetSlot(TCursor slot, HCURSOR cursor) {
    if (cursor)
      slots_[slot] = std::move(cursor);
    else
      slots_.erase(slot);
    // The cache is keyed by address, and a new cursor may get the address of a freed one; old
    // entries would then show the wrong picture.
    cache_.clear();
    Refresh(true);
  }

  void ClearSlots() {
    slots_.clear();
    cache_.clear();
    Refresh(true);
  }

  int FrameOf(TCursor slot) const {
    const HCURSOR c = Slot(slot);
    return c ? c->FrameAt(Elapsed()) : 0;
  }

  // Builds the Qt cursor of a frame at its first use and keeps it, so a running animation doesn't
  // convert the same images in each cycle. An empty slot gets a built-in shape.
  QCursor QtCursor(TCursor slot) {
    if (const HCURSOR c = Slot(slot)) {
      const int frame = c->FrameAt(Elapsed());
      auto &cached = cache_[c.get()];
      if (cached.empty()) cached.resize(c->Frames.size());
      auto &entry = cached[size_t(frame)];
      if (!entry) {
        const TCursorFrame &f = c->Frames[size_t(frame)];
        entry = std::make_unique<QCursor>(QPixmap::fromImage(f.Image), f.HotSpot.x(), f.HotSpot.y());
      }
      return *entry;
    }
    return QCursor(Shape(slot));
  }

  static Qt::CursorShape Shape(TCursor slot) {
    switch (slot) {
      case crNone: return Qt::BlankCursor;
      case crCross: return Qt::CrossCursor;
      case crIBeam: return Qt::IBeamCursor;
      case crSizeNESW: return Qt::SizeBDiagCursor;
      case crSizeNS: return Qt::SizeVerCursor;
      case crSizeNWSE: return Qt::SizeFDiagCursor;
      case crSizeWE: return Qt::SizeHorCursor;
      case crUpArrow: return Qt::UpArrowCursor;
      case crHourGlass: return Qt::WaitCursor;
      case crSQLWait: return Qt::WaitCursor;
      case crDrag: return Qt::DragCopyCursor;
      case crMultiDrag: return Qt::DragCopyCursor;
      case crNoDrop: return Qt::ForbiddenCursor;
      case crNo: return Qt::ForbiddenCursor;
      case crHSplit: return Qt::SplitHCursor;
      case crVSplit: return Qt::SplitVCursor;
      case crAppStart: return Qt::BusyCursor;
      case crHelp: return Qt::WhatsThisCursor;
      case crHandPoint: return Qt::PointingHandCursor;
      case crSizeAll: return Qt::SizeAllCursor;
      default: return Qt::ArrowCursor;  // crDefault, crArrow, and empty slots
    }
  }

  void SetWidget(QWidget *widget, TCursor slot) {
    if (!widget) return;
    auto it = widgets_.find(widget);
    if (it == widgets_.end()) {
      Entry entry;
      entry.widget = widget;
      // Drops the entry with its widget, so a later widget at the same address starts afresh.
      entry.connection = QObject::connect(widget, &QObject::destroyed, [this, widget] {
        widgets_.erase(widget);
      });
      it = widgets_.emplace(widget, entry).first;
      widget->installEventFilter(&watcher_);
    } else if (it->second.slot == slot) {
      return;  // shown already (the window system is not asked again at every pointer move)
    }
    it->second.slot = slot;
    // No frame has the number -1, so Refresh is sure to apply the new cursor, even when its frame
    // number equals the old one's.
    it->second.frame = -1;
    Refresh(false);
  }

  TCursor WidgetSlot(const QWidget *widget) const {
    auto it = widgets_.find(const_cast<QWidget *>(widget));
    return it == widgets_.end() ? crDefault : it->second.slot;
  }

  // Forces the override to be applied again, for the same reason as in SetWidget.
  void OverrideChanged() {
    overrideFrame_ = -1;
    Refresh(false);
  }

  // Applies every cursor that is shown: all of them when `all`, else those whose frame changed;
  // then waits for the next frame change of an animated one.
  void Refresh(bool all) {
    if (!qGuiApp) return;
    const uint32_t now = Elapsed();
    const TCursor over = screen_.cursor_;
    // crDefault means no override: taking ours off lets the widgets' own cursors show again.
    if (over == crDefault) {
      if (pushed_) {
        QGuiApplication::restoreOverrideCursor();
        pushed_ = false;
      }
    } else {
      const int frame = FrameOf(over);
      if (all || frame != overrideFrame_ || !pushed_) {
        const QCursor c = QtCursor(over);
        // Keeps at most one entry of ours on Qt's override stack, so a single restore removes it.
        if (pushed_)
          QGuiApplication::changeOverrideCursor(c);
        else
          QGuiApplication::setOverrideCursor(c);
        pushed_ = true;
        overrideFrame_ = frame;
      }
    }
    for (auto &[w, entry] : widgets_) {
      if (!entry.widget) continue;
      const int frame = FrameOf(entry.slot);
      if (!all && frame == entry.frame) continue;
      entry.frame = frame;
      // Without a cursor of its own, the widget shows its parent's.
      if (entry.slot == crDefault)
        entry.widget->unsetCursor();
      else
        entry.widget->setCursor(QtCursor(entry.slot));
    }
    Schedule(now);
  }

  // Finds the shortest time until a shown animation changes its frame. With steps of 100, 50 and
  // 200 ms at 470 ms, t is 120 and the current step ends at 150, so the wait is 30 ms.
  void Schedule(uint32_t now) {
    uint32_t wait = UINT32_MAX;
    auto consider = [&](TCursor slot) {
      const HCURSOR c = Slot(slot);
      if (!c || !c->Animated()) return;
      const uint32_t cycle = c->CycleMs();
      uint64_t t = now % cycle, end = 0;
      for (const auto &s : c->Steps) {
        end += s.DurationMs;
        if (t < end) break;
      }
      wait = std::min<uint32_t>(wait, uint32_t(end - t));
    };
    if (screen_.cursor_ != crDefault) consider(screen_.cursor_);
    // Hidden widgets don't keep the timer running; the show watcher calls Refresh when one
    // appears.
    for (auto &[w, entry] : widgets_)
      if (entry.widget && entry.widget->isVisible()) consider(entry.slot);
    timer_.SetEnabled(false);
    // Nothing animated is shown, so the timer stays off.
    if (wait == UINT32_MAX) return;
    timer_.SetInterval(std::max<uint32_t>(wait, 1));
    timer_.SetEnabled(true);
  }

 private:
  struct Entry {
    QPointer<QWidget> widget;
    TCursor slot = crDefault;
    // The frame last applied; -1 means that the cursor still has to be set.
    int frame = -1;
    QMetaObject::Connection connection;
  };
  TScreen &screen_;
  uint32_t start_;
  std::map<TCursor, HCURSOR> slots_;
  // The keys don't keep the cursors alive, so each change of a slot must clear this map.
  std::map<const TCursorData *, std::vector<std::unique_ptr<QCursor>>> cache_;
  std::map<QWidget *, Entry> widgets_;
  // True while our override is on Qt's stack; a restore without it would remove somebody else's.
  bool pushed_ = false;
  int overrideFrame_ = -1;
  TShowWatcher watcher_;
  TTimer timer_;
};

// Assigning to a table entry goes through SetCursorSlot, so the cache is cleared and shown cursors
// change at once.
TScreen::TCursorTable::Slot &TScreen::TCursorTable::Slot::operator=(HCURSOR cursor) {
  screen_.SetCursorSlot(slot_, std::move(cursor));
  return *this;
}

TScreen::TCursorTable::Slot::operator HCURSOR() const { return screen_.CursorSlot(slot_); }

TScreen::TScreen() : impl_(std::make_unique<Impl>(*this)) {}
// Defined here because destroying impl_ needs the complete Impl type.
TScreen::~TScreen() = default;

void TScreen::SetCursorSlot(TCursor slot, HCURSOR cursor) { impl_->SetSlot(slot, std::move(cursor)); }
HCURSOR TScreen::CursorSlot(TCursor slot) const { return impl_->Slot(slot); }
void TScreen::ClearCursorSlots() { impl_->ClearSlots(); }

void TScreen::SetCursor(TCursor slot) {
  if (slot == cursor_) return;
  // Stored before the call, since Refresh reads the new slot from here.
  cursor_ = slot;
  impl_->OverrideChanged();
}

void TScreen::SetWidgetCursor(QWidget *widget, TCursor slot) { impl_->SetWidget(widget, slot); }
TCursor TScreen::WidgetCursor(const QWidget *widget) const { return impl_->WidgetSlot(widget); }
int TScreen::CurrentFrame(TCursor slot) const { return impl_->FrameOf(slot); }

// Created at the first call and destroyed at program exit, which can be after the Qt application
// has ended.
TScreen &Screen() {
  static TScreen screen;
  return screen;
}

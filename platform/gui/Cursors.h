#pragma once
// Cursors: the screen's cursor table with numbered slots, animated (".ani") and static (".cur")
// cursor files, the screen cursor that overrides every window's cursor, and per-window cursors.
//
// - Slots are integers. The negative ones and 0 are the built-in shapes (crDefault, crArrow,
//   crHourGlass, ...); the programs put their own cursors in slots 1 and up:
//     Screen().Cursors[1] = LoadCursorFromFile(folder + "img/hand.ani");
//   A slot with no cursor (never set, or set to a file that could not be loaded) shows the default
//   arrow.
// - Screen().SetCursor(slot) shows that cursor over the whole application; crDefault gives every
//   window its own cursor back.
// - SetWidgetCursor(widget, slot) gives one window (or control) its cursor; the screen cursor, when
//   set, wins over it.
// - Animated cursors play their frames with their own timing while they are shown.
// - Cursor files are outside input: a truncated or malformed file, absurd counts or sizes give no
//   cursor (and, with the parsing functions, an error text), never a crash or a huge allocation.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QWidget;

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// A loaded cursor: one or more frames, and for an animated cursor the steps that show them.
struct TCursorFrame {
  QImage Image;     // ARGB32
  QPoint HotSpot;   // inside the image
};
struct TCursorStep {
  int Frame;            // index into Frames
  uint32_t DurationMs;  // how long the step shows, at least 1 ms
};
class TCursorData {
 public:
  std::vector<TCursorFrame> Frames;
  std::vector<TCursorStep> Steps;  // empty for a static cursor
  QString Title, Artist;           // from an ".ani" file's INFO list, when present

  bool Animated() const { return Steps.size() > 1; }
  uint32_t CycleMs() const;  // total duration of one cycle of the steps (0 for a static cursor)
  // The step shown `elapsedMs` after the animation started (the cycle repeats); 0 when static.
  int StepAt(uint64_t elapsedMs) const;
  // The frame shown at that time.
  int FrameAt(uint64_t elapsedMs) const;
};
using HCURSOR = std::shared_ptr<const TCursorData>;

// Limits for cursor files.
constexpr qint64 MaxCursorFileSize = 4 * 1024 * 1024;
constexpr int MaxCursorFrames = 256;
constexpr int MaxCursorSteps = 1024;
constexpr int MaxCursorDimension = 256;

// Loads an ".ani" or ".cur" cursor (recognised by content, not by name). nullptr on any failure.
HCURSOR LoadCursorFromFile(const QString &path);
// The same from bytes; on failure returns nullptr and, when `error` is given, says why.
HCURSOR LoadCursorFromData(const QByteArray &data, QString *error = nullptr);
// Parsers of the two formats (each refuses the other's data).
HCURSOR ParseAniCursor(const QByteArray &data, QString *error = nullptr);
HCURSOR ParseCurFile(const QByteArray &data, QString *error = nullptr);

class TScreen {
 public:
  // The cursor table: Screen().Cursors[slot] = handle; HCURSOR h = Screen().Cursors[slot].
  class TCursorTable {
   public:
    class Slot {
     public:
      Slot &operator=(HCURSOR cursor);
      operator HCURSOR() const;

     private:
      friend class TCursorTable;
      Slot(TScreen &screen, TCursor slot) : screen_(screen), slot_(slot) {}
      TScreen &screen_;
      TCursor slot_;
    };
    Slot operator[](TCursor slot) { return Slot(screen_, slot); }

   private:
    friend class TScreen;
    explicit TCursorTable(TScreen &screen) : screen_(screen) {}
    TScreen &screen_;
  };

  TScreen();
  ~TScreen();
  TScreen(const TScreen &) = delete;
  TScreen &operator=(const TScreen &) = delete;

  TCursorTable Cursors{*this};

  // Stores a cursor in a slot (nullptr empties the slot) and refreshes everything showing it.
  void SetCursorSlot(TCursor slot, HCURSOR cursor);
  // The loaded cursor of a slot, or nullptr (built-in shapes and empty slots).
  HCURSOR CursorSlot(TCursor slot) const;
  // Empties every slot the program filled.
  void ClearCursorSlots();

  // The screen cursor: shown over every window of the application until set back to crDefault.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor slot);

  // The cursor shape of one window or control (crDefault: the window's default arrow).
  void SetWidgetCursor(QWidget *widget, TCursor slot);
  TCursor WidgetCursor(const QWidget *widget) const;

  // Which frame a slot shows at this moment (0 for a static or built-in cursor); for tests.
  int CurrentFrame(TCursor slot) const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
  TCursor cursor_ = crDefault;
};

// The application's screen object.
TScreen &Screen();

// Shorthand for Screen().SetWidgetCursor.
inline void SetWidgetCursor(QWidget *widget, TCursor slot) { Screen().SetWidgetCursor(widget, slot); }

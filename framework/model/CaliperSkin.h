#pragma once
// TCaliperSkin: one skin as read from its ini file (general data, colours, font, the image's
// path and size, the rectangles and centres of the tool's parts, one TRectPlus per control).
//
// A skin comes from a downloaded package and is outside input. Reading never fails on a value:
// missing or malformed keys take their defaults. A skin is refused with ESkinError (the skin list
// then leaves it out with its message) only when its "Image" names a file outside the skin's
// folder, or when its ini file is larger than MaxIniSize. Colour getters never raise: a colour
// text that is not a colour gives the key's default.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/model/RectPlus.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/rtl/SysUtils.h"

class ESkinError : public Exception {
 public:
  using Exception::Exception;
};

// The host named at the end of the "made for version" message.
extern const char *const SkinMakerHost;

class TCaliperSkin {
 public:
  // A skin's ini file is a few kilobytes; a larger one than this is not read.
  static constexpr qint64 MaxIniSize = 64 * 1024;

  // Reads the skin whose ini file is `iniPath` (a full path) with the keys and controls of
  // program `kind`'s skins (its identity's skin layout). Throws ESkinError (see above).
  TCaliperSkin(const QString &iniPath, TProgramKind kind);
  // The same with a layout of the caller's own (a tool whose skins carry other keys). Throws
  // std::invalid_argument when the layout names an own key that no skin field holds.
  TCaliperSkin(const QString &iniPath, const TSkinLayout &layout);
  ~TCaliperSkin();
  TCaliperSkin(const TCaliperSkin &) = delete;
  TCaliperSkin &operator=(const TCaliperSkin &) = delete;

  // The program whose layout was read; none for a layout of the caller's own.
  const std::optional<TProgramKind> Kind;
  const TSkinLayout Layout;

  // The keys of [Main] and [Horizontal] that only some tools' skins carry, each read only when
  // the layout names it; every other key is read for every skin.
  static const QStringList &OwnKeys();

  QString IniPath;
  QString Name, Author, Description, Contact, Site;
  int32_t Version = 1;
  // The program version the skin needs, read under the layout's key into the field of that
  // name (the other two stay 4).
  int32_t ProtractorVersion = 4, CompassVersion = 4, CaliperVersion = 4;
  QString TransColor, BleedColor, ButtonBleedColor;

  // Colour lists (texts rrggbb) with their current index. Items that are not colours are dropped
  // while reading; a list left empty takes the default list. A list the layout does not name
  // stays empty.
  QStringList SlideAColors, SlideBColors;  // "SlideAColors", "SlideBColors": the protractor's
  int32_t SlideAColorIndex = 0, SlideBColorIndex = 0;
  QStringList BaseColors;   // "BaseColors": the compass's and the calipers'
  int32_t BaseColorIndex = 0;
  QStringList SlideColors;  // "SlideColors": the calipers'
  int32_t SlideColorIndex = 0;

  QString FontFace;
  int32_t FontSize = 12;
  bool FontBold = false, FontItalic = false;
  QString FontColor, FontColorBack;
  bool OuterSlideEdge = false;  // the calipers'

  QString ImagePath;
  bool IsPng = false;

  TRect BaseRect, SlideRect, SlideBRect, BarRect;
  int32_t BaseEdge = 0, SlideEdge = 0, CurveEdge = 12;
  TPoint BaseCenter, SlideCenter;                                  // the protractor's
  TRect BasePanelRect, SlidePanelRect;                             // the beam tools'
  TPoint BasePanelCenter, BasePanelAnchor, SlidePanelCenter, SlidePanelAnchor;
  QStringList BasePadsRects, SlidePadsRects;                       // the calipers'
  int32_t BasePadCount = 0, SlidePadCount = 0;

  // Pads: item groups x, y, w, h of a pad list, pad i being items 4i .. 4i + 3.
  // Replaces every item that is not an integer by "0", in place; returns the same list.
  static QStringList &SanitizePadList(QStringList &list);
  // The rectangle (x, y, x + w, y + h) of pad i, an index above `highest` counting as `highest`.
  // Not clipped: a negative w or h gives a right or bottom edge before the left or top edge;
  // edges beyond the 32-bit range saturate. An empty rectangle (all 0) when the index is negative
  // (an empty list has highest -1) or the list has no complete group at that index.
  static TRect PadRect(const QStringList &list, int32_t i, int32_t highest);
  // PadRect on BasePadsRects with highest BasePadCount - 1, or on SlidePadsRects with
  // SlidePadCount - 1. Relative to the skin image, like BaseRect and SlideRect.
  TRect BasePadRect(int32_t i) const;
  TRect SlidePadRect(int32_t i) const;

  TRectPlus *SizeRect = nullptr;

  // Every control named here exists (never null); those the layout does not list stay empty.
  TRectPlus *CloseRect, *MenuRect, *MoveLeftRect, *MoveUpRect, *MoveRightRect, *MoveDownRect;
  // protractor
  TRectPlus *ColorSlideARect, *ColorSlideBRect, *FlipARect, *FlipMinusARect, *AngleARect,
      *AngleMinusARect, *LeftARect, *RightARect, *InARect, *OutARect, *FlipBRect, *FlipMinusBRect,
      *AngleBRect, *AngleMinusBRect, *LeftBRect, *RightBRect, *InBRect, *OutBRect;
  // compass and calipers
  TRectPlus *ColorBaseRect, *ColorSlideRect, *FlipRect, *FlipMinusRect, *AngleRect,
      *AngleMinusRect, *LeftRect, *RightRect, *InRect, *OutRect, *RadiusRect,
      *CircumferenceRect, *AreaRect;

  // The controls of the layout in skin order (a name without a field above gets a control
  // of its own), and their names (key = name + "Rect").
  const std::vector<TRectPlus *> &Controls() const { return controls_; }
  static QStringList ControlNames(TProgramKind kind);
  QStringList ControlNames() const;
  TRectPlus *Control(const QString &name) const;

  int32_t ImageHeight = 0, ImageWidth = 0;

  // Colour values (class-library colours, red in the low byte).
  TColor GetFontColor() const;
  TColor GetFontColorBack() const;
  TColor GetTransColor() const;
  TColor GetBleedColor() const;
  TColor GetButtonBleedColor() const;
  TColor CurrentSlideAColor();
  void NextSlideAColor();
  TColor CurrentSlideBColor();
  void NextSlideBColor();
  TColor CurrentBaseColor();
  void NextBaseColor();
  TColor CurrentSlideColor();
  void NextSlideColor();

  // Characters 5-6, 3-4 and 1-2 of the text read as one hexadecimal number: "ff8000" is red 255,
  // green 128, blue 0. Throws EConvertError for a text that gives no hexadecimal number.
  static TColor HexToColor(const QString &text);
  static bool TryHexToColor(const QString &text, TColor &color);

  TRect ParseRect(const QString &text) const;
  TPoint ParsePoint(const QString &text) const;
  void ReadControl(class TIniFile &ini, TRectPlus *control, const QString &key);

  // What happens after the "unrecoverable problem" message (an image that cannot be loaded as a
  // bitmap): by default the application is asked to end. Replaceable (tests).
  static std::function<void()> &UnrecoverableImageHandler();

 private:
  TCaliperSkin(const QString &iniPath, const TSkinLayout &layout,
               std::optional<TProgramKind> kind);
  TRectPlus *NewControl();
  bool Reads(const char *ownKey) const;
  static TColor ColorOr(const QString &text, const char *fallback);
  static TColor CurrentOf(const QStringList &list, int32_t &index);
  static void NextOf(const QStringList &list, int32_t &index);
  void ResolveImagePath(const QString &imageText);
  void LearnImageSize();

  std::vector<std::unique_ptr<TRectPlus>> owned_;
  std::vector<TRectPlus *> controls_;
};

/*
 * Builds a skin object in one pass through the constructor, then answers questions about it from
 * the fields that pass filled. The order of the pass matters: the control objects come first, then
 * the general and colour texts, then the image path and size, and the geometry last, because
 * default rectangles and limits are taken from ImageWidth and ImageHeight. Layout steers the whole
 * pass, deciding which optional keys are read and which controls are listed. Colours stay as text
 * and are converted each time a getter is called, with a fallback, while pad rectangles are worked
 * out on request from flat lists of numbers.
 */
#include "framework/model/CaliperSkin.h"

#include <QDir>
#include <QHash>
#include <algorithm>
#include <cerrno>
#include <QFileInfo>

#include "platform/gfx/ImageFiles.h"
#include "platform/gui/Application.h"
#include "platform/os/Prompts.h"
#include "platform/rtl/IniFiles.h"

const char *const SkinMakerHost = "www.olvaren.com";

namespace {

// Red, green, blue, black and white as rrggbb. ColorList adds these items without testing them, so
// each one must stay a valid colour.
const char *const kDefaultColorList = "ff0000, 00ff00, 0000ff, 000000, ffffff";
const QString kCrLf2 = QStringLiteral("\r\n\r\n");

// The items of a colour list that are colours; the default list when none is.
QStringList ColorList(const QString &text) {
  // Bad items are dropped one by one: "ff0000, zz" keeps only "ff0000". The default list steps in
  // only when nothing is left, so the result is never empty.
  QStringList result;
  TColor c;
  for (const QString &item : SplitCommaText(text))
    if (TCaliperSkin::TryHexToColor(item, c)) result << item;
  if (result.isEmpty())
    for (const QString &item : SplitCommaText(QString::fromLatin1(kDefaultColorList))) result << item;
  return result;
}

// A pad list read and sanitised, with its number of complete groups.
QStringList PadList(const QString &text, int32_t &count) {
  // The division drops an incomplete last group from the count but not from the list: 10 items
  // give 2 pads, and items 8 and 9 stay in the list unused.
  QStringList items = SplitCommaText(text);
  TCaliperSkin::SanitizePadList(items);
  count = int32_t(items.size() / 4);
  return items;
}

// Matches "C:/a.bmp" and also the drive-relative "C:a.bmp", which has no leading slash to give it
// away.
bool HasDrive(const QString &s) { return s.size() >= 2 && s.at(1) == QLatin1Char(':'); }

}  // namespace

// A bad item is replaced and not removed, because a pad is found by position: "5, x, 20, 8"
// becomes 5, 0, 20, 8, while removing "x" would shift every later pad by one item.
QStringList &TCaliperSkin::SanitizePadList(QStringList &list) {
  for (QString &item : list) {
    int32_t v;
    if (!TryStrToInt(item, v)) item = QStringLiteral("0");
  }
  return list;
}

TRect TCaliperSkin::PadRect(const QStringList &list, int32_t i, int32_t highest) {
  // With two pads `highest` is 1, so index 5 becomes 1 and reads items 4 to 7. Skins may thus
  // define fewer pads than the caller asks for, the last one serving for the rest.
  if (highest < i) i = highest;
  // An empty list has highest -1; the lists are public, so a group beyond the list is possible.
  if (i < 0 || int64_t(i) * 4 + 3 >= list.size()) return TRect{};
  auto item = [&](int64_t k) {
    int32_t v = 0;
    TryStrToInt(list.at(qsizetype(k)), v);  // sanitised lists hold integers only
    return v;
  };
  const int64_t base = int64_t(i) * 4;
  const int32_t x = item(base), y = item(base + 1), w = item(base + 2), h = item(base + 3);
  // The sums are made in 64 bits and then limited, since a 32-bit signed overflow is undefined: x
  // = 2147483000 with w = 1000 gives 2147484000, which becomes 2147483647.
  auto edge = [](int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return TRect{x, y, edge(int64_t(x) + w), edge(int64_t(y) + h)};
}

TRect TCaliperSkin::BasePadRect(int32_t i) const {
  return PadRect(BasePadsRects, i, BasePadCount - 1);
}

TRect TCaliperSkin::SlidePadRect(int32_t i) const {
  return PadRect(SlidePadsRects, i, SlidePadCount - 1);
}

std::function<void()> &TCaliperSkin::UnrecoverableImageHandler() {
  // One handler is shared by all skins, and assigning to the returned reference replaces it for
  // all of them. Application is looked up only when the handler runs, not when it is created here.
  static std::function<void()> handler = [] { Application->Terminate(); };
  return handler;
}

TRectPlus *TCaliperSkin::NewControl() {
  // The vector holds pointers, so the addresses handed out stay valid when it grows. The skin owns
  // the controls, and the raw pointers in its fields and in controls_ end with it.
  owned_.push_back(std::make_unique<TRectPlus>(Layout.ControlRules));
  return owned_.back().get();
}

const QStringList &TCaliperSkin::OwnKeys() {
  // The constructor checks a layout's own keys against this list. A new optional key needs an
  // entry here and a matching Reads test in the constructor; with the entry alone it is accepted
  // but never read.
  static const QStringList keys = {
      "SlideAColors",   "SlideBColors",    "BaseColors",      "SlideColors",    "OuterSlideEdge",
      "BasePadsRects",  "SlideBRect",      "SlidePadsRects",  "CurveEdge",      "BaseCenter",
      "SlideCenter",    "BasePanelRect",   "BasePanelCenter", "BasePanelAnchor", "SlidePanelRect",
      "SlidePanelCenter", "SlidePanelAnchor"};
  return keys;
}

bool TCaliperSkin::Reads(const char *ownKey) const {
  // The comparison is exact, letter case included. When it gives false the constructor skips the
  // key and the field keeps the initial value from the class.
  return Layout.OwnKeys.contains(QLatin1String(ownKey));
}

QStringList TCaliperSkin::ControlNames(TProgramKind kind) {
  return ControlNameList(ProgramIdentity(kind).Skin.Controls);
}

QStringList TCaliperSkin::ControlNames() const { return ControlNameList(Layout.Controls); }

TRectPlus *TCaliperSkin::Control(const QString &name) const {
  // The position among the names is also the position in controls_, because the constructor fills
  // controls_ in that order. A name outside the layout gives null even when a field of that name
  // exists.
  const int i = ControlNames().indexOf(name);
  return i < 0 ? nullptr : controls_[size_t(i)];
}

TCaliperSkin::TCaliperSkin(const QString &iniPath, TProgramKind kind)
    : TCaliperSkin(iniPath, ProgramIdentity(kind).Skin, kind) {}

TCaliperSkin::TCaliperSkin(const QString &iniPath, const TSkinLayout &layout)
    : TCaliperSkin(iniPath, layout, std::nullopt) {}

// Both public constructors end here. Layout is set before the body runs, which NewControl, Reads
// and ControlNames depend on. An exception thrown in the body still destroys the members, so
// controls already made are freed.
TCaliperSkin::TCaliperSkin(const QString &iniPath, const TSkinLayout &layout,
                           std::optional<TProgramKind> kind)
    : Kind(kind), Layout(layout) {
  for (const QString &key : Layout.OwnKeys)
    if (!OwnKeys().contains(key))
      throw std::invalid_argument("no skin field holds the key " + key.toStdString());

  // Every named control object exists, whatever the tool.
  CloseRect = NewControl(); MenuRect = NewControl(); MoveLeftRect = NewControl();
  MoveUpRect = NewControl(); MoveRightRect = NewControl(); MoveDownRect = NewControl();
  ColorSlideARect = NewControl(); ColorSlideBRect = NewControl(); FlipARect = NewControl();
  FlipMinusARect = NewControl(); AngleARect = NewControl(); AngleMinusARect = NewControl();
  LeftARect = NewControl(); RightARect = NewControl(); InARect = NewControl();
  OutARect = NewControl(); FlipBRect = NewControl(); FlipMinusBRect = NewControl();
  AngleBRect = NewControl(); AngleMinusBRect = NewControl(); LeftBRect = NewControl();
  RightBRect = NewControl(); InBRect = NewControl(); OutBRect = NewControl();
  ColorBaseRect = NewControl(); ColorSlideRect = NewControl(); FlipRect = NewControl();
  FlipMinusRect = NewControl(); AngleRect = NewControl(); AngleMinusRect = NewControl();
  LeftRect = NewControl(); RightRect = NewControl(); InRect = NewControl(); OutRect = NewControl();
  RadiusRect = NewControl(); CircumferenceRect = NewControl(); AreaRect = NewControl();
  SizeRect = NewControl();

  // Links a layout's control names to the fields. SizeRect is not among them because it is read by
  // itself in step 6.
  const QHash<QString, TRectPlus *> byName{
      {"Close", CloseRect}, {"Menu", MenuRect}, {"MoveLeft", MoveLeftRect},
      {"MoveUp", MoveUpRect}, {"MoveRight", MoveRightRect}, {"MoveDown", MoveDownRect},
      {"ColorSlideA", ColorSlideARect}, {"ColorSlideB", ColorSlideBRect}, {"FlipA", FlipARect},
      {"FlipMinusA", FlipMinusARect}, {"AngleA", AngleARect}, {"AngleMinusA", AngleMinusARect},
      {"LeftA", LeftARect}, {"RightA", RightARect}, {"InA", InARect}, {"OutA", OutARect},
      {"FlipB", FlipBRect}, {"FlipMinusB", FlipMinusBRect}, {"AngleB", AngleBRect},
      {"AngleMinusB", AngleMinusBRect}, {"LeftB", LeftBRect}, {"RightB", RightBRect},
      {"InB", InBRect}, {"OutB", OutBRect}, {"ColorBase", ColorBaseRect},
      {"ColorSlide", ColorSlideRect}, {"Flip", FlipRect}, {"FlipMinus", FlipMinusRect},
      {"Angle", AngleRect}, {"AngleMinus", AngleMinusRect}, {"Left", LeftRect},
      {"Right", RightRect}, {"In", InRect}, {"Out", OutRect}, {"Radius", RadiusRect},
      {"Circumference", CircumferenceRect}, {"Area", AreaRect}};
  const QStringList names = ControlNames();
  for (const QString &name : names) {
    // A name with a field shares that field's object, so step 7, which reads through controls_,
    // fills the field as well. An unknown name gives null here and gets a fresh control.
    TRectPlus *control = byName.value(name);
    controls_.push_back(control ? control : NewControl());
  }

  // 1. General.
  IniPath = iniPath;
  // Only the size limit stops the reading here. Other load errors are not examined, and the reads
  // below then supply their defaults.
  TIniFile ini(iniPath, MaxIniSize);
  if (ini.LoadErrorCode() == EFBIG)
    throw ESkinError(QStringLiteral("The skin file \"%1\" is larger than %2 KB.")
                         .arg(iniPath)
                         .arg(MaxIniSize / 1024));
  const QString g = QStringLiteral("General");
  Name = ini.ReadString(g, "Name", "unnamed");
  Author = ini.ReadString(g, "Author", "unknown");
  Description = ini.ReadString(g, "Description", "");
  Contact = ini.ReadString(g, "Contact", "");
  Site = ini.ReadString(g, "Site", "");
  Version = ini.ReadInteger(g, "Version", 1);
  const int32_t needed = ini.ReadInteger(g, Layout.VersionKey, 4);
  const QHash<QString, int32_t *> versionFields{{"ProtractorVersion", &ProtractorVersion},
                                                {"CompassVersion", &CompassVersion},
                                                {"CaliperVersion", &CaliperVersion}};
  // A layout may use a version key that is not in the table. The lookup then gives null and no
  // field is set, but the check below still uses the number.
  if (int32_t *field = versionFields.value(Layout.VersionKey)) *field = needed;
  // This is a notice and not a refusal: a skin asking for version 5 shows the message and is then
  // read to the end like any other.
  if (needed > 4) {
    const QString n = QString::number(needed), noun = Layout.ToolName;
    ShowMessage(QStringLiteral("The skin \"") + Name + QStringLiteral("\" is made for version ") +
                n + QStringLiteral(" of the ") + noun + QStringLiteral(".") + kCrLf2 +
                QStringLiteral("Either remove this skin or obtain version ") + n +
                QStringLiteral(" of the ") + noun + QStringLiteral(" from ") +
                QString::fromLatin1(SkinMakerHost));
  }

  // 2. Main.
  const QString m = QStringLiteral("Main");
  TransColor = ini.ReadString(m, "TransColor", "ff00ff");
  BleedColor = ini.ReadString(m, "BleedColor", "7f7f7f");
  // BleedColor must be read first, since its text is the default here. GetButtonBleedColor follows
  // the same chain for a text that is present but malformed.
  ButtonBleedColor = ini.ReadString(m, "ButtonBleedColor", BleedColor);
  const QString defList = QString::fromLatin1(kDefaultColorList);
  if (Reads("SlideAColors")) SlideAColors = ColorList(ini.ReadString(m, "SlideAColors", defList));
  if (Reads("SlideBColors")) SlideBColors = ColorList(ini.ReadString(m, "SlideBColors", defList));
  if (Reads("BaseColors")) BaseColors = ColorList(ini.ReadString(m, "BaseColors", defList));
  if (Reads("SlideColors")) SlideColors = ColorList(ini.ReadString(m, "SlideColors", defList));
  FontFace = ini.ReadString(m, "FontFace", "Arial");
  FontSize = ini.ReadInteger(m, "FontSize", 12);
  FontBold = ini.ReadBool(m, "FontBold", false);
  FontItalic = ini.ReadBool(m, "FontItalic", false);
  FontColor = ini.ReadString(m, "FontColor", "000000");
  FontColorBack = ini.ReadString(m, "FontColorBack", "7f7f7f");
  if (Reads("OuterSlideEdge")) OuterSlideEdge = ini.ReadBool(m, "OuterSlideEdge", false);

  // 3, 4. The image.
  const QString h = QStringLiteral("Horizontal");
  // Both calls must come before any rectangle or point is parsed. They also need IniPath and Name,
  // which are set above: the first for the folder, the second for the error message.
  ResolveImagePath(ini.ReadString(h, "Image", ""));
  LearnImageSize();

  // 5. Geometry: the keys every skin has and the tool's own, in the one order of the keys.
  const QString whole = QStringLiteral("0, 0, %1, %2").arg(ImageWidth).arg(ImageHeight);
  const QString zero4 = QStringLiteral("0, 0, 0, 0"), zero2 = QStringLiteral("0, 0");
  BaseRect = ParseRect(ini.ReadString(h, "BaseRect", whole));
  if (Reads("BasePadsRects")) BasePadsRects = PadList(ini.ReadString(h, "BasePadsRects", zero4), BasePadCount);
  BaseEdge = ini.ReadInteger(h, "BaseEdge", 0);
  // The text is kept so that a missing SlideBRect takes whatever SlideRect says, and the whole
  // image only when both are missing.
  const QString slideText = ini.ReadString(h, "SlideRect", whole);
  SlideRect = ParseRect(slideText);
  if (Reads("SlideBRect")) SlideBRect = ParseRect(ini.ReadString(h, "SlideBRect", slideText));
  if (Reads("SlidePadsRects")) SlidePadsRects = PadList(ini.ReadString(h, "SlidePadsRects", zero4), SlidePadCount);
  SlideEdge = ini.ReadInteger(h, "SlideEdge", 0);
  if (Reads("CurveEdge")) CurveEdge = ini.ReadInteger(h, "CurveEdge", 12);
  BarRect = ParseRect(ini.ReadString(h, "BarRect", zero4));
  if (Reads("BaseCenter")) BaseCenter = ParsePoint(ini.ReadString(h, "BaseCenter", zero2));
  if (Reads("SlideCenter")) SlideCenter = ParsePoint(ini.ReadString(h, "SlideCenter", zero2));
  if (Reads("BasePanelRect")) BasePanelRect = ParseRect(ini.ReadString(h, "BasePanelRect", zero4));
  if (Reads("BasePanelCenter"))
    BasePanelCenter = ParsePoint(ini.ReadString(h, "BasePanelCenter", zero2));
  if (Reads("BasePanelAnchor"))
    BasePanelAnchor = ParsePoint(ini.ReadString(h, "BasePanelAnchor", zero2));
  if (Reads("SlidePanelRect"))
    SlidePanelRect = ParseRect(ini.ReadString(h, "SlidePanelRect", zero4));
  if (Reads("SlidePanelCenter"))
    SlidePanelCenter = ParsePoint(ini.ReadString(h, "SlidePanelCenter", zero2));
  if (Reads("SlidePanelAnchor"))
    SlidePanelAnchor = ParsePoint(ini.ReadString(h, "SlidePanelAnchor", zero2));

  // 6. The readout box.
  SizeRect->SetFromText(0, ini.ReadString(h, "SizeRect", "0, 0, 0, 0, 0"), ImageWidth, ImageHeight);

  // 7. The controls.
  for (int i = 0; i < names.size(); ++i) ReadControl(ini, controls_[size_t(i)], names[i] + "Rect");
}

TCaliperSkin::~TCaliperSkin() = default;

// The same key is looked up in four sections, each filling its own numbered slot of the control.
// The image size is passed along, so LearnImageSize must have run before.
void TCaliperSkin::ReadControl(TIniFile &ini, TRectPlus *control, const QString &key) {
  control->SetFromText(0, ini.ReadString("Horizontal", key, "0, 0, 0, 0, 0"), ImageWidth, ImageHeight);
  control->SetFromText(1, ini.ReadString("HorizontalControlsDown", key, "0, 0, 0, 0"), ImageWidth, ImageHeight);
  control->SetFromText(2, ini.ReadString("HorizontalControlsOver", key, "0, 0, 0, 0"), ImageWidth, ImageHeight);
  control->SetFromText(3, ini.ReadString("HorizontalControls", key, "0, 0, 0, 0"), ImageWidth, ImageHeight);
}

// Works in three stages: the written name is checked before the disk is touched, a name that is
// not found is searched for regardless of letter case, and the file finally found is checked again
// with its links resolved.
void TCaliperSkin::ResolveImagePath(const QString &imageText) {
  const QString folder = QFileInfo(IniPath).absolutePath() + QLatin1Char('/');
  QString rel = imageText;
  // This has to precede the split below. Otherwise "..\a.bmp" would be a single part on systems
  // that separate folders with "/", and the test for ".." would miss it.
  rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
  ImagePath = folder + rel;
  IsPng = LowerCase(ExtractFileExt(ImagePath)) == QLatin1String(".png");
  if (rel.isEmpty()) return;  // fails later as a missing bitmap

  // The image must lie inside the skin's folder: no absolute names, no "..", no link leading out.
  const QStringList parts = rel.split(QLatin1Char('/'));
  // Whole parts are compared, so "a..b.png" is accepted while "art/../../b.png" is refused.
  if (rel.startsWith(QLatin1Char('/')) || HasDrive(rel) || parts.contains(QStringLiteral("..")))
    throw ESkinError(QStringLiteral("The skin image \"%1\" lies outside the skin's folder.").arg(imageText));
  QFileInfo info(ImagePath);
  if (!info.exists()) {
    // Skins made on systems without letter case in names ("Art\Base.PNG" for art/base.png):
    // find each folder and the file whatever their case.
    QString found = folder;
    // `found` grows by one part per round and becomes empty at the first part without a match,
    // which ends the loop.
    for (int i = 0; i < parts.size() && !found.isEmpty(); ++i) {
      const QString &part = parts[i];
      // Parts such as those in "art//./base.png" name no new folder and are passed over.
      if (part.isEmpty() || part == QLatin1String(".")) continue;
      const bool last = i == parts.size() - 1;
      // An exact match wins over one that differs in case, which matters where "Art" and "art"
      // exist side by side.
      if (QFileInfo::exists(found + part)) {
        found += part + (last ? QString() : QStringLiteral("/"));
        continue;
      }
      // Only the last part may be a file and the earlier ones must be folders. If several entries
      // differ only in case, the first one listed is taken.
      const QStringList entries = QDir(found).entryList(
          (last ? QDir::Files : QDir::Dirs) | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      QString match;
      for (const QString &e : entries)
        if (e.compare(part, Qt::CaseInsensitive) == 0) {
          match = e;
          break;
        }
      found = match.isEmpty() ? QString() : found + match + (last ? QString() : QStringLiteral("/"));
    }
    // If the search fails, ImagePath keeps the name as written, and the trouble shows up when
    // LearnImageSize tries to load it.
    if (!found.isEmpty() && QFileInfo(found).isFile()) {
      ImagePath = found;
      IsPng = LowerCase(ExtractFileExt(ImagePath)) == QLatin1String(".png");
      info = QFileInfo(ImagePath);
    }
  }
  if (info.exists()) {
    // canonicalFilePath resolves links and gives an empty text for a path that does not exist. An
    // empty folder must be caught separately, because the prefix would then be just "/" and match
    // every absolute Unix path. The added slash keeps "/skins/ab/x.png" from passing as part of
    // "/skins/a".
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonical = info.canonicalFilePath();
    if (canonicalFolder.isEmpty() || !canonical.startsWith(canonicalFolder + QLatin1Char('/')))
      throw ESkinError(QStringLiteral("The skin image \"%1\" lies outside the skin's folder.").arg(imageText));
  }
}

// The image is loaded only to learn its size, and the bitmap is dropped on return. Which loader is
// used depends on the file extension alone, through IsPng.
void TCaliperSkin::LearnImageSize() {
  TBitmap32 image;
  if (IsPng) {
    // An unreadable PNG leaves the size 0 x 0, without a message.
    LoadPNGintoBitmap32(image, ImagePath);
  } else {
    try {
      LoadWindowsBitmap(image, ImagePath);
    } catch (const Exception &) {
      image.SetSize(0, 0);
      ShowMessage(QStringLiteral("There is an unrecoverable problem with the skin \"") + Name +
                  QStringLiteral("\".") + kCrLf2 +
                  QStringLiteral("Please remove this skin to fix this error."));
      // The handler can be replaced by an empty function, and calling that would throw, hence the
      // test. If the handler returns, construction goes on with a 0 x 0 image.
      if (UnrecoverableImageHandler()) UnrecoverableImageHandler()();
    }
  }
  ImageWidth = image.Width();
  ImageHeight = image.Height();
}

TRect TCaliperSkin::ParseRect(const QString &text) const {
  return TRectPlus::ParseRect(SplitCommaText(text), ImageWidth, ImageHeight);
}

TPoint TCaliperSkin::ParsePoint(const QString &text) const {
  const QStringList items = SplitCommaText(text);
  int32_t x = 0, y = 0;
  TPoint p;
  // Each coordinate is read by itself, so a bad one does not spoil the other. Only the upper side
  // is limited: in a 200 x 100 image "250, -5" gives 200, -5.
  if (items.size() > 0 && TryStrToInt(items[0], x)) p.X = std::min(x, ImageWidth);
  if (items.size() > 1 && TryStrToInt(items[1], y)) p.Y = std::min(y, ImageHeight);
  return p;
}

TColor TCaliperSkin::HexToColor(const QString &text) {
  // The pairs are reversed to put red in the low byte: "ff8000" becomes "$000080ff", which is
  // 33023. The leading "00" keeps the top byte zero, so the number fits a signed 32-bit integer.
  // Characters after the sixth are ignored.
  const QString hex = QStringLiteral("$00") + Copy(text, 5, 2) + Copy(text, 3, 2) + Copy(text, 1, 2);
  int32_t v;
  // Signs and the letter x are refused explicitly, so the result does not depend on whether
  // TryStrToInt would accept them inside the number.
  if (!TryStrToInt(hex, v) || hex.contains(QLatin1Char('-')) ||
      hex.contains(QLatin1Char('+')) || hex.contains(QLatin1Char('x'), Qt::CaseInsensitive))
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(hex));
  return v;
}

bool TCaliperSkin::TryHexToColor(const QString &text, TColor &color) {
  try {
    // HexToColor throws before the assignment, so `color` is left untouched on failure. Callers
    // must use it only after a true result.
    color = HexToColor(text);
    return true;
  } catch (const EConvertError &) {
    return false;
  }
}

TColor TCaliperSkin::ColorOr(const QString &text, const char *fallback) {
  TColor c;
  if (TryHexToColor(text, c)) return c;
  // The fallback is converted without a catch, so it must itself be a valid colour or the
  // exception would leave the getter.
  return HexToColor(QString::fromLatin1(fallback));
}

// The fallback texts here and in the next three getters repeat the defaults the constructor uses
// for missing keys; change both together, or a missing and a malformed key will give different
// colours.
TColor TCaliperSkin::GetFontColor() const { return ColorOr(FontColor, "000000"); }
TColor TCaliperSkin::GetFontColorBack() const { return ColorOr(FontColorBack, "7f7f7f"); }
TColor TCaliperSkin::GetTransColor() const { return ColorOr(TransColor, "ff00ff"); }
TColor TCaliperSkin::GetBleedColor() const { return ColorOr(BleedColor, "7f7f7f"); }
TColor TCaliperSkin::GetButtonBleedColor() const {
  TColor c;
  if (TryHexToColor(ButtonBleedColor, c)) return c;
  return GetBleedColor();
}

TColor TCaliperSkin::CurrentOf(const QStringList &list, int32_t &index) {
  if (list.isEmpty()) {
    index = 0;
    return 0;  // black
  }
  // The index is corrected in the caller's field and not just for this call: with five colours, 7
  // becomes 0 and a following Next moves on to 1.
  if (index < 0 || index >= list.size()) index = 0;
  return ColorOr(list[index], "000000");
}

void TCaliperSkin::NextOf(const QStringList &list, int32_t &index) {
  // Wraps after the last colour: with five items, index 4 goes to 0. The addition is done in 64
  // bits so that the largest 32-bit index cannot overflow, and an empty list also ends at 0.
  if (int64_t(index) + 1 >= list.size() || index < 0)
    index = 0;
  else
    ++index;
}

// These getters are not const because CurrentOf may correct the index. Each list must be paired
// with its own index, and a list that was not read is empty, so its current colour is black and
// Next leaves the index at 0.
TColor TCaliperSkin::CurrentSlideAColor() { return CurrentOf(SlideAColors, SlideAColorIndex); }
void TCaliperSkin::NextSlideAColor() { NextOf(SlideAColors, SlideAColorIndex); }
TColor TCaliperSkin::CurrentSlideBColor() { return CurrentOf(SlideBColors, SlideBColorIndex); }
void TCaliperSkin::NextSlideBColor() { NextOf(SlideBColors, SlideBColorIndex); }
TColor TCaliperSkin::CurrentBaseColor() { return CurrentOf(BaseColors, BaseColorIndex); }
void TCaliperSkin::NextBaseColor() { NextOf(BaseColors, BaseColorIndex); }
TColor TCaliperSkin::CurrentSlideColor() { return CurrentOf(SlideColors, SlideColorIndex); }
void TCaliperSkin::NextSlideColor() { NextOf(SlideColors, SlideColorIndex); }

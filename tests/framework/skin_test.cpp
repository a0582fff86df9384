/*
 * Writes small skin folders to disk, builds a TCaliperSkin from an ini file for one of three
 * tools, and checks the resulting fields, prompts and errors. The constructor does the reading, so
 * images, subfolders and links must exist before it runs. Rectangles are written as x, y, width,
 * height and read back as left, top, right, bottom, limited by the image size. Prompts go to a
 * recorder and requests to end to a counter; both add up over a test, so the expected counts are
 * running totals.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "framework/model/CaliperSkin.h"
#include "platform/os/Prompts.h"
#include "support/TestEnv.h"

namespace {
// Encodes a plain opaque picture in memory. The buffer writes straight into `bytes`, so the
// picture's size is the only thing a test can recognise it by.
QByteArray ImageBytes(int w, int h, const char *format) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(qRgba(10, 20, 30, 255));
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, format);
  return bytes;
}
// A skin folder with `ini` and, when `image` is given, a w x h image of that name.
QString MakeSkin(const QString &ini, const QString &image = QString(), int w = 300, int h = 200) {
  // The ini path is returned rather than the folder, because that is what the constructor takes;
  // tests that add files later get the folder back through QFileInfo. Without `image` no picture
  // is written, even if the ini names one.
  const QString dir = TestEnv::newFolder("skin");
  TestEnv::writeFile(dir + "/skin.ini", ini.toUtf8());
  if (!image.isEmpty())
    TestEnv::writeFile(dir + "/" + image,
                       ImageBytes(w, h, image.endsWith(".bmp", Qt::CaseInsensitive) ? "BMP" : "PNG"));
  return dir + "/skin.ini";
}
// Counts the requests to end that an unreadable bitmap triggers, in place of the handler installed
// before. It must be created before the skin whose request it is to catch. The handler is shared
// by all skins and the installed lambda holds `this`, so the object has to stay where it is until
// its destructor puts the previous handler back.
struct EndRequests {
  int count = 0;
  std::function<void()> previous;
  EndRequests() : previous(TCaliperSkin::UnrecoverableImageHandler()) {
    TCaliperSkin::UnrecoverableImageHandler() = [this] { ++count; };
  }
  ~EndRequests() { TCaliperSkin::UnrecoverableImageHandler() = previous; }
};
}  // namespace

// The ini names nothing but the image, so every value checked here except the image's size and
// type is a default.
TEST(CaliperSkin, MissingKeysTakeTheirDefaults) {
  TPromptRecorderGuard prompts;
  const QString path = MakeSkin("[Horizontal]\nImage=base.png\n", "base.png");
  TCaliperSkin s(path, TProgramKind::Protractor);
  EXPECT_EQ(s.Name, "unnamed");
  EXPECT_EQ(s.Author, "unknown");
  EXPECT_EQ(s.Version, 1);
  EXPECT_EQ(s.ProtractorVersion, 4);
  EXPECT_EQ(s.ImageWidth, 300);
  EXPECT_EQ(s.ImageHeight, 200);
  EXPECT_TRUE(s.IsPng);
  // Without a BaseRect key the base covers the whole image, so this default depends on the image
  // size having been read first.
  EXPECT_EQ(s.BaseRect, (TRect{0, 0, 300, 200}));
  EXPECT_EQ(s.SlideBRect, s.SlideRect);
  EXPECT_EQ(s.CurveEdge, 12);
  EXPECT_TRUE(s.BarRect.IsZero());
  EXPECT_EQ(s.FontFace, "Arial");
  EXPECT_EQ(s.FontSize, 12);
  EXPECT_EQ(s.GetBleedColor(), TColor(0x7F7F7F));
  EXPECT_EQ(s.GetButtonBleedColor(), TColor(0x7F7F7F));
  EXPECT_EQ(s.GetTransColor(), TColor(0xFF00FF));
  EXPECT_EQ(s.GetFontColor(), TColor(0x000000));
  EXPECT_EQ(s.GetFontColorBack(), TColor(0x7F7F7F));
  // The colour is kept as the ini's hex text and converted by the getter; grey reads the same in
  // either byte order.
  EXPECT_EQ(s.FontColorBack, "7f7f7f");
  EXPECT_FALSE(s.FontBold);
  EXPECT_FALSE(s.FontItalic);
  EXPECT_EQ(s.SlideAColors.size(), 5);
  EXPECT_EQ(s.Controls().size(), 24u);
  EXPECT_TRUE(s.CloseRect->Rects[0].IsZero());
  EXPECT_TRUE(s.SizeRect->Rects[0].IsZero());
  EXPECT_TRUE(prompts->messages.isEmpty());
}

TEST(CaliperSkin, ReadsEveryPartAgainstTheImageSize) {
  TPromptRecorderGuard prompts;
  const QString path = MakeSkin(
      "[General]\nName=Blue\nVersion=3\n"
      "[Main]\nBleedColor=102030\nSlideAColors=ff0000 , 00ff00\nFontSize=20\nFontBold=1\n"
      "[Horizontal]\nImage=img\\base.png\nBaseRect=0, 0, 120, 80\nSlideRect=0, 100, 250, 20\n"
      "BaseCenter=60, 500\nSizeRect=10, 10, 40, 12, 1\nCloseRect=5, 5, 10, 10, 2\n"
      "[HorizontalControls]\nCloseRect=200, 0, 10, 10, 1\n"
      "[HorizontalControlsOver]\nCloseRect=210, 0, 10, 10\n",
      QString());
  // MakeSkin was given no image name, so the subfolder and the picture are added here, before the
  // constructor looks for them. The ini names it with a backslash, which has to be accepted as a
  // folder separator.
  QDir().mkpath(QFileInfo(path).absolutePath() + "/img");
  TestEnv::writeFile(QFileInfo(path).absolutePath() + "/img/base.png", ImageBytes(300, 200, "PNG"));
  TCaliperSkin s(path, TProgramKind::Protractor);
  EXPECT_EQ(s.Name, "Blue");
  EXPECT_EQ(s.ImageWidth, 300);
  // Width and height are added to the corner: 0 + 250 = 250 and 100 + 20 = 120, both inside the
  // 300 x 200 image.
  EXPECT_EQ(s.SlideRect, (TRect{0, 100, 250, 120}));
  EXPECT_EQ(s.SlideBRect, s.SlideRect);  // the SlideRect text serves arm B
  // Points are clamped as well: y = 500 becomes the image height, 200.
  EXPECT_EQ(s.BaseCenter, (TPoint{60, 200}));
  EXPECT_EQ(s.GetButtonBleedColor(), TColor(0x302010));  // the BleedColor text, as a colour value
  EXPECT_TRUE(s.FontBold);
  // The fifth number of the placement in [Horizontal] chooses the part a control is attached to: 1
  // is arm A, 2 is arm B.
  EXPECT_TRUE(s.SizeRect->AttachA);
  EXPECT_TRUE(s.CloseRect->AttachB);
  // Index 3 comes from [HorizontalControls] and index 2 from [HorizontalControlsOver]; index 0 is
  // the placement itself.
  EXPECT_EQ(s.CloseRect->Rects[3], (TRect{200, 0, 210, 10}));
  EXPECT_EQ(s.CloseRect->Rects[2], (TRect{210, 0, 220, 10}));
  EXPECT_TRUE(s.CloseRect->AttachB);  // the look's attach code is ignored
}

// Gives each control key of each tool its own numbers, so a key read into the wrong field, section
// or position in the list shows up as a wrong rectangle or pointer.
TEST(CaliperSkin, EveryControlAndPanelKeyLandsInItsFieldInSkinOrder) {
  TPromptRecorderGuard prompts;
  // The controls of each tool in skin order, with the field each is held in.
  using Row = std::pair<const char *, TRectPlus *TCaliperSkin::*>;
  // Rows pair the key without its "Rect" ending with a pointer to the member that must hold it.
  // The order of the rows is part of the check: it must equal the order of Controls(). A control
  // added to a tool needs a row at the same place here.
  const std::vector<Row> protractor = {
      {"Close", &TCaliperSkin::CloseRect}, {"ColorSlideA", &TCaliperSkin::ColorSlideARect},
      {"ColorSlideB", &TCaliperSkin::ColorSlideBRect}, {"Menu", &TCaliperSkin::MenuRect},
      {"FlipA", &TCaliperSkin::FlipARect}, {"FlipMinusA", &TCaliperSkin::FlipMinusARect},
      {"AngleA", &TCaliperSkin::AngleARect}, {"AngleMinusA", &TCaliperSkin::AngleMinusARect},
      {"LeftA", &TCaliperSkin::LeftARect}, {"RightA", &TCaliperSkin::RightARect},
      {"InA", &TCaliperSkin::InARect}, {"OutA", &TCaliperSkin::OutARect},
      {"FlipB", &TCaliperSkin::FlipBRect}, {"FlipMinusB", &TCaliperSkin::FlipMinusBRect},
      {"AngleB", &TCaliperSkin::AngleBRect}, {"AngleMinusB", &TCaliperSkin::AngleMinusBRect},
      {"LeftB", &TCaliperSkin::LeftBRect}, {"RightB", &TCaliperSkin::RightBRect},
      {"InB", &TCaliperSkin::InBRect}, {"OutB", &TCaliperSkin::OutBRect},
      {"MoveLeft", &TCaliperSkin::MoveLeftRect}, {"MoveUp", &TCaliperSkin::MoveUpRect},
      {"MoveRight", &TCaliperSkin::MoveRightRect}, {"MoveDown", &TCaliperSkin::MoveDownRect}};
  const std::vector<Row> compass = {
      {"Close", &TCaliperSkin::CloseRect}, {"ColorBase", &TCaliperSkin::ColorBaseRect},
      {"Menu", &TCaliperSkin::MenuRect}, {"Flip", &TCaliperSkin::FlipRect},
      {"FlipMinus", &TCaliperSkin::FlipMinusRect}, {"Angle", &TCaliperSkin::AngleRect},
      {"AngleMinus", &TCaliperSkin::AngleMinusRect}, {"Left", &TCaliperSkin::LeftRect},
      {"Right", &TCaliperSkin::RightRect}, {"In", &TCaliperSkin::InRect},
      {"Out", &TCaliperSkin::OutRect}, {"MoveLeft", &TCaliperSkin::MoveLeftRect},
      {"MoveUp", &TCaliperSkin::MoveUpRect}, {"MoveRight", &TCaliperSkin::MoveRightRect},
      {"MoveDown", &TCaliperSkin::MoveDownRect}, {"Radius", &TCaliperSkin::RadiusRect},
      {"Circumference", &TCaliperSkin::CircumferenceRect}, {"Area", &TCaliperSkin::AreaRect}};
  const std::vector<Row> calipers = {
      {"Close", &TCaliperSkin::CloseRect}, {"ColorBase", &TCaliperSkin::ColorBaseRect},
      {"ColorSlide", &TCaliperSkin::ColorSlideRect}, {"Menu", &TCaliperSkin::MenuRect},
      {"Flip", &TCaliperSkin::FlipRect}, {"FlipMinus", &TCaliperSkin::FlipMinusRect},
      {"Angle", &TCaliperSkin::AngleRect}, {"AngleMinus", &TCaliperSkin::AngleMinusRect},
      {"Left", &TCaliperSkin::LeftRect}, {"Right", &TCaliperSkin::RightRect},
      {"In", &TCaliperSkin::InRect}, {"Out", &TCaliperSkin::OutRect},
      {"MoveLeft", &TCaliperSkin::MoveLeftRect}, {"MoveUp", &TCaliperSkin::MoveUpRect},
      {"MoveRight", &TCaliperSkin::MoveRightRect}, {"MoveDown", &TCaliperSkin::MoveDownRect}};
  // The vectors are held by reference, so they must outlive this table; all of them are locals of
  // the same test.
  const struct {
    const char *name;
    TProgramKind kind;
    const std::vector<Row> &controls;
  } tools[] = {{"protractor", TProgramKind::Protractor, protractor},
               {"compass", TProgramKind::Compass, compass},
               {"calipers", TProgramKind::Calipers, calipers}};
  for (const auto &tool : tools) {
    SCOPED_TRACE(tool.name);
    // Control i sits at (i, 2 i) in every section, with a size telling the section apart; the
    // panel keys get values of their own.
    QString ini = "[Horizontal]\nImage=a.png\n"
                  "BasePanelRect=1, 2, 3, 4\nBasePanelCenter=5, 6\nBasePanelAnchor=7, 8\n"
                  "SlidePanelRect=9, 10, 11, 12\nSlidePanelCenter=13, 14\nSlidePanelAnchor=15, 16\n";
    // The order follows the index in TRectPlus::Rects: 0 placement, 1 pressed, 2 hover, 3 normal.
    // Swapping two names would make the size check below fail.
    const char *sections[] = {"Horizontal", "HorizontalControlsDown", "HorizontalControlsOver",
                              "HorizontalControls"};
    for (int look = 0; look < 4; ++look) {
      // Look 0 gets no header because its keys continue the [Horizontal] section opened above,
      // after the panel keys.
      if (look > 0) ini += QString("[%1]\n").arg(sections[look]);
      // Example: control 3 at look 2 is written as "3, 6, 3, 1, 1" and must come back as {3, 6, 6,
      // 7}. The largest values, for control 23, stay well within the 300 x 200 image, so clamping
      // cannot hide a mix-up.
      for (size_t i = 0; i < tool.controls.size(); ++i)
        ini += QString("%1Rect=%2, %3, %4, 1\n").arg(tool.controls[i].first).arg(i).arg(2 * i).arg(look + 1);
    }
    TCaliperSkin s(MakeSkin(ini, "a.png"), tool.kind);
    ASSERT_EQ(s.Controls().size(), tool.controls.size());
    for (size_t i = 0; i < tool.controls.size(); ++i) {
      SCOPED_TRACE(tool.controls[i].first);
      TRectPlus *field = s.*(tool.controls[i].second);
      // The list and the lookup by name must both lead to the very object the field points to, not
      // to an equal copy.
      EXPECT_EQ(s.Controls()[i], field);
      EXPECT_EQ(s.Control(tool.controls[i].first), field);
      for (int look = 0; look < 4; ++look)
        EXPECT_EQ(field->Rects[look], (TRect{int32_t(i), int32_t(2 * i), int32_t(i) + look + 1,
                                             int32_t(2 * i) + 1}));
    }
    // The panel values are checked for the compass and the calipers only, although the
    // protractor's ini carries the keys too.
    if (tool.kind == TProgramKind::Protractor) continue;
    EXPECT_EQ(s.BasePanelRect, (TRect{1, 2, 4, 6}));
    EXPECT_EQ(s.BasePanelCenter, (TPoint{5, 6}));
    EXPECT_EQ(s.BasePanelAnchor, (TPoint{7, 8}));
    EXPECT_EQ(s.SlidePanelRect, (TRect{9, 10, 20, 22}));
    EXPECT_EQ(s.SlidePanelCenter, (TPoint{13, 14}));
    EXPECT_EQ(s.SlidePanelAnchor, (TPoint{15, 16}));
  }
}

TEST(CaliperSkin, ColourListsStepAndRecover) {
  TPromptRecorderGuard prompts;
  const QString path = MakeSkin(
      "[Main]\nSlideAColors=ff0000, 00ff00\nSlideBColors=\nFontColor=zz0000\n"
      "BaseColors=00ff00, nothex, 0000ff\n[Horizontal]\nImage=a.png\n",
      "a.png");
  TCaliperSkin s(path, TProgramKind::Protractor);
  // Colour texts are red, green, blue while TColor keeps red in the low byte, so "ff0000" becomes
  // 0x0000FF.
  EXPECT_EQ(s.CurrentSlideAColor(), TColor(0x0000FF));
  s.NextSlideAColor();
  EXPECT_EQ(s.CurrentSlideAColor(), TColor(0x00FF00));
  s.NextSlideAColor();
  EXPECT_EQ(s.CurrentSlideAColor(), TColor(0x0000FF));
  s.SlideAColorIndex = 7;  // from the options
  // Reading the current colour also repairs the index: 7 is outside the two-colour list, so it is
  // set to 0 and the first colour returned.
  EXPECT_EQ(s.CurrentSlideAColor(), TColor(0x0000FF));
  EXPECT_EQ(s.SlideAColorIndex, 0);
  s.SlideAColorIndex = 7;
  // Stepping from an index out of range lands on the first colour as well, not on the second.
  s.NextSlideAColor();
  EXPECT_EQ(s.SlideAColorIndex, 0);
  // An empty list takes the default list; a bad colour text its key's default.
  EXPECT_EQ(s.SlideBColors.size(), 5);
  // Index 4 is the last of the five default colours, so the next step wraps round to the first.
  s.SlideBColorIndex = 4;
  EXPECT_EQ(s.CurrentSlideBColor(), TColor(0xFFFFFF));
  s.NextSlideBColor();
  EXPECT_EQ(s.CurrentSlideBColor(), TColor(0x0000FF));
  EXPECT_EQ(s.GetFontColor(), TColor(0));
  TCaliperSkin c(path, TProgramKind::Compass);
  // In a list a bad entry is dropped and the good ones keep their order; the whole list is not
  // replaced by the default.
  EXPECT_EQ(c.BaseColors, (QStringList{"00ff00", "0000ff"}));
  EXPECT_EQ(c.Controls().size(), 18u);
}

TEST(CaliperSkin, HexToColorReadsBlueGreenRed) {
  EXPECT_EQ(TCaliperSkin::HexToColor("ff8000"), TColor(0x0080FF));
  // Short text is taken from the front: "ab" is red and the lone "c" is green, giving 0x0CAB with
  // blue 0.
  EXPECT_EQ(TCaliperSkin::HexToColor("abc"), TColor(0xCAB));
  // Characters after the sixth are ignored.
  EXPECT_EQ(TCaliperSkin::HexToColor("123456789"), TColor(0x563412));
  EXPECT_THROW(TCaliperSkin::HexToColor("zz0000"), EConvertError);
  // A sign is refused even though "-1" would pass as a number in a plain integer conversion.
  EXPECT_THROW(TCaliperSkin::HexToColor("-10000"), EConvertError);
}

TEST(CaliperSkin, VersionMessageAndUnreadableImages) {
  TPromptRecorderGuard prompts;
  // Has to be in place before the skin with the missing bitmap is built, so that its request is
  // counted here instead of reaching the handler installed before.
  EndRequests ends;
  const QString newer =
      MakeSkin("[General]\nName=Next\nProtractorVersion=5\n[Horizontal]\nImage=a.png\n", "a.png");
  TCaliperSkin v(newer, TProgramKind::Protractor);
  ASSERT_EQ(prompts->messages.size(), 1);
  EXPECT_EQ(prompts->messages[0],
            QString("The skin \"Next\" is made for version 5 of the Protractor.\r\n\r\n"
                    "Either remove this skin or obtain version 5 of the Protractor from ") +
                SkinMakerHost);
  // The version message does not stop the loading: the image is still read.
  EXPECT_EQ(v.ImageWidth, 300);
  TCaliperSkin k(newer, TProgramKind::Calipers);  // the calipers read their own key
  EXPECT_EQ(prompts->messages.size(), 1);

  // A missing PNG: no message, a 0 x 0 image, everything clamped to it.
  TCaliperSkin png(MakeSkin("[Horizontal]\nImage=gone.png\nBaseRect=10, 10, 5, 5\n"), TProgramKind::Protractor);
  EXPECT_EQ(png.ImageWidth, 0);
  // In a 0 x 0 image the corner (10, 10) is clamped to 0, and so are the edges at 15.
  EXPECT_EQ(png.BaseRect, (TRect{0, 0, 0, 0}));
  EXPECT_EQ(prompts->messages.size(), 1);
  EXPECT_EQ(ends.count, 0);
  // A missing bitmap: the unrecoverable-problem message and a request to end.
  TCaliperSkin bmp(MakeSkin("[General]\nName=Broken\n[Horizontal]\nImage=gone.bmp\n"), TProgramKind::Protractor);
  // Unlike a PNG, a bitmap that cannot be read is reported to the user, which makes this the
  // second message of the test.
  ASSERT_EQ(prompts->messages.size(), 2);
  EXPECT_EQ(prompts->messages[1],
            "There is an unrecoverable problem with the skin \"Broken\".\r\n\r\n"
            "Please remove this skin to fix this error.");
  EXPECT_EQ(ends.count, 1);
  // A readable bitmap, named in another letter case.
  TCaliperSkin cased(MakeSkin("[Horizontal]\nImage=Base.BMP\n", "base.bmp", 40, 30), TProgramKind::Protractor);
  // The file is stored as base.bmp, so the width of 40 proves that the lookup ignored the letter
  // case. The end count below must therefore not rise.
  EXPECT_EQ(cased.ImageWidth, 40);
  EXPECT_EQ(ends.count, 1);
}

TEST(CaliperSkin, ImagePathsWrittenElsewhereAreFoundWhateverTheirCase) {
  TPromptRecorderGuard prompts;
  const struct {
    const char *image;  // as the ini names it
    int width;          // 0: not found
  } rows[] = {
      {"Sub\\Art\\base.png", 40},  // the folders in another case
      {"sub/art/BASE.PNG", 40},      // the file only
      {"SUB\\art\\Base.Png", 40},  // both
      {"sub\\art\\base.png", 40},  // as stored
      {"sub\\other\\base.png", 0},
      {"sub\\base.png", 0},
  };
  // Each row gets a fresh folder holding just sub/art/base.png. The last two rows name a folder
  // that does not exist and one without the file: letter case is forgiven, but the path itself
  // must match and deeper folders are not searched.
  for (const auto &row : rows) {
    SCOPED_TRACE(row.image);
    const QString ini = MakeSkin(QStringLiteral("[Horizontal]\nImage=%1\n").arg(row.image));
    const QString dir = QFileInfo(ini).absolutePath();
    QDir().mkpath(dir + "/sub/art");
    TestEnv::writeFile(dir + "/sub/art/base.png", ImageBytes(40, 30, "PNG"));
    TCaliperSkin s(ini, TProgramKind::Protractor);
    EXPECT_EQ(s.ImageWidth, row.width);
    if (row.width) {
      // ImagePath must carry the names as stored on disk, with forward slashes, whatever the ini
      // wrote.
      EXPECT_EQ(s.ImagePath, dir + "/sub/art/base.png");
    }
  }
}

TEST(CaliperSkin, ImagesOutsideTheSkinFolderAreRefused) {
  TPromptRecorderGuard prompts;
  EndRequests ends;
  const QString outside = TestEnv::newFolder("outside");
  TestEnv::writeFile(outside + "/secret.png", ImageBytes(5, 5, "PNG"));
  // Covers steps to a parent folder with either slash, an absolute path and a drive letter. The
  // constructor throws for each of them, so no skin object comes into being.
  for (const QString &image : {QString("..\\outside\\secret.png"), QString("/etc/passwd"),
                               QString("../../x.png"), QString("C:\\x.bmp")})
    EXPECT_THROW(TCaliperSkin(MakeSkin("[Horizontal]\nImage=" + image + "\n"), TProgramKind::Protractor), ESkinError) << image.toStdString();
  // A link inside the folder that leads out.
  const QString path = MakeSkin("[Horizontal]\nImage=link.png\n");
  // The name "link.png" by itself stays inside the folder; only following the link shows that its
  // target does not. The link must exist before the constructor runs.
  QFile::link(outside + "/secret.png", QFileInfo(path).absolutePath() + "/link.png");
  EXPECT_THROW(TCaliperSkin s(path, TProgramKind::Protractor), ESkinError);
  // A refused path is reported by the exception alone, without a request to end.
  EXPECT_EQ(ends.count, 0);
}

TEST(CaliperSkin, CalipersPadListsAndHostileNumbers) {
  TPromptRecorderGuard prompts;
  const QString path = MakeSkin(
      "[Main]\nFontSize=99999999\n[Horizontal]\nImage=a.png\n"
      "BasePadsRects=10, 10, 5, x, 20, 20, 5, 5, 3\n"
      "BaseRect=-2147483648, -2147483648, 2147483647, 2147483647\n",
      "a.png", 30, 30);
  TCaliperSkin s(path, TProgramKind::Calipers);
  // An item that is not a number becomes "0" and keeps its place, so the groups of four after it
  // do not shift.
  EXPECT_EQ(s.BasePadsRects, (QStringList{"10", "10", "5", "0", "20", "20", "5", "5", "3"}));
  // Nine items make two complete pads (9 / 4 = 2); the ninth stays in the list but belongs to no
  // pad.
  EXPECT_EQ(s.BasePadCount, 2);
  EXPECT_EQ(s.SlidePadCount, 1);
  // The right edge is -2147483648 + 2147483647 = -1, which is below the image width of 30 and so
  // is not clamped. The minimum is written as -2147483647 - 1 because 2147483648 does not fit an
  // int literal.
  EXPECT_EQ(s.BaseRect, (TRect{-2147483647 - 1, -2147483647 - 1, -1, -1}));
  EXPECT_EQ(s.Controls().size(), 16u);
  // A missing ini file reads as all defaults (and an image that is a folder is no bitmap).
  EndRequests ends;
  TCaliperSkin none(TestEnv::newFolder("none") + "/none.ini", TProgramKind::Compass);
  EXPECT_EQ(none.Name, "unnamed");
  EXPECT_EQ(ends.count, 1);
}

TEST(CaliperSkin, CalipersPadRectanglesComeFromTheirOwnLists) {
  TPromptRecorderGuard prompts;
  TCaliperSkin s(MakeSkin("[Horizontal]\nImage=a.png\nBaseRect=4, 8, 40, 20\n"
                          "BasePadsRects=10, 20, 30, 5, 1, 2, 3\nSlidePadsRects=\n",
                          "a.png", 60, 60),
                 TProgramKind::Calipers);
  // Seven items hold one complete pad and three left over, which do not count.
  EXPECT_EQ(s.BasePadCount, 1);
  // 10 + 30 = 40 and 20 + 5 = 25. The corner of BaseRect, (4, 8), is not added.
  EXPECT_EQ(s.BasePadRect(0), (TRect{10, 20, 40, 25}));  // in image pixels, not clipped
  EXPECT_EQ(s.BasePadRect(3), (TRect{10, 20, 40, 25}));  // the last complete pad
  // A key that is present but empty means no pads, unlike an empty colour list, which takes its
  // default. Asking for a pad then gives a zero rectangle.
  EXPECT_EQ(s.SlidePadCount, 0);
  EXPECT_EQ(s.SlidePadRect(0), TRect{});
  // Without the keys each list is one pad of no size.
  TCaliperSkin d(MakeSkin("[Horizontal]\nImage=a.png\n", "a.png", 60, 60), TProgramKind::Calipers);
  EXPECT_EQ(d.SlidePadCount, 1);
  EXPECT_EQ(d.SlidePadRect(0), TRect{});
  // Callers can tell the default pad from a real one by its being empty, since the count alone
  // says 1.
  EXPECT_TRUE(d.SlidePadRect(0).IsEmpty());
}

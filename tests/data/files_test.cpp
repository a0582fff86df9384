// The other files that ship next to each program: animated cursors, tray icons, pictures, units
// files and help pages.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTextDocument>
#include <cmath>

#include "data/ShippedFiles.h"

using namespace shipped;

namespace {

// Folder names handed to programDir. Some tests also compare these strings with "protractor" to
// choose a cursor count or to pick the topics, so a renamed entry must be renamed in those
// comparisons too.
const char *kPrograms[] = {"protractor", "compass", "calipers"};

// The order matters: the cursor test takes the first 16 names for the protractor and the first 14
// for the others, so handLink and grabLink have to stay last.
const QStringList kCursorFiles = {"hand", "grab", "pointer", "down", "handExtend", "grabExtend",
                                  "handRotate", "grabRotate", "handMove", "grabMove", "handRelative",
                                  "grabRelative", "pointerPlus", "downPlus", "handLink", "grabLink"};

// A file that cannot be opened reads as empty, just like an empty one. The callers notice through
// their own size or emptiness checks, not through an error here.
QByteArray readAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Decodes every image of an icon or cursor directory through Qt's reader.
QList<QImage> decodeAll(const QByteArray &bytes, const char *format) {
  QBuffer buf;
  buf.setData(bytes);
  buf.open(QIODevice::ReadOnly);
  QImageReader reader(&buf, format);
  QList<QImage> images;
  // A reader that reports 0 images still gets one read, since a count of 0 can also mean that the
  // format does not tell.
  for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
    // The first image needs no jump. A failed jump or read ends the loop with a shorter list,
    // which callers detect by comparing its size with the directory's entries.
    if (i > 0 && !reader.jumpToNextImage()) break;
    QImage img = reader.read();
    if (img.isNull()) break;
    images.append(img.convertToFormat(QImage::Format_ARGB32));
  }
  return images;
}

// Checks the icon/cursor directory header and returns its entries' sizes and hot spots.
struct DirEntry {
  // The hot spot has a meaning for cursors only. In an icon the same two fields hold colour planes
  // and bit depth, so the icon test reads just w and h.
  int w, h, hotX, hotY;
};
// The type is 1 for icons and 2 for cursors. Entries are appended as they pass, so after a false
// result the list may hold the ones before the bad entry.
bool iconDirectory(const QByteArray &b, int type, QList<DirEntry> *entries) {
  if (b.size() < 6 || le16(b, 0) != 0 || le16(b, 2) != type) return false;
  const int n = le16(b, 4);
  for (int i = 0; i < n; ++i) {
    // The header takes 6 bytes and each entry 16, so entry 0 starts at byte 6 and entry 1 at byte
    // 22.
    const int at = 6 + 16 * i;
    const quint32 size = le32(b, at + 8), offset = le32(b, at + 12);
    // The sum is made in 64 bits because two 32-bit values could wrap: 0xFFFFFFF0 + 0x20 would
    // become 0x10 and pass. The minimum of 40 bytes also keeps the next read inside the data.
    if (offset + quint64(size) > quint64(b.size()) || size < 40) return false;
    // The first field of a DIB header is its own size, 40. An image stored as PNG starts with
    // other bytes and is refused.
    if (le32(b, int(offset)) != 40) return false;  // a DIB header
    // One byte cannot hold 256, so the format stores it as 0, which the append below turns back.
    // The uchar cast keeps sizes from 128 up from turning negative where char is signed.
    int w = uchar(b[at]), h = uchar(b[at + 1]);
    entries->append({w ? w : 256, h ? h : 256, le16(b, at + 4), le16(b, at + 6)});
  }
  return n > 0;
}

TEST(ShippedCursors, EverySlotHasAValidAnimatedCursor) {
  for (const char *p : kPrograms) {
    const int expected = QString(p) == "protractor" ? 16 : 14;
    // Counting all .ani files makes a surplus cursor fail as well as a missing one; the loop below
    // then checks the names.
    const QStringList present = QDir(programDir(p) + "img").entryList({"*.ani"}, QDir::Files);
    EXPECT_EQ(present.size(), expected) << p;
    for (int i = 0; i < expected; ++i) {
      const QString path = programDir(p) + "img/" + kCursorFiles[i] + ".ani";
      SCOPED_TRACE(path.toStdString());
      const QByteArray b = readAll(path);
      ASSERT_GT(b.size(), 12);
      ASSERT_EQ(b.left(4), "RIFF");
      // The RIFF size leaves out the 4-byte id and the size field itself, hence the 8.
      ASSERT_EQ(le32(b, 4), quint32(b.size() - 8));
      ASSERT_EQ(b.mid(8, 4), "ACON");
      QList<Chunk> chunks;
      // The chunks begin after "RIFF", the size and "ACON", 12 bytes in all.
      ASSERT_TRUE(riffChunks(b.mid(12), &chunks));
      QByteArray anih;
      QList<QByteArray> frames;
      for (const Chunk &c : chunks) {
        if (c.id == "anih") anih = c.data;
        // A LIST chunk's data starts with a 4-byte list type; the frames are chunks nested behind
        // it, so the inner walk skips those 4 bytes.
        if (c.id == "LIST" && c.data.left(4) == "fram") {
          QList<Chunk> inner;
          ASSERT_TRUE(riffChunks(c.data.mid(4), &inner));
          for (const Chunk &f : inner) {
            EXPECT_EQ(f.id, "icon");
            frames.append(f.data);
          }
        }
      }
      // The anih header is nine 32-bit fields, the first repeating its size. This assertion must
      // come before the reads at offsets up to 32.
      ASSERT_EQ(anih.size(), 36);
      EXPECT_EQ(le32(anih, 0), 36u);
      const quint32 nFrames = le32(anih, 4), nSteps = le32(anih, 8), rate = le32(anih, 28), flags = le32(anih, 32);
      EXPECT_EQ(nFrames, quint32(frames.size()));
      EXPECT_EQ(nSteps, nFrames) << "no sequence chunk, so one step per frame";
      EXPECT_GT(rate, 0u);
      EXPECT_TRUE(flags & 1) << "frames are cursor resources";
      for (const QByteArray &f : frames) {
        QList<DirEntry> entries;
        ASSERT_TRUE(iconDirectory(f, 2, &entries));
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].w, 32);
        EXPECT_EQ(entries[0].h, 32);
        // Both values come from unsigned 16-bit fields, so only the upper bound needs a check.
        EXPECT_TRUE(entries[0].hotX < 32 && entries[0].hotY < 32);
        const QList<QImage> img = decodeAll(f, "cur");
        ASSERT_EQ(img.size(), 1);
        ASSERT_EQ(img[0].size(), QSize(32, 32));
        // The hot spot lies on or next to the drawn shape, and the shape has a clear outline.
        int opaque = 0, clear = 0;
        // The condition picks the counter and the right side adds 1 or 0. Alpha 255 adds 1 to
        // opaque and alpha 0 adds 1 to clear; alpha 128 picks clear but adds 0, so soft edge
        // pixels count for neither.
        for (int y = 0; y < 32; ++y)
          for (int x = 0; x < 32; ++x) (qAlpha(img[0].pixel(x, y)) > 200 ? opaque : clear) += qAlpha(img[0].pixel(x, y)) == 0 || qAlpha(img[0].pixel(x, y)) > 200;
        EXPECT_GT(opaque, 40);
        EXPECT_GT(clear, 300);
        int near = 0;
        // Looks at the 5 by 5 pixels around the hot spot, cut off at the picture's edge: a hot
        // spot at (0, 0) leaves 9 of them. One pixel that is not fully transparent is enough.
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx) {
            const int x = entries[0].hotX + dx, y = entries[0].hotY + dy;
            if (x >= 0 && y >= 0 && x < 32 && y < 32 && qAlpha(img[0].pixel(x, y)) > 0) ++near;
          }
        EXPECT_GT(near, 0) << "hot spot away from the picture";
      }
    }
  }
}

TEST(ShippedIcons, TrayIconsAreColourAndGreyIcoFiles) {
  for (const char *p : kPrograms) {
    for (const char *name : {"AppTray.ico", "AppTrayGray.ico"}) {
      const QString path = programDir(p) + name;
      SCOPED_TRACE(path.toStdString());
      const QByteArray b = readAll(path);
      QList<DirEntry> entries;
      ASSERT_TRUE(iconDirectory(b, 1, &entries));
      QList<int> sizes;
      for (const DirEntry &e : entries) {
        EXPECT_EQ(e.w, e.h);
        sizes.append(e.w);
      }
      EXPECT_TRUE(sizes.contains(16) && sizes.contains(32)) << "the sizes a tray asks for";
      const QList<QImage> images = decodeAll(b, "ico");
      // Every directory entry must also decode, so one unreadable size fails the whole icon.
      ASSERT_EQ(images.size(), entries.size());
      // The maximum runs over all sizes in the file. For the grey icon it therefore limits every
      // counted pixel, while for the coloured one a single saturated pixel is enough.
      double maxSaturation = 0;
      int visible = 0;
      for (const QImage &img : images)
        for (int y = 0; y < img.height(); ++y)
          for (int x = 0; x < img.width(); ++x) {
            const QColor c = QColor::fromRgba(img.pixel(x, y));
            // Mostly transparent pixels are left out, since their stored colour is hardly seen but
            // would still raise the saturation.
            if (c.alpha() < 128) continue;
            ++visible;
            maxSaturation = std::max(maxSaturation, double(c.hsvSaturationF()));
          }
      EXPECT_GT(visible, 100);
      if (QString(name) == "AppTrayGray.ico")
        EXPECT_LT(maxSaturation, 0.2) << "the hidden tool's icon is grey";
      else
        EXPECT_GT(maxSaturation, 0.5) << "the shown tool's icon has colour";
    }
  }
}

TEST(ShippedPictures, SplashAndDialogPicturesHaveTheirSizes) {
  const struct {
    const char *file;
    QSize size;
  } pictures[] = {{"img/splash.png", {494, 300}}, {"img/aboutSkin1.png", {64, 64}}, {"img/aboutSkin2.png", {64, 64}},
                  {"img/appIcon.png", {64, 64}}, {"img/visitWebsite.png", {16, 16}}};
  for (const char *p : kPrograms)
    for (const auto &pic : pictures) {
      // A picture that cannot be loaded gives a null image of size 0 by 0, so a missing file fails
      // the size check too.
      const QImage img(programDir(p) + pic.file);
      EXPECT_EQ(img.size(), pic.size) << p << " " << pic.file;
    }
  // The labels of the splash stand on a light band at its lower left.
  const QImage splash(programDir("protractor") + "img/splash.png");
  EXPECT_GT(QColor(splash.pixel(60, 285)).lightness(), 200);
}

// ---------------------------------------------------------------------------------------------
// Units files

struct Unit {
  QString name;
  // A length or angle converts as value / pixels * units, which is how the tests below use the
  // pair.
  double pixels, units;
  int decimals;
};

QList<Unit> readUnits(const QString &path, int *count, int *locked) {
  IniData ini;
  EXPECT_TRUE(ini.load(path)) << qPrintable(path);
  EXPECT_TRUE(ini.integer("Options", "UnitsCount", count));
  EXPECT_TRUE(ini.integer("Options", "UnitsLockedCount", locked));
  // Starts outside the valid range. The index counts from 0, while the sections are named from
  // Units1, so the last valid value is count - 1.
  int selected = -1;
  EXPECT_TRUE(ini.integer("Options", "SelectedUnit", &selected));
  EXPECT_TRUE(selected >= 0 && selected < *count);
  QList<Unit> units;
  for (int n = 1; n <= *count; ++n) {
    const QString s = QString("Units%1").arg(n);
    Unit u;
    u.name = ini.text(s, "Name");
    // Whole numbers read the same under every decimal separator.
    int pix = 0, un = 0;
    EXPECT_TRUE(ini.integer(s, "PixelNum", &pix)) << qPrintable(path + " " + s);
    EXPECT_TRUE(ini.integer(s, "UnitNum", &un)) << qPrintable(path + " " + s);
    EXPECT_TRUE(ini.integer(s, "DecimalNum", &u.decimals)) << qPrintable(path + " " + s);
    // PixelNum is the divisor of the conversion, so 0 must never get through.
    EXPECT_GT(pix, 0);
    EXPECT_GT(un, 0);
    u.pixels = pix;
    u.units = un;
    units.append(u);
  }
  return units;
}

TEST(ShippedUnits, AnglesHoldTheSixPredefinedUnitsAndOneCustomUnit) {
  int count = 0, locked = 0;
  const QList<Unit> u = readUnits(programDir("protractor") + "angles.ini", &count, &locked);
  ASSERT_EQ(count, 7);
  ASSERT_EQ(locked, 6);
  ASSERT_EQ(u.size(), 7);
  const struct {
    const char *name;
    double perTurn;
  } expected[] = {{"Degrees", 360}, {"Radians", 2 * M_PI}, {"Gradians", 400}, {"Turns", 1}, {"Mils", 6400}, {"Minutes of arc", 21600}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(u[i].name, expected[i].name);
    // The tolerance is relative because 2 pi can only be approximated by a ratio of whole numbers;
    // for radians it comes to about 6.3e-9 per turn.
    EXPECT_NEAR(360 / u[i].pixels * u[i].units, expected[i].perTurn, expected[i].perTurn * 1e-9) << expected[i].name;
  }
  EXPECT_FALSE(u[6].name.isEmpty());
  EXPECT_GE(u[1].decimals, 3) << "radians need decimals";
  EXPECT_EQ(u[4].decimals, 0) << "mils are whole";
  IniData ini;
  ini.load(programDir("protractor") + "angles.ini");
  // These keys only have to be present in all seven sections; their values are not judged here.
  for (int n = 1; n <= 7; ++n)
    for (const char *k : {"NumeratorIsPI", "Denominator", "Padding", "NegativeAngles"})
      EXPECT_TRUE(ini.has(QString("Units%1").arg(n), k)) << n << " " << k;
}

TEST(ShippedUnits, DistancesHoldTheSixPredefinedUnitsAndOneCustomUnit) {
  for (const char *p : {"compass", "calipers"}) {
    int count = 0, locked = 0;
    const QList<Unit> u = readUnits(programDir(p) + "distances.ini", &count, &locked);
    ASSERT_EQ(count, 7);
    ASSERT_EQ(locked, 6);
    ASSERT_EQ(u.size(), 7);
    const struct {
      const char *name;
      double perInch;  // at 96 pixels to the inch
    } expected[] = {{"Pixels", 96}, {"Inches", 1}, {"Centimetres", 2.54}, {"Millimetres", 25.4}, {"Points", 72}, {"Picas", 6}};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(u[i].name, expected[i].name);
      // These factors are exact ratios of whole numbers, so the tolerance only covers rounding.
      // For example, 9600 pixels to 254 units gives 96 / 9600 * 254 = 2.54.
      EXPECT_NEAR(96 / u[i].pixels * u[i].units, expected[i].perInch, 1e-12) << expected[i].name;
    }
    EXPECT_EQ(u[0].decimals, 0) << "pixels are whole";
    EXPECT_FALSE(u[6].name.isEmpty());
  }
}

// ---------------------------------------------------------------------------------------------
// Help pages

TEST(ShippedHelp, PagesAreLocalPlainHtmlAndCoverTheTool) {
  // Searched without regard to case, and as parts of words: "calibrat" finds both "calibrate" and
  // "calibration". Only help.html has to cover them, not quickStart.html.
  const QStringList topics = {"move", "turn", "lock", "sticky", "type", "copy", "paste", "unit", "calibrat", "skin",
                              "package", "notification area", "F1"};
  for (const char *p : kPrograms)
    for (const char *page : {"help/quickStart.html", "help/help.html"}) {
      const QString path = programDir(p) + page;
      SCOPED_TRACE(path.toStdString());
      const QString html = QString::fromUtf8(readAll(path));
      ASSERT_FALSE(html.isEmpty());
      EXPECT_FALSE(html.contains("<script", Qt::CaseInsensitive));
      EXPECT_FALSE(html.contains(QRegularExpression("(src|href)\\s*=\\s*\"(https?:|//|file:)", QRegularExpression::CaseInsensitiveOption)))
          << "nothing remote is loaded or linked";
      // Every local link and picture exists.
      QRegularExpression ref("(?:src|href)\\s*=\\s*\"([^\"#]+)", QRegularExpression::CaseInsensitiveOption);
      // The captured target stops at '#', so "help.html#turn" is checked as help.html, and a bare
      // "#turn" does not match at all. Targets are resolved from the page's own folder.
      for (auto it = ref.globalMatch(html); it.hasNext();) {
        const QString target = it.next().captured(1);
        EXPECT_TRUE(QFileInfo(QFileInfo(path).absolutePath() + "/" + target).isFile()) << qPrintable(target);
      }
      // The document drops the markup, so the length and the topics are judged on the text a
      // reader sees, not on tags or attributes.
      QTextDocument doc;
      doc.setHtml(html);
      EXPECT_GT(doc.toPlainText().size(), 300);
      if (QString(page).endsWith("help.html")) {
        const QString text = doc.toPlainText();
        for (const QString &t : topics) {
          if (t == "lock" && QString(p) == "protractor") continue;  // the protractor has no locks
          EXPECT_TRUE(text.contains(t, Qt::CaseInsensitive)) << qPrintable(t);
        }
        // The protractor's menu items, as the menu names them.
        if (QString(p) == "protractor") {
          // Unlike the topics, these are matched with their exact case, so a caption written
          // differently on the page fails.
          for (const char *item : {"Stay On Top", "Thin Color Bars", "Show Tooltips", "Run at StartUp",
                                   "Hide Splash Screen", "Transparency", "Magnifier", "Center On Screen",
                                   "Visit Website", "Get More Skins", "About This Skin", "Skin Quality",
                                   "Sticky Angles", "Link Angles", "Swap Angles", "Calibrate Units",
                                   "Set Zero Angle"})
            EXPECT_TRUE(text.contains(QLatin1String(item))) << item;
        }
      }
    }
}

}  // namespace

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "framework/model/SkinList.h"
#include "platform/os/Prompts.h"
#include "support/TestEnv.h"

namespace {
QByteArray Png() {
  QImage img(20, 20, QImage::Format_ARGB32);
  img.fill(qRgba(1, 2, 3, 255));
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}
// The image file is written only under the default name a.png. Another name goes into the ini
// alone, so a test can point a skin outside its folder.
void WriteSkin(const QString &folder, const QString &iniName, const QString &name,
               const QString &image = "a.png") {
  QDir().mkpath(folder);
  TestEnv::writeFile(folder + "/" + iniName,
                     QString("[General]\nName=%1\n[Horizontal]\nImage=%2\n").arg(name, image).toUtf8());
  if (image == "a.png") TestEnv::writeFile(folder + "/a.png", Png());
}
struct Program {
  QString dir, skins, def;
  Program() {
    dir = TestEnv::newFolder("prog");
    // Only the path is set; the folder appears with the first WriteSkin below it, so a test that
    // adds no skin runs without one.
    skins = dir + "/skins";
    def = dir + "/default/default.ini";
    WriteSkin(dir + "/default", "default.ini", "Base");
  }
};
}  // namespace

TEST(SkinList, ListsTheDefaultAndEverySkinFolderWithAnIni) {
  TPromptRecorderGuard prompts;
  Program p;
  WriteSkin(p.skins + "/b-second", "one.ini", "Second");
  QDir().mkpath(p.skins + "/c-empty");
  TestEnv::writeFile(p.skins + "/c-empty/readme.txt", "x");
  WriteSkin(p.skins + "/A-first", "SKIN.INI", "First");
  WriteSkin(p.skins + "/.hidden", "h.ini", "Hidden");
  TestEnv::writeFile(p.skins + "/loose.ini", "[General]\nName=Loose\n");  // a file, not a folder
  QDir().mkpath(p.skins + "/d-dirini/x.ini");                            // first match is a folder
  TSkinList list(p.skins, p.def, p.skins + "/b-second/one.ini", TProgramKind::Protractor);
  // The order follows the folder names, not the skin names: .hidden, A-first, b-second, after the
  // default at 0. Second therefore gets index 3.
  EXPECT_EQ(list.Names, (QStringList{"Base", "Hidden", "First", "Second"}));
  EXPECT_EQ(list.Paths[3], p.skins + "/b-second/one.ini");
  EXPECT_EQ(list.Index, 3);
  ASSERT_NE(list.Current, nullptr);
  EXPECT_EQ(list.Current->Name, "Second");
  EXPECT_FALSE(list.SkinsChanged());
  EXPECT_TRUE(prompts->messages.isEmpty());
  // A new skin folder is noticed; a different letter case selects the default skin.
  WriteSkin(p.skins + "/e-new", "e.ini", "New");
  EXPECT_TRUE(list.SkinsChanged());
  TSkinList again(p.skins, p.def, p.skins + "/B-SECOND/one.ini", TProgramKind::Protractor);
  EXPECT_EQ(again.Index, 0);
  EXPECT_EQ(again.Current->Name, "Base");
}

TEST(SkinList, WithoutASkinsFolderOnlyTheDefault) {
  TPromptRecorderGuard prompts;
  Program p;
  TSkinList list(p.skins, p.def, "", TProgramKind::Protractor);
  EXPECT_EQ(list.Names, QStringList{"Base"});
  EXPECT_FALSE(list.SkinsChanged());
}

TEST(SkinList, BadSkinsAreLeftOutWithAMessage) {
  TPromptRecorderGuard prompts;
  Program p;
  // From skins/escape this leads to default/a.png, which Program did write, so the skin is refused
  // for where its image lies, not for a missing file.
  WriteSkin(p.skins + "/escape", "e.ini", "Escape", "../../default/a.png");
  WriteSkin(p.skins + "/good", "g.ini", "Good");
  const QString fifoDir = p.skins + "/fifo";
  QDir().mkpath(fifoDir);
  // Opening a FIFO for reading blocks until a writer comes, so a list that tried to read this one
  // would hang the test.
  ASSERT_EQ(mkfifo((fifoDir + "/f.ini").toLocal8Bit().constData(), 0600), 0);  // never read
  TSkinList list(p.skins, p.def, "", TProgramKind::Protractor);
  EXPECT_EQ(list.Names, (QStringList{"Base", "Good"}));
  EXPECT_EQ(prompts->messages, QStringList{"There is a problem with one of the skins."});
  // The skin that fails is counted on disk but not listed: a change at every check.
  EXPECT_TRUE(list.SkinsChanged());
}

TEST(SkinList, SelectAndReload) {
  TPromptRecorderGuard prompts;
  Program p;
  WriteSkin(p.skins + "/one", "s.ini", "One");
  WriteSkin(p.skins + "/two", "s.ini", "Two");
  TSkinList list(p.skins, p.def, "", TProgramKind::Protractor);
  TCaliperSkin *first = list.Current;
  for (int i : {0, -1, 3}) {
    list.Select(i);
    EXPECT_EQ(list.Index, 0);
    EXPECT_EQ(list.Current, first);
  }
  list.Select(2);
  EXPECT_EQ(list.Index, 2);
  EXPECT_EQ(list.Current->Name, "Two");
  // Reading the skin again picks up edits.
  WriteSkin(p.skins + "/two", "s.ini", "Two edited");
  EXPECT_TRUE(list.Reload());
  EXPECT_EQ(list.Current->Name, "Two edited");
  // A skin that went bad keeps the one in use.
  WriteSkin(p.skins + "/one", "s.ini", "One", "../../x.png");
  // This skin was good when the list was built, so the refusal shows that Select reads the files
  // anew.
  list.Select(1);
  EXPECT_EQ(list.Index, 2);
  EXPECT_EQ(list.Current->Name, "Two edited");
  EXPECT_EQ(prompts->messages, QStringList{"There is a problem with one of the skins."});
}

TEST(SkinList, ASkinIniLargerThanASkinNeedsIsLeftOutUnread) {
  TPromptRecorderGuard prompts;
  Program p;
  // Padded with comment lines to the given size.
  auto skinOfSize = [&](const QString &sub, const QString &name, qint64 size) {
    WriteSkin(p.skins + "/" + sub, "s.ini", name);
    QByteArray text = TestEnv::readFile(p.skins + "/" + sub + "/s.ini");
    while (text.size() < size) text += ";" + QByteArray(std::min<qint64>(998, size - text.size() - 2), '-') + "\n";
    text.truncate(size);
    TestEnv::writeFile(p.skins + "/" + sub + "/s.ini", text);
    ASSERT_EQ(QFileInfo(p.skins + "/" + sub + "/s.ini").size(), size);
  };
  skinOfSize("a-at-limit", "At the limit", TCaliperSkin::MaxIniSize);
  skinOfSize("b-over", "Over", TCaliperSkin::MaxIniSize + 1);
  skinOfSize("c-huge", "Huge", 16 * 1024 * 1024);
  TSkinList list(p.skins, p.def, p.skins + "/b-over/s.ini", TProgramKind::Calipers);
  EXPECT_EQ(list.Names, (QStringList{"Base", "At the limit"}));
  EXPECT_EQ(list.Index, 0);  // the selected skin was not listed: the default skin
  EXPECT_EQ(prompts->messages, QStringList(2, "There is a problem with one of the skins."));
  EXPECT_THROW(TCaliperSkin(p.skins + "/b-over/s.ini", TProgramKind::Calipers), ESkinError);
}

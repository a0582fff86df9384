// The type library as data, the start switches, result-code names and registration files.
#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>
#include <sys/stat.h>

#include "platform/automation/ComServer.h"
#include "platform/os/Registry.h"
#include "support/TestEnv.h"
#include "toylib_fixture.h"

// The unbroken library must pass Check first (an empty text means sound). Otherwise the broken
// cases below would be refused for some fault already there and would prove nothing about their
// own.
TEST(TypeLibrary, ToyLibraryIsSoundAndBrokenOnesAreRefused) {
  EXPECT_EQ(ToyLibrary().Check(), QString());
  EXPECT_EQ(ToyLibrary().ProgID(), "Toy.ToyTool");
  EXPECT_EQ(ToyLibrary().Version(), "1.0");

  using M = TMemberDesc;
  // Each case makes one kind of mistake in an otherwise sound library, so a refusal can only come
  // from that edit. "two dispids", for example, gives the method and the put of Angle2 the numbers
  // 99 and 98.
  struct Case {
    const char *what;
    std::function<void(TTypeLibrary &)> breakIt;
  } cases[] = {
      {"dispid twice", [](TTypeLibrary &l) { l.Interfaces[0].Members << M::Get("Other", 1, TVarType::Long); }},
      {"two dispids", [](TTypeLibrary &l) { l.Interfaces[0].Members << M::Method("Angle2", 99) << M::Put("Angle2", 98, TVarType::Long); }},
      {"reserved", [](TTypeLibrary &l) { l.Interfaces[0].Members << M::Method("Release", 77); }},
      {"bad name", [](TTypeLibrary &l) { l.Interfaces[0].Members << M::Method("9lives", 78); }},
      {"put without value", [](TTypeLibrary &l) { M m = M::Put("P", 79, TVarType::Long); m.Params.clear(); l.Interfaces[0].Members << m; }},
      {"unknown result interface", [](TTypeLibrary &l) { l.Interfaces[0].Members << M::GetInterface("Z", 80, "INope"); }},
      {"no events", [](TTypeLibrary &l) { l.CoClass.DefaultSource = "INope"; }},
      {"bad library name", [](TTypeLibrary &l) { l.Name = "Toy.Lib"; }},
  };
  for (const auto &c : cases) {
    // ToyLibrary hands out a const reference to a shared object. The edit goes into a copy, so
    // neither the next case nor another test sees it.
    TTypeLibrary l = ToyLibrary();
    c.breakIt(l);
    EXPECT_FALSE(l.Check().isEmpty()) << c.what;
    // The same fault must also stop the constructor, so no server object can exist on a library
    // that fails Check.
    EXPECT_THROW(TComServer s(l, QDBusConnection(QString())), std::invalid_argument) << c.what;
  }
}

TEST(TypeLibrary, IntrospectionListsMembersWithTypesDispidsAndHelp) {
  const TTypeLibrary &lib = ToyLibrary();
  const QString app = lib.IntrospectionXml(*lib.DefaultInterface(), true);
  const QString units = lib.IntrospectionXml(*lib.FindInterface("IToyToolUnits"), false);

  // dispId starts at -1 so that a method without the annotation can't pass for one numbered 1, the
  // value expected of get_Angle.
  struct Method {
    QString in, out;
    int dispId = -1;
    QString help;
  };
  // Turns the interface XML into a map from method name to its joined argument types, number and
  // help. The text is wrapped in one root element because the reader needs a complete document.
  auto parse = [&](const QString &xml) {
    QMap<QString, Method> methods;
    QXmlStreamReader r("<node>" + xml + "</node>");
    // The method seen last; the arguments and annotations that follow are booked on it. While it
    // is still empty, help text belongs to no method and is passed over, which keeps a nameless
    // entry out of the map.
    QString cur;
    while (!r.atEnd()) {
      if (r.readNext() != QXmlStreamReader::StartElement) continue;
      const auto a = r.attributes();
      // The bare methods[cur] inserts the entry, so a method with neither arguments nor
      // annotations is still found by contains.
      if (r.name() == QLatin1String("method")) cur = a.value("name").toString(), methods[cur];
      else if (r.name() == QLatin1String("arg"))
        (a.value("direction") == QLatin1String("out") ? methods[cur].out : methods[cur].in) += a.value("type").toString();
      else if (r.name() == QLatin1String("annotation") && a.value("name") == QLatin1String("Toy.DispId"))
        methods[cur].dispId = a.value("value").toInt();
      else if (r.name() == QLatin1String("annotation") && a.value("name") == QLatin1String("Toy.HelpString") && !cur.isEmpty())
        methods[cur].help = a.value("value").toString();
    }
    // The loop also ends when the reader meets malformed XML. Without this check a map cut short
    // there would look like missing methods.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return methods;
  };
  const auto m = parse(app);
  EXPECT_EQ(m["get_Angle"].out, "d");
  EXPECT_EQ(m["get_Angle"].dispId, 1);
  EXPECT_EQ(m["get_Angle"].help, "The angle.");
  EXPECT_EQ(m["put_Angle"].in, "d");
  // The boolean travels as a 16-bit integer (n), not as the D-Bus boolean (b).
  EXPECT_EQ(m["put_Sticky"].in, "n");
  EXPECT_EQ(m["get_Title"].out, "s");
  EXPECT_EQ(m["get_Units"].out, "o");
  // Argument types are joined in document order: two 32-bit integers give "ii", and for Invoke two
  // integers and an array of variants give "iiav".
  EXPECT_EQ(m["MoveTo"].in, "ii");
  EXPECT_EQ(m["Invoke"].in, "iiav");
  EXPECT_EQ(m["Invoke"].out, "v");
  EXPECT_EQ(m["GetErrorInfo"].out, "uss");
  EXPECT_TRUE(m.contains("Advise") && m.contains("Unadvise") && m.contains("Release"));
  // Looks in the raw text, because the XML reader would already have turned the entities back into
  // plain characters.
  EXPECT_TRUE(app.contains("&lt;Toy&gt; &amp; &quot;friends&quot;"));  // escaped help text

  const auto u = parse(units);
  // An indexed member takes its index first: get_Names has the index alone (i), put_Names the
  // index and then the new text (is).
  EXPECT_EQ(u["get_Names"].in, "i");
  EXPECT_EQ(u["put_Names"].in, "is");
  EXPECT_FALSE(u.contains("Advise"));  // only the application object has the connection point
  EXPECT_TRUE(u.contains("Release"));
}

// Place on the command line does not settle every clash: "-unregserver -embedding" gives
// smAutomation although the other switch comes first. Words that match no start switch, such as
// "/m" or "--regserver", leave the start standalone.
TEST(StartSwitches, AreFoundInAnyCaseWithSlashOrDashInTheirOrder) {
  struct Case {
    QStringList args;
    TStartMode mode;
  } cases[] = {
      {{"prog"}, smStandalone},
      {{"prog", "/m"}, smStandalone},
      {{"prog", "-Embedding"}, smAutomation},
      {{"prog", "/automation"}, smAutomation},
      {{"prog", "/RegServer"}, smRegServer},
      {{"prog", "-UNREGSERVER"}, smUnregServer},
      {{"prog", "-unregserver", "-embedding"}, smAutomation},
      {{"prog", "/regserver", "/unregserver"}, smRegServer},
      {{"prog", "--regserver"}, smStandalone},
      {{"prog", "regserver"}, smStandalone},
      {{"/regserver"}, smStandalone},  // the program itself is no switch
  };
  for (const auto &c : cases) EXPECT_EQ(TComServer::StartModeOf(c.args), c.mode) << c.args.join(' ').toStdString();
}

TEST(ResultCodes, NamesRoundTrip) {
  // The last code is a made-up one: its name is built from its hex digits, and HResultFromName has
  // to read those back.
  for (HRESULT hr : {E_UNEXPECTED, E_INVALIDARG, CONNECT_E_ADVISELIMIT, CONNECT_E_NOCONNECTION,
                     DISP_E_UNKNOWNNAME, DISP_E_TYPEMISMATCH, DISP_E_BADPARAMCOUNT, MakeHResult(0x8004ABCDu)}) {
    // Starts at a value that none of the listed codes has, so a lookup that reports success
    // without storing a result fails the comparison.
    HRESULT back = 0;
    ASSERT_TRUE(HResultFromName(HResultName(hr), back)) << HResultName(hr).toStdString();
    EXPECT_EQ(back, hr);
  }
  EXPECT_EQ(HResultName(MakeHResult(0x8004ABCDu)), "HRESULT_8004ABCD");
  EXPECT_EQ(ToyLibrary().ErrorName(E_INVALIDARG), "Toy.Error.E_INVALIDARG");
  HRESULT hr = 0;
  EXPECT_FALSE(HResultFromName("NOPE", hr));
  EXPECT_EQ(EOleSysError("", E_INVALIDARG).Message, "The parameter is incorrect");
}

TEST(Registration, ServiceFileQuotesPathsAndRefusesControls) {
  TComServer s(ToyLibrary(), QDBusConnection(QString()));
  EXPECT_EQ(s.ServiceFileText("/opt/tools/toy"),
            "[D-BUS Service]\nName=Toy.ToyTool\nExec=/opt/tools/toy -Embedding\n");
  // A single quote can't stand inside single quotes, so the quoting is closed, an escaped quote is
  // written and the quoting is opened again: it's becomes 'it'\''s'.
  EXPECT_EQ(s.ServiceFileText("/opt/my tools/it's"),
            "[D-BUS Service]\nName=Toy.ToyTool\nExec='/opt/my tools/it'\\''s' -Embedding\n");
  // There is no blank in this path; the $ and the semicolon alone must bring on the quotes.
  EXPECT_EQ(s.ServiceFileText("/a/$HOME;rm"), "[D-BUS Service]\nName=Toy.ToyTool\nExec='/a/$HOME;rm' -Embedding\n");
  // A line break in the path would begin a second Exec line in the service file, so the text is
  // refused rather than quoted.
  EXPECT_THROW(s.ServiceFileText("/a\nExec=/bin/sh"), EOleRegistrationError);
  EXPECT_EQ(s.ServiceFilePath(), qEnvironmentVariable("XDG_DATA_HOME") + "/dbus-1/services/Toy.ToyTool.service");
}

namespace {
// Reads a key's default value. A key that can't be opened gives "<missing>", which keeps it apart
// from a key whose default value is empty.
QString DefaultValue(const QString &key) {
  TRegistry reg(HKEY_CLASSES_ROOT);
  if (!reg.OpenKeyReadOnly(key)) return "<missing>";
  return reg.ReadString("");
}
}  // namespace

TEST(Registration, EveryStartButUnregisterWritesKeysAndServiceFile) {
  TComServer s(ToyLibrary(), QDBusConnection(QString()));
  // Set before Initialize, which writes this path into the keys and the service file. The blank in
  // it shows which entries are quoted.
  s.ProgramPath = "/opt/my tools/toy";
  const QString cls = "\\CLSID\\{6A1F0C52-7D1E-4C57-9A51-0C3A7E9B1005}";

  EXPECT_TRUE(s.Initialize({"toy"}));  // a user's start registers and goes on
  EXPECT_EQ(s.StartMode(), smStandalone);
  EXPECT_EQ(DefaultValue(cls), "ToyTool Object");
  // LocalServer32 holds the path in double quotes, while the win32 entry of the type library below
  // holds it bare.
  EXPECT_EQ(DefaultValue(cls + "\\LocalServer32"), "\"/opt/my tools/toy\"");
  EXPECT_EQ(DefaultValue(cls + "\\ProgID"), "Toy.ToyTool");
  EXPECT_EQ(DefaultValue(cls + "\\Version"), "1.0");
  EXPECT_EQ(DefaultValue(cls + "\\TypeLib"), "{6A1F0C52-7D1E-4C57-9A51-0C3A7E9B1001}");
  EXPECT_EQ(DefaultValue("\\Toy.ToyTool"), "ToyTool Object");
  EXPECT_EQ(DefaultValue("\\Toy.ToyTool\\Clsid"), "{6A1F0C52-7D1E-4C57-9A51-0C3A7E9B1005}");
  const QString tl = "\\TypeLib\\{6A1F0C52-7D1E-4C57-9A51-0C3A7E9B1001}\\1.0";
  EXPECT_EQ(DefaultValue(tl), "Toy Tool Library");
  EXPECT_EQ(DefaultValue(tl + "\\409\\win32"), "/opt/my tools/toy");
  EXPECT_EQ(DefaultValue(tl + "\\HELPDIR"), "/opt/my tools/");
  EXPECT_EQ(DefaultValue("\\Interface\\{6A1F0C52-7D1E-4C57-9A51-0C3A7E9B1002}"), "IToyTool");
  EXPECT_EQ(QString(TestEnv::readFile(s.ServiceFilePath())), s.ServiceFileText("/opt/my tools/toy"));

  EXPECT_FALSE(s.Initialize({"toy", "/UnregServer"}));
  EXPECT_EQ(DefaultValue(cls), "<missing>");
  EXPECT_EQ(DefaultValue("\\Toy.ToyTool"), "<missing>");
  // Asks for the library's own key, one level above "1.0", so removing just the version would not
  // be enough.
  EXPECT_EQ(DefaultValue("\\TypeLib\\{6A1F0C52-7D1E-4C57-9A51-0C3A7E9B1001}"), "<missing>");
  EXPECT_EQ(DefaultValue("\\Interface\\{6A1F0C52-7D1E-4C57-9A51-0C3A7E9B1002}"), "<missing>");
  EXPECT_FALSE(QFile::exists(s.ServiceFilePath()));

  // The keys and the file were removed just above, so what is found afterwards can only come from
  // this start.
  EXPECT_FALSE(s.Initialize({"toy", "-regserver"}));  // registers, then the program ends
  EXPECT_EQ(DefaultValue(cls + "\\ProgID"), "Toy.ToyTool");
  EXPECT_TRUE(QFile::exists(s.ServiceFilePath()));
}

TEST(Registration, AStartThatFindsTheServiceFileAsItWouldWriteItLeavesItAlone) {
  const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
  // A folder of its own, so that no service file from another test is there before the first
  // start.
  qputenv("XDG_DATA_HOME", TestEnv::newFolder("data-again").toUtf8());
  TComServer s(ToyLibrary(), QDBusConnection(QString()));
  // A save replaces the file with a new one: a new inode.
  const auto inode = [&] {
    struct stat st {};
    // Gives 0 when there is no file; the check after the first start turns that into a failure, so
    // two missing files can't pass as an unchanged one.
    return ::stat(QFile::encodeName(s.ServiceFilePath()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  s.ProgramPath = "/opt/tools/toy";
  ASSERT_TRUE(s.Initialize({"toy"}));
  const ino_t first = inode();
  ASSERT_NE(first, ino_t(0));
  // Same path, same text: the file must be left as it is, which the unchanged inode shows.
  ASSERT_TRUE(s.Initialize({"toy"}));
  EXPECT_EQ(inode(), first);
  s.ProgramPath = "/opt/moved/toy";  // the program moved: its file is written anew
  ASSERT_TRUE(s.Initialize({"toy"}));
  EXPECT_NE(inode(), first);
  EXPECT_EQ(QString(TestEnv::readFile(s.ServiceFilePath())), s.ServiceFileText("/opt/moved/toy"));
  qputenv("XDG_DATA_HOME", dataHome);
}

TEST(Registration, FailureEndsOnlyARegisterStart) {
  TComServer s(ToyLibrary(), QDBusConnection(QString()));
  // The services folder cannot be created: a file stands where it should be.
  const QString data = TestEnv::newFolder("data");
  // A plain file named dbus-1 blocks the creation of dbus-1/services below it, whatever rights the
  // user running the tests has.
  ASSERT_TRUE(TestEnv::writeFile(data + "/dbus-1", "not a folder"));
  qputenv("XDG_DATA_HOME", data.toUtf8());
  // The same failure has two outcomes: a start made only to register reports it by throwing, while
  // an automation start goes on and still has its mode set.
  EXPECT_THROW(s.Initialize({"toy", "/regserver"}), EOleRegistrationError);
  EXPECT_TRUE(s.Initialize({"toy", "/embedding"}));
  EXPECT_EQ(s.StartMode(), smAutomation);
}

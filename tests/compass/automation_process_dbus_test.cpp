// The compass program as an automation server across processes: registration by its start
// switches and the single-use class object (the first client attaches to the running compass,
// a further creation makes the bus start a new compass with "-Embedding", which ends with its
// last object).
#include <gtest/gtest.h>

#include "compass/Compass_TLB.h"
#include "platform/os/Registry.h"
#include "support/ToolProcessTest.h"

namespace {

class CompassProcess : public TToolProcessTest {
 protected:
  void SetUp() override {
    Prepare(TProgramKind::Compass, OLV_COMPASS_PROGRAM, "compass", "Compass.OlvarenCompass");
  }
};

}  // namespace

TEST_F(CompassProcess, RegistrationNamesTheCompassClass) {
  EXPECT_TRUE(QString(TestEnv::readFile(serviceFile)).contains("Exec=" + program + " -Embedding"));
  TRegistry reg(HKEY_CLASSES_ROOT);
  const QString clsid = CLASS_OlvarenCompass.toString(QUuid::WithBraces).toUpper();
  struct Key {
    QString key, value;
  } keys[] = {{"\\CLSID\\" + clsid, "OlvarenCompass Object"},
              {"\\CLSID\\" + clsid + "\\LocalServer32", program},
              {"\\CLSID\\" + clsid + "\\ProgID", progId},
              {"\\CLSID\\" + clsid + "\\Version", "1.0"},
              {"\\CLSID\\" + clsid + "\\TypeLib", LIBID_Compass.toString(QUuid::WithBraces).toUpper()},
              {"\\" + progId + "\\Clsid", clsid}};
  for (const Key &k : keys) {
    SCOPED_TRACE(k.key.toStdString());
    ASSERT_TRUE(reg.OpenKeyReadOnly(k.key));
    EXPECT_EQ(reg.ReadString(""), k.value);
    reg.CloseKey();
  }
  EXPECT_EQ(Run({"-unregserver"}), 0);
  EXPECT_FALSE(QFile::exists(serviceFile));
  EXPECT_FALSE(reg.KeyExists("\\" + progId));
  EXPECT_FALSE(QFile::exists(folder + "Compass.ini"));  // no window was made
}

TEST_F(CompassProcess, TheFirstClientAttachesToTheRunningCompassAndTheNextGetsANewOne) {
  ASSERT_TRUE(StartAsUser());
  TRemoteObject first = Create(bus);
  EXPECT_EQ(PidOf(first.Owner()), user.processId());
  first.Put("Angle", 700.0);
  EXPECT_EQ(first.Get("Angle").toDouble(), 340.0);

  TRemoteObject next = Create(bus);
  EXPECT_NE(next.Owner(), first.Owner());
  EXPECT_TRUE(CommandLineOf(PidOf(next.Owner())).contains("-Embedding"));
  EXPECT_EQ(next.Get("Version").toDouble(), 4.0);
  EXPECT_EQ(next.GetObject("Skins").Get("SkinFolder").toString(), folder + "skins");
  next.Release();
  EXPECT_TRUE(Ends(next.Owner()));
  // The user's compass goes on after its client let go.
  first.Release();
  EXPECT_FALSE(WaitUntil([&] { return user.state() == QProcess::NotRunning; }, 1000));
}

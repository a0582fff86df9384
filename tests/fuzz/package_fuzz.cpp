// Skin package installs: any bytes as a package on the command line either install into their own
// folder of "skins" (every file there holding the last member of its name) or are refused, leaving
// nothing behind; nothing is ever written outside the package folder.
#include <QDir>
#include <map>

#include "framework/model/SkinPackage.h"
#include "fuzz/FuzzSupport.h"
#include "platform/rtl/ZipFile.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  Fuzz::Init(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  const QString root = Fuzz::CleanFolder("install");
  const QString skins = root + "/skins";
  const QString package = root + "/Blue.protractorskin";
  QDir().mkpath(skins);
  Fuzz::WriteFile(package, bytes);
  const QStringList before = Fuzz::Tree(root);

  QString selected;
  SkinPackage::TInstallResult result;
  try {
    result = SkinPackage::Install(package, skins, [&](const QString &ini) { selected = ini; });
  } catch (const Exception &e) {
    FUZZ_CHECK(!e.Message.isEmpty(), QString());
    FUZZ_CHECK(Fuzz::Tree(root) == before, Fuzz::Tree(root).join(' '));
    return 0;
  }
  // Only the package folder and its files are new.
  const QString folder = skins + "/Blue";
  FUZZ_CHECK(result.PackageFolder == folder, result.PackageFolder);
  for (const QString &entry : Fuzz::Tree(root))
    FUZZ_CHECK(before.contains(entry) || entry == "skins/Blue/" || entry.startsWith("skins/Blue/"),
               entry);
  // Each file holds the last member of its file name.
  TZipFile zip;
  zip.LoadFromBuffer(bytes);
  std::map<QString, QByteArray> last;
  for (int i = 0; i < zip.Count(); ++i) {
    const QString name = SkinPackage::MemberFileName(zip.Name(i));
    if (!name.isEmpty()) last[name] = zip.Data(i);
  }
  FUZZ_CHECK(result.Files.size() == qsizetype(last.size()), QString::number(result.Files.size()));
  for (const QString &f : result.Files) {
    FUZZ_CHECK(f.startsWith(folder + "/"), f);
    const QString name = f.mid(folder.size() + 1);
    FUZZ_CHECK(last.count(name) && Fuzz::ReadFile(f) == last[name], f);
  }
  FUZZ_CHECK(selected == result.IniFile, selected + " / " + result.IniFile);
  return 0;
}

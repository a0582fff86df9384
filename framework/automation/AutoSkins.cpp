/*
 * Describes a skins interface as a table of typed members, then attaches a handler to each of them
 * by name. The names in SkinsInterfaceDesc and BindSkinsMembers therefore have to agree. Handlers
 * fetch the skin list through Need on each call, and the two indexed text gets also pass through
 * Entry, so a missing list or a bad index becomes an EOleSysError.
 */
#include "framework/automation/AutoSkins.h"

#include "framework/model/SkinList.h"
#include "platform/automation/ComObj.h"
#include "platform/rtl/SysUtils.h"

TInterfaceDesc SkinsInterfaceDesc(const QString &name, const QUuid &guid, const QString &helpString,
                                  const QString &toolName) {
  using M = TMemberDesc;
  const QVector<TParamDesc> index{{QStringLiteral("Index"), TVarType::Long}};
  TInterfaceDesc d;
  d.Name = name;
  d.Guid = guid;
  d.HelpString = helpString;
  d.Kind = TInterfaceKind::Dual;
  d.Members = {
      M::Get("SkinsCount", 1, TVarType::Long, "The total number of skins listed in the application"),
      M::Get("SelectedSkin", 2, TVarType::Long, "The index number of the selected skin"),
      M::Get("SkinFolder", 3, TVarType::Text,
             QStringLiteral("The base folder that the %1 skins reside in.").arg(toolName)),
      M::Get("Names", 4, TVarType::Text, "The descriptive names of the Skins", index),
      M::Get("Paths", 5, TVarType::Text, "The paths to the folders where the skin files are located.",
             index),
      M::Method("Select", 6, index,
                "Selects a specific skin for use, the skin number is specified by the Index property."),
  };
  return d;
}

namespace {

using TSkinsOf = std::function<TSkinList *()>;

// An empty callable and one that returns null end in the same error, so callers can use the
// reference unchecked.
TSkinList &Need(const TSkinsOf &skins) {
  TSkinList *s = skins ? skins() : nullptr;
  if (!s) throw EOleSysError(QStringLiteral("The skin list is not available"), E_UNEXPECTED);
  return *s;
}

// The entry of a list, as a string list answers an index: outside it fails.
QString Entry(const QStringList &list, int32_t i) {
  // With three entries 0 to 2 pass, while -1 and 3 throw; QStringList::at does no recoverable
  // range check itself.
  if (i < 0 || i >= list.size())
    throw EOleSysError(QStringLiteral("List index out of bounds (%1)").arg(i), E_UNEXPECTED);
  return list.at(i);
}

}  // namespace

void BindSkinsMembers(TAutoObject &o, std::function<TSkinList *()> skinsOf,
                      std::function<bool(int32_t)> selectSkin) {
  const TSkinsOf skins = std::move(skinsOf);
  o.OnGet("SkinsCount", [skins](const TAutoArgs &) { return TAutoValue(qint32(Need(skins).Names.size())); });
  o.OnGet("SelectedSkin", [skins](const TAutoArgs &) { return TAutoValue(qint32(Need(skins).Index)); });
  o.OnGet("SkinFolder", [skins](const TAutoArgs &) {
    // Works on a copy, so chopping leaves the list's own Folder intact: "/a/skins//" gives
    // "/a/skins", and a lone "/" stays.
    QString folder = Need(skins).Folder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    return TAutoValue(folder);
  });
  o.OnGet("Names", [skins](const TAutoArgs &a) { return TAutoValue(Entry(Need(skins).Names, a.Long(0))); });
  o.OnGet("Paths", [skins](const TAutoArgs &a) { return TAutoValue(Entry(Need(skins).Paths, a.Long(0))); });
  const std::function<bool(int32_t)> select = std::move(selectSkin);
  o.OnMethod("Select", [skins, select](const TAutoArgs &a) {
    // Calling an empty std::function would throw std::bad_function_call instead of an
    // EOleSysError.
    if (!select) throw EOleSysError(QStringLiteral("Skins cannot be selected"), E_UNEXPECTED);
    // A skin that cannot be shown leaves the one in use, and the caller is told why.
    if (!select(a.Long(0))) throw EOleSysError(Need(skins).Problem, E_FAIL);
    return TAutoValue();
  });
}

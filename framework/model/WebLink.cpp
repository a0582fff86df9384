/*
 * Builds the addresses the program opens and hands them to the shell. A product link starts in
 * OpenWebLink: the one-argument form finds the program kind, the other has BuildWebLink read the
 * registry and passes the result to OpenAddress only when a link came out. The two skin functions
 * work apart from this: they check and encode a skin's text and return an address or an empty
 * string, and opening it is left to the caller. Apart from constants nothing is kept between
 * calls, so each link reflects the registry as it is at that moment.
 */
#include "framework/model/WebLink.h"

#include <QRegularExpression>
#include <QUrl>
#include <cmath>

#include "framework/ToolMainBase.h"
#include "framework/model/CaliperOptions.h"
#include "platform/os/Prompts.h"
#include "platform/os/Registry.h"
#include "platform/os/Shell.h"
#include "platform/rtl/SysUtils.h"

const char *const LinkRedirectorBase = "https://links.olvaren.example";
const char *const ResellerPublisherId = "PUB-OLV-5310";

namespace {

bool hasControlOrBlank(const QString &s) {
  for (QChar c : s)
    if (c.unicode() <= 0x20 || c.unicode() == 0x7f) return true;
  return false;
}

}  // namespace

QString ProductRegistryKey(TProgramKind kind) { return ProgramIdentity(kind).RegistryKey; }

QString ResellerProductId(TProgramKind kind) { return ProgramIdentity(kind).ResellerProductId; }

QString ResellerRegistryKey(TProgramKind kind) {
  return QStringLiteral("\\Software\\eSellerate\\Affiliates\\") +
         QString::fromLatin1(ResellerPublisherId) + QLatin1Char('\\') + ResellerProductId(kind);
}

QString UrlEncode(const QString &text, bool SpaceAsPlus) {
  static const char hex[] = "0123456789ABCDEF";
  const QByteArray bytes = text.toUtf8();
  QString out;
  out.reserve(bytes.size() * 3);
  for (char ch : bytes) {
    // Where char is signed, a byte of 0x80 or more would be negative and the shift below would
    // index in front of the hex table. As unsigned, "é" (bytes C3 A9) gives "%C3%A9".
    const unsigned char b = static_cast<unsigned char>(ch);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
        b == '.' || b == '_') {
      out += QLatin1Char(char(b));
    } else if (b == ' ') {
      out += SpaceAsPlus ? QStringLiteral("+") : QStringLiteral("%20");
    } else {
      out += QLatin1Char('%');
      out += QLatin1Char(hex[b >> 4]);
      out += QLatin1Char(hex[b & 15]);
    }
  }
  return out;
}

// The action is the one text added as it stands, so a caller must pass a word already fit for a
// query. Appid, aid and URL are encoded here.
bool BuildWebLink(const QString &action, TProgramKind kind, QString &address) {
  address.clear();
  TRegistry reg(HKEY_LOCAL_MACHINE);
  try {
    // Reading only: a link never creates or changes a key.
    if (!reg.OpenKeyReadOnly(ProductRegistryKey(kind))) return false;
    // The range test below is written as a negation so that NaN, for which the comparison is
    // false, is refused too.
    double version = 0;
    if (!TryStrToFloat(reg.ReadString(QStringLiteral("Version")), version)) return false;
    // The major version must be representable as an integer text.
    if (!(std::fabs(version) < 2147483648.0)) return false;
    const QString appid = reg.ReadString(QStringLiteral("appid"));
    // Truncation goes toward zero: 4.25 gives major 4 and minor 2.5, so the minor part need not be
    // a single digit.
    const double major = std::trunc(version);
    double minor = (version - major) * 10.0;
    // Binary fractions make 4.1 give 0.99999999999999645; 12 significant digits give 1.
    minor = std::round(minor * 1e11) / 1e11;
    // Negative zero also compares equal to 0 and is overwritten with plain zero; rounding a tiny
    // negative remainder can produce it.
    if (minor == 0) minor = 0;  // no "-0"
    QString link = QString::fromLatin1(LinkRedirectorBase) + QStringLiteral("/link.asp?app=") +
                   UrlEncode(appid, false) + QStringLiteral("&ver=") + IntToStr(int64_t(major)) +
                   QStringLiteral("&minorver=") + FloatToStr(minor);
    if (!action.isEmpty()) link += QStringLiteral("&action=") + action;
    const QString aid = reg.ReadString(QStringLiteral("aid"));
    if (!aid.isEmpty()) link += QStringLiteral("&aid=") + UrlEncode(aid, false);
    // From here the same object reads the user's hive, so every machine value, aid included, must
    // be read before this. A missing reseller key only leaves out "eaurl"; the link is still
    // built.
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (reg.OpenKeyReadOnly(ResellerRegistryKey(kind))) {
      const QString url = reg.ReadString(QStringLiteral("URL"));
      if (!url.isEmpty()) link += QStringLiteral("&eaurl=") + UrlEncode(url, false);
    }
    // Assigned only when the link is complete, so a failure halfway never hands out a partial
    // address.
    address = link;
  } catch (...) {
    // Registry and conversion failures open no page and are not reported.
    address.clear();
  }
  reg.CloseKey();
  return !address.isEmpty();
}

void OpenAddress(const QString &address) {
  bool opened = false;
  try {
    // ShellExecute reports success with a value above 32; lower ones are error codes. An exception
    // leaves the flag false and so ends in the same message.
    opened = ShellExecute(QStringLiteral("Open"), address, QString(), QString(), SW_SHOW) > 32;
  } catch (...) {
  }
  if (opened) return;
  const bool mail = address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
  ShowMessage((mail ? QStringLiteral("No mail program could be started for %1")
                    : QStringLiteral("No web browser could be started to open %1"))
                  .arg(address));
}

void OpenWebLink(const QString &action, TProgramKind kind) {
  QString address;
  if (BuildWebLink(action, kind, address)) OpenAddress(address);
}

std::optional<TProgramKind> WebLinkProgram() {
  if (frmMain && frmMain->Options) return frmMain->Options->Kind();
  return RunningProgram();
}

void OpenWebLink(const QString &action) {
  if (const std::optional<TProgramKind> kind = WebLinkProgram()) OpenWebLink(action, *kind);
}

QString SkinWebAddress(const QString &site) {
  QString text = site.trimmed();
  if (text.isEmpty() || hasControlOrBlank(text)) return QString();
  if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
    text = QStringLiteral("http://") + text;
  static const QRegularExpression schemeRe(QStringLiteral("^(https?)://"),
                                           QRegularExpression::CaseInsensitiveOption);
  if (!schemeRe.match(text).hasMatch()) return QString();
  // Strict mode rejects malformed text instead of repairing it, so what is checked is what the
  // skin supplied.
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return QString();
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return QString();
  // No user name or password in a link from a skin ("http://bank.example@evil.example/").
  if (!url.userInfo().isEmpty()) return QString();
  return QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded));
}

QString SkinMailAddress(const QString &contact) {
  const QString text = contact.trimmed();
  if (text.isEmpty() || hasControlOrBlank(text)) return QString();
  static const QString forbidden = QStringLiteral("?&#%/\\:;,<>\"()[]");
  for (QChar c : text)
    if (forbidden.contains(c)) return QString();
  const int at = text.indexOf(QLatin1Char('@'));
  if (at <= 0 || at != text.lastIndexOf(QLatin1Char('@')) || at == text.size() - 1)
    return QString();
  const QString domain = text.mid(at + 1);
  if (domain.startsWith(QLatin1Char('.')) || domain.endsWith(QLatin1Char('.'))) return QString();
  // The name and domain are percent-encoded byte by byte except for the few characters an
  // address is made of; "@" stays as the separator.
  auto enc = [](const QString &part) {
    // The listed characters stay as they are, besides the letters, digits and "-._~" that Qt never
    // encodes. "%" was refused above, so no existing escape is encoded twice.
    return QString::fromLatin1(QUrl::toPercentEncoding(part, QByteArrayLiteral("!$'*+=^`{|}~")));
  };
  return QStringLiteral("mailto:") + enc(text.left(at)) + QLatin1Char('@') + enc(domain);
}

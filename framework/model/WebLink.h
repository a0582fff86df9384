#pragma once
// Web links: every page the programs open goes through OpenWebLink, which builds an address on the
// link-redirector server from the program's identification in the registry and an action word and
// hands it to the shell. The redirector decides which page the user finally sees.
//
// Registry values read (never written; the installation provides them):
//   HKEY_LOCAL_MACHINE <product key> "Version" (text holding a decimal number, such as 4.0),
//                                    "appid" (text), "aid" (text, optional)
//   HKEY_CURRENT_USER  \Software\eSellerate\Affiliates\<publisher>\<product> "URL" (optional)
//
// Address: LinkRedirectorBase + "/link.asp?app=" + appid + "&ver=" + major + "&minorver=" + minor
//          [+ "&action=" + action] [+ "&aid=" + aid] [+ "&eaurl=" + UrlEncode(URL, false)]
// where major is the integer part of Version and minor (Version - major) * 10 in the general float
// format (rounded to 12 significant digits first, so that 4.1 gives 1 and not 0.999999999999996).
// appid and aid pass through UrlEncode as well, so that a value holding "&", "#" or blanks cannot
// add parameters or cut the address; for the usual letters, digits, "-", "." and "_" this changes
// nothing. Nothing is opened when the product key is missing, Version is missing, not a number in
// the user's decimal separator, or too large, or a value has the wrong type; nothing is reported.
//
// Skin texts (About This Skin) are outside input: SkinWebAddress and SkinMailAddress turn them
// into addresses that can only open the skin's own web page or write to its author.

#include <QString>

#include "framework/ProgramIdentity.h"

// Scheme and host of the link-redirector server (no trailing '/').
extern const char *const LinkRedirectorBase;
// The reseller's publisher identifier (the same for the three programs).
extern const char *const ResellerPublisherId;

// "\Software\Olvaren\Kelmora" (protractor), "...\Tuvenna" (compass), "...\Rombeck" (calipers).
QString ProductRegistryKey(TProgramKind kind);
// The reseller's product identifier of a program.
QString ResellerProductId(TProgramKind kind);
// "\Software\eSellerate\Affiliates\" + publisher + "\" + product.
QString ResellerRegistryKey(TProgramKind kind);

// Percent-encodes the UTF-8 bytes of `text`: letters A-Z and a-z, digits, "-", "." and "_" stay;
// a blank becomes "+" when SpaceAsPlus is set, else "%20"; every other byte "%" + two upper-case
// hexadecimal digits.
QString UrlEncode(const QString &text, bool SpaceAsPlus);

// Builds the address for `action` from the registry values of program `kind`. False (and an
// empty address) when no page is to be opened.
bool BuildWebLink(const QString &action, TProgramKind kind, QString &address);

// Builds the address and hands it to the shell (OpenAddress).
void OpenWebLink(const QString &action, TProgramKind kind);
// The same for the running program: the kind of the main window's options, or, before the main
// window exists, the running program (RunningProgram). Without either nothing is opened.
void OpenWebLink(const QString &action);
std::optional<TProgramKind> WebLinkProgram();

// Hands an http(s) or mailto address to the shell ("Open", SW_SHOW). When no web browser (or, for
// mailto, no mail program) could be started for it, a message says so and names the address, so
// that the user can open it another way.
void OpenAddress(const QString &address);

// A skin's web address as an address for the shell: "http://" or "https://" with a host, or a
// text beginning with "www." (which gets "http://"), without blanks or control characters; the
// result is the address in its fully percent-encoded form. Empty when the text is not such an
// address (then nothing is to be opened).
QString SkinWebAddress(const QString &site);
// "mailto:" + a skin author's contact address: exactly one "@" with a non-empty name before and a
// domain after it, no blanks, control characters or the characters ?&#%/\:;,<>"() that would add
// mail fields or change the address. Empty when the contact is no such address.
QString SkinMailAddress(const QString &contact);

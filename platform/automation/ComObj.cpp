/*
 * Translates result codes to symbolic names and standard texts and back, and builds the two
 * exception types that carry a code. The lookups scan one constant table from the top, so a code
 * added there is known to them together. A code outside the table still survives the trip to a
 * name and back, through a hexadecimal form.
 */
#include "platform/automation/ComObj.h"

namespace {

struct TCodeName {
  HRESULT code;
  const char *name;
  const char *text;
};

const TCodeName kCodes[] = {
    {S_OK, "S_OK", ""},
    {S_FALSE, "S_FALSE", ""},
    {E_UNEXPECTED, "E_UNEXPECTED", "Catastrophic failure"},
    {E_NOTIMPL, "E_NOTIMPL", "Not implemented"},
    {E_NOINTERFACE, "E_NOINTERFACE", "No such interface supported"},
    {E_POINTER, "E_POINTER", "Invalid pointer"},
    {E_FAIL, "E_FAIL", "Unspecified error"},
    {E_ACCESSDENIED, "E_ACCESSDENIED", "Access is denied"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "Not enough memory resources are available to complete this operation"},
    {E_INVALIDARG, "E_INVALIDARG", "The parameter is incorrect"},
    {DISP_E_UNKNOWNINTERFACE, "DISP_E_UNKNOWNINTERFACE", "Unknown interface"},
    {DISP_E_MEMBERNOTFOUND, "DISP_E_MEMBERNOTFOUND", "Member not found"},
    {DISP_E_PARAMNOTFOUND, "DISP_E_PARAMNOTFOUND", "Parameter not found"},
    {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH", "Type mismatch"},
    {DISP_E_UNKNOWNNAME, "DISP_E_UNKNOWNNAME", "Unknown name"},
    {DISP_E_EXCEPTION, "DISP_E_EXCEPTION", "Exception occurred"},
    {DISP_E_OVERFLOW, "DISP_E_OVERFLOW", "Out of present range"},
    {DISP_E_BADPARAMCOUNT, "DISP_E_BADPARAMCOUNT", "Invalid number of parameters"},
    {CONNECT_E_NOCONNECTION, "CONNECT_E_NOCONNECTION", "No connection for this connection ID"},
    {CONNECT_E_ADVISELIMIT, "CONNECT_E_ADVISELIMIT", "The connection point has reached its limit of connections"},
    {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG", "Class not registered"},
    {CO_E_OBJNOTCONNECTED, "CO_E_OBJNOTCONNECTED", "Object is not connected to server"},
    {CO_E_SERVER_EXEC_FAILURE, "CO_E_SERVER_EXEC_FAILURE", "Server execution failed"},
    {RPC_E_DISCONNECTED, "RPC_E_DISCONNECTED", "The object invoked has disconnected from its clients"},
    {RPC_E_TIMEOUT, "RPC_E_TIMEOUT", "This operation returned because the timeout period expired"},
};

}  // namespace

QString HResultName(HRESULT hr) {
  for (const auto &c : kCodes)
    if (c.code == hr) return QString::fromLatin1(c.name);
  // The unsigned cast keeps a failure code from printing with a minus sign. Padding to eight
  // digits gives the fixed length that HResultFromName expects: 0x80040111 becomes
  // "HRESULT_80040111".
  return QLatin1String("HRESULT_") +
         QString::number(static_cast<std::uint32_t>(hr), 16).rightJustified(8, QLatin1Char('0')).toUpper();
}

// On a false return hr keeps the value the caller gave it.
bool HResultFromName(const QString &name, HRESULT &hr) {
  for (const auto &c : kCodes)
    if (name == QLatin1String(c.name)) {
      hr = c.code;
      return true;
    }
  // Sixteen characters are the eight of "HRESULT_" plus eight hexadecimal digits; a shorter or
  // longer number is refused.
  if (name.startsWith(QLatin1String("HRESULT_")) && name.size() == 16) {
    bool ok = false;
    const std::uint32_t v = name.mid(8).toUInt(&ok, 16);
    if (ok) {
      hr = static_cast<HRESULT>(v);
      return true;
    }
  }
  return false;
}

QString HResultDescription(HRESULT hr) {
  for (const auto &c : kCodes)
    if (c.code == hr) return QString::fromLatin1(c.text);
  return QString();
}

// The base class receives the final message, so a caller can throw with an empty text and
// DISP_E_BADPARAMCOUNT and the client reads "Invalid number of parameters". A code outside the
// table leaves the message empty.
EOleSysError::EOleSysError(const QString &message, HRESULT errorCode)
    : Exception(message.isEmpty() ? HResultDescription(errorCode) : message), ErrorCode(errorCode) {}

EOleException::EOleException(const QString &message, HRESULT errorCode, const QString &source)
    : EOleSysError(message, errorCode), Source(source) {}

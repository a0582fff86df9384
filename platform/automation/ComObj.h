#pragma once
// Result codes and error objects of the automation layer.
//
// A failed member answers the client with an HRESULT, a source and a description. Handlers report
// a failure by throwing: EOleSysError carries a code of its own, EOleException a code and a
// source; any other exception becomes E_UNEXPECTED with the exception's message.

#include <QString>
#include <cstdint>

#include "platform/rtl/SysUtils.h"

using HRESULT = std::int32_t;

inline constexpr HRESULT MakeHResult(std::uint32_t v) { return static_cast<HRESULT>(v); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFFu);
inline constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002u);
inline constexpr HRESULT E_POINTER = MakeHResult(0x80004003u);
inline constexpr HRESULT E_FAIL = MakeHResult(0x80004005u);
inline constexpr HRESULT E_ACCESSDENIED = MakeHResult(0x80070005u);
inline constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057u);
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeHResult(0x80020001u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHResult(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeHResult(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHResult(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MakeHResult(0x80020006u);
inline constexpr HRESULT DISP_E_EXCEPTION = MakeHResult(0x80020009u);
inline constexpr HRESULT DISP_E_OVERFLOW = MakeHResult(0x8002000Au);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeHResult(0x8002000Eu);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = MakeHResult(0x80040200u);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = MakeHResult(0x80040201u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154u);
inline constexpr HRESULT CO_E_OBJNOTCONNECTED = MakeHResult(0x800401FDu);
inline constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = MakeHResult(0x80080005u);
inline constexpr HRESULT RPC_E_DISCONNECTED = MakeHResult(0x80010108u);
inline constexpr HRESULT RPC_E_TIMEOUT = MakeHResult(0x8001011Fu);

inline constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
inline constexpr bool Failed(HRESULT hr) { return hr < 0; }

// The symbolic name of a code ("E_INVALIDARG"); "HRESULT_8004XXXX" for codes without a name.
QString HResultName(HRESULT hr);
// The code of a symbolic name as HResultName gives it; false when the name is not one of ours.
bool HResultFromName(const QString &name, HRESULT &hr);
// The system's standard text for a code ("Unspecified error" style), empty when unknown.
QString HResultDescription(HRESULT hr);

// A failure that carries a result code of its own. An empty message takes the code's standard text.
class EOleSysError : public Exception {
 public:
  EOleSysError(const QString &message, HRESULT errorCode);
  HRESULT ErrorCode;
};

// Registration of the server failed.
class EOleRegistrationError : public EOleSysError {
 public:
  using EOleSysError::EOleSysError;
};

// A failure with a code and its own source (the error information a server gave).
class EOleException : public EOleSysError {
 public:
  EOleException(const QString &message, HRESULT errorCode, const QString &source);
  QString Source;
};

// The error information of one failed call: what GetErrorInfo answers.
struct TOleErrorInfo {
  HRESULT ErrorCode = S_OK;
  QString Source;
  QString Description;
};

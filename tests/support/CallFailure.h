#pragma once
// What a failed automation call looked like to its client.
#include <QString>
#include <functional>

#include "platform/automation/ComObj.h"

// A failed call as the client saw it (code S_OK when the call did not fail).
struct TCallFailure {
  HRESULT code = S_OK;
  QString description;
};
inline TCallFailure FailureOf(const std::function<void()> &f) {
  try {
    f();
  } catch (const EOleException &e) {
    return {e.ErrorCode, e.Message};
  }
  return {};
}

#include "framework/ToolMainBase.h"

TToolMainBase *frmMain = nullptr;

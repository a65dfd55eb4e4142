#pragma once
// The Win32 side of FrmUpdate.h.

#include "online/FrmUpdate.h"

class TQorWinHost;
// The system's browser control in the window's client area, the window realised
// by `host` first.
TWebViewFactory SystemWebViewFactory(TQorWinHost& host);

#include <windows.h>

#include "QorUI/win32/QorHost_win.h"
#include "online/FrmUpdate_win.h"
#include "online/WebView_win.h"

TWebViewFactory SystemWebViewFactory(TQorWinHost& host) {
    return [&host](Tfrmupdate& form) -> std::unique_ptr<IWebView> {
        if (!host.Realise(form)) return nullptr;
        // The client frame clips its children, so the page stays inside the border.
        HWND client = host.ControlWindow(form.WorkFrame());
        if (!client) return nullptr;
        return CreateWebView(client, form);
    };
}

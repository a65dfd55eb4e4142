#include "support/SupportOs_win.h"

#include <commdlg.h>
#include <wininet.h>

#include "online/HttpText_win.h"
#include "online/IEEmulation_win.h"
#include "online/WebView_win.h"
#include "settings/TextCodec_win.h"
#include "support/FrmSendPicture_win.h"
#include "system/ComOnDemand_win.h"
#include "system/LateBound_win.h"
#include "system/NewFile_win.h"
#include "system/OsFacts_win.h"
#include "system/TextUtil.h"
#include "system/WinHandles_win.h"

namespace {

// "|*.png;*.jpg|" as the dialog's double-zero-ended list of description and pattern.
std::wstring DialogFilter(const std::wstring& filter) {
    std::wstring list;
    for (wchar_t c : filter) list += c == L'|' ? L'\0' : c;
    list.push_back(L'\0');
    list.push_back(L'\0');
    return list;
}

}  // namespace

std::wstring SupportGetText(const std::wstring& url) {
    // Always asked afresh: a cached answer would hide new replies.
    std::string bytes;
    if (!WinInetGetBytes(url, INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, bytes, kSupportAnswerLimits))
        return {};
    return TAnsiCodePageConverter().Decode(UpToFirstZero(bytes));
}

bool TWinFeedbackPoster::Post(const std::wstring& url, const std::vector<std::wstring>& fields) {
    const std::wstring target = IsWin7OrLater() ? url : DowngradeHttps(url);
    THttpOptions options;
    options.Limits = kFeedbackAnswerLimits;
    THttpResponse r = HttpExchange(L"POST", target, EncodeFormFields(fields), options);
    return r.Ok && r.Status >= 200 && r.Status < 300;
}

bool TWinUploadHttp::PostMultipart(const std::wstring& url, const std::string& contentType, const std::string& body,
                                   std::string& answer) {
    THttpOptions options;
    options.UserAgent = kUploadUserAgent;
    options.ResponseTimeoutMs = kUploadReadTimeoutMs;
    options.AcceptCharsetUtf8 = false;
    options.ContentType = Utf8ToWide(contentType);
    options.IgnoreUnknownCA = IgnoreUnknownCA;
    options.Limits = kUploadAnswerLimits;
    THttpResponse r = HttpExchange(L"POST", url, body, options);
    answer.clear();
    if (!r.Ok || r.Status < 200 || r.Status >= 300) return false;
    answer = std::move(r.Body);
    return true;
}

void ShowStandardMessage(HWND owner, TMsgDlgType type, const std::wstring& text) {
    UINT icon = MB_ICONINFORMATION;
    const wchar_t* caption = L"Information";
    switch (type) {
        case TMsgDlgType::mtError: icon = MB_ICONERROR; caption = L"Error"; break;
        case TMsgDlgType::mtWarning: icon = MB_ICONWARNING; caption = L"Warning"; break;
        case TMsgDlgType::mtConfirmation: icon = MB_ICONQUESTION; caption = L"Confirm"; break;
        default: break;
    }
    MessageBoxW(owner, text.c_str(), caption, MB_OK | icon);
}

TWinSupportOs::TWinSupportOs(TQorWinHost& host, TWebViewFactory webViews, bool mainShownAtStart)
    : FHost(host), FWebViews(std::move(webViews)), FMainShown(mainShownAtStart) {}

TWinSupportOs::~TWinSupportOs() = default;

void TWinSupportOs::Realise(TQorForm& form) { FSupportWindow = FHost.Realise(form); }

void TWinSupportOs::SetIEEmulation() { ::SetIEEmulation(); }

std::wstring TWinSupportOs::OSVersionText() { return GetOSVersionText(); }

std::unique_ptr<IWebView> TWinSupportOs::CreateWebView(TQorForm& form, IWebViewEvents& events) {
    HWND hwnd = FHost.Realise(form);
    if (!hwnd || !FWebViews) return nullptr;
    std::unique_ptr<IWebView> view = FWebViews(hwnd, events);
    if (view) {
        const unsigned dpi = form.Dpi();
        auto scale = [dpi](int n) { return MulDiv(n, static_cast<int>(dpi), 96); };
        view->SetBounds(scale(form.BorderWidth), scale(form.CaptionSet.Height), scale(form.ClientWidth),
                        scale(form.ClientHeight));
    }
    return view;
}

void TWinSupportOs::OpenOutside(const std::wstring& url) { ShellOpen(nullptr, url); }

void TWinSupportOs::BringToFront(TQorForm& form) {
    if (HWND hwnd = FHost.WindowOf(form)) SetForegroundWindow(hwnd);
}

uint64_t TWinSupportOs::FileSize(const std::wstring& path) { return GetFileSize64(path); }

void TWinSupportOs::ShowError(const std::wstring& text) { ShowStandardMessage(FSupportWindow, TMsgDlgType::mtError, text); }

std::wstring TWinSupportOs::ChooseFile(TQorForm& owner, const std::wstring& filter) {
    const std::wstring list = DialogFilter(filter);
    std::wstring file(32768, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = FHost.WindowOf(owner);
    ofn.lpstrFilter = list.c_str();
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NONETWORKBUTTON | OFN_ENABLESIZING | OFN_EXPLORER;
    // comdlg32 (and the printing libraries it pulls in) only for this dialog.
    static const auto open = LateBound<decltype(::GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
    EnsureCom();  // the dialog's folder view
    if (!open || !open(&ofn)) return {};
    return std::wstring(file.c_str());
}

void TWinSupportOs::ProcessMessagesFor(unsigned ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= end) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}

bool TWinSupportOs::CapturePicture() {
    if (!FCatch) FCatch = std::make_unique<TFrmCatch>();
    return FCatch->ShowModal() == 1;
}

bool TWinSupportOs::ConfirmPictureSend(TQorForm&) {
    return FCatch && TFrmSendPicture::Ask(FSupportWindow, FCatch->NewPng());
}

std::wstring TWinSupportOs::SaveCapturedPicture() {
    if (!FCatch) return {};
    wchar_t folder[MAX_PATH + 1] = {};
    if (!GetTempPathW(MAX_PATH + 1, folder)) return {};
    const std::string png = EncodePictureAsPng(FCatch->NewPng());
    if (png.empty()) return {};
    return WriteNewFile(folder, L"orva", L".png", png, FreshFileNumber());
}

void TWinSupportOs::PostToWindow(TQorForm&, unsigned msg, uintptr_t wParam, intptr_t lParam) {
    if (HWND hwnd = FSupportWindow) PostMessageW(hwnd, msg, wParam, lParam);
}

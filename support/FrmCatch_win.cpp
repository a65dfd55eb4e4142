#include "support/FrmCatch_win.h"

#include <objbase.h>
#include <wincodec.h>
#include <windowsx.h>

#include "system/WinHandles_win.h"

namespace {

constexpr wchar_t kCatchClass[] = L"TFrmCatch";

template <class T>
class TComPtr {
public:
    TComPtr() = default;
    ~TComPtr() {
        if (FPtr) FPtr->Release();
    }
    TComPtr(const TComPtr&) = delete;
    TComPtr& operator=(const TComPtr&) = delete;
    T** Put() { return &FPtr; }
    T* operator->() const { return FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }
    T* Get() const { return FPtr; }

private:
    T* FPtr = nullptr;
};

BITMAPINFO TopDownInfo(int w, int h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

class TComScope {
public:
    TComScope() : FHr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~TComScope() {
        if (SUCCEEDED(FHr)) CoUninitialize();
    }

private:
    HRESULT FHr;
};

}  // namespace

TCatchPicture CopyPrimaryScreen() {
    TCatchPicture picture;
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    if (w <= 0 || h <= 0) return picture;
    HDC screen = GetDC(nullptr);
    if (!screen) return picture;
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = TopDownInfo(w, h);
    void* bits = nullptr;
    TGdiObject dib(CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (mem && dib && bits) {
        HGDIOBJ old = SelectObject(mem, dib.get());
        BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY | CAPTUREBLT);
        GdiFlush();
        picture.Width = w;
        picture.Height = h;
        const auto* px = static_cast<const uint32_t*>(bits);
        picture.Pixels.resize(static_cast<size_t>(w) * h);
        for (size_t i = 0; i < picture.Pixels.size(); ++i) picture.Pixels[i] = px[i] & 0x00FFFFFF;
        SelectObject(mem, old);
    }
    if (mem) DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return picture;
}

std::string EncodePictureAsPng(const TCatchPicture& picture) {
    if (picture.Width <= 0 || picture.Height <= 0) return {};
    TComScope com;
    TComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.Put()))))
        return {};
    // In memory: the caller writes the bytes to a file it made new.
    TComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()))) return {};
    TComPtr<IWICBitmapEncoder> encoder;
    if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Put())) ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)))
        return {};
    TComPtr<IWICBitmapFrameEncode> frame;
    if (FAILED(encoder->CreateNewFrame(frame.Put(), nullptr)) || FAILED(frame->Initialize(nullptr)) ||
        FAILED(frame->SetSize(picture.Width, picture.Height)))
        return {};
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    if (FAILED(frame->SetPixelFormat(&format)) || format != GUID_WICPixelFormat32bppBGRA) return {};
    // The screen has no transparency: every pixel is opaque.
    std::vector<uint32_t> opaque(picture.Pixels.size());
    for (size_t i = 0; i < opaque.size(); ++i) opaque[i] = picture.Pixels[i] | 0xFF000000u;
    const UINT stride = static_cast<UINT>(picture.Width) * 4;
    if (FAILED(frame->WritePixels(picture.Height, stride, stride * picture.Height,
                                  reinterpret_cast<BYTE*>(opaque.data()))))
        return {};
    if (FAILED(frame->Commit()) || FAILED(encoder->Commit())) return {};
    STATSTG stat{};
    LARGE_INTEGER start{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr)))
        return {};
    std::string bytes(static_cast<size_t>(stat.cbSize.QuadPart), '\0');
    ULONG read = 0;
    if (FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) || read != bytes.size()) return {};
    return bytes;
}

TFrmCatch::TFrmCatch() { FormCreate(); }

TFrmCatch::~TFrmCatch() {
    // FormDestroy: the timer goes with the window; the pictures with the session.
    if (Handle()) KillTimer(Handle(), kTmr2);
}

void TFrmCatch::FormCreate() {
    // The crosshair comes from WM_SETCURSOR.
    RegisterWindowClass(kCatchClass, nullptr, nullptr);
    const RECT bounds{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    CreateHandle(kCatchClass, L"", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, bounds, nullptr);
}

int TFrmCatch::ShowModal() {
    if (!Handle()) return 2;
    FModalResult = 0;
    FormShow();
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
    SetFocus(Handle());
    MSG msg;
    while (FModalResult == 0) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // The application is ending: leave the quit for the outer loop.
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            FModalResult = 2;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    KillTimer(Handle(), kTmr2);
    if (GetCapture() == Handle()) ReleaseCapture();
    ShowWindow(Handle(), SW_HIDE);
    FShown = nullptr;
    return FModalResult;
}

void TFrmCatch::FormShow() {
    const RECT bounds{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, bounds.right, bounds.bottom, SWP_NOACTIVATE);
    FSession.Begin(CopyPrimaryScreen());
    FShown = nullptr;
    SetTimer(Handle(), kTmr2, 10, nullptr);
}

void TFrmCatch::tmr2Timer() {
    KillTimer(Handle(), kTmr2);
    Show(FSession.Shown());
}

void TFrmCatch::Show(const TCatchPicture* picture) {
    if (!picture) return;
    FShown = picture;
    HDC dc = GetDC(Handle());
    PaintPicture(dc, *picture);
    ReleaseDC(Handle(), dc);
}

void TFrmCatch::PaintPicture(HDC dc, const TCatchPicture& picture) {
    if (picture.Width <= 0 || picture.Height <= 0) return;
    BITMAPINFO bi = TopDownInfo(picture.Width, picture.Height);
    SetDIBitsToDevice(dc, 0, 0, picture.Width, picture.Height, 0, 0, 0, picture.Height, picture.Pixels.data(), &bi,
                      DIB_RGB_COLORS);
}

void TFrmCatch::End(TCatchEnd end) {
    if (end == TCatchEnd::ceOk) FModalResult = 1;
    else if (end == TCatchEnd::ceCancel) FModalResult = 2;
}

LRESULT TFrmCatch::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    const TCatchPoint at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
        case WM_TIMER:
            if (wParam == kTmr2) tmr2Timer();
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(Handle(), &ps);
            if (FShown) PaintPicture(dc, *FShown);
            else FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            EndPaint(Handle(), &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_SETCURSOR:
            SetCursor(LoadCursorW(nullptr, IDC_CROSS));
            return TRUE;
        case WM_CHAR:
            End(FSession.KeyPress(static_cast<wchar_t>(wParam)));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            SetCapture(Handle());
            FSession.MouseDown(TCatchButton::cbLeft, at);
            return 0;
        case WM_MBUTTONDOWN:
            FSession.MouseDown(TCatchButton::cbMiddle, at);
            return 0;
        case WM_RBUTTONDOWN:
            return 0;
        case WM_MOUSEMOVE:
            if (captWind) return 0;
            Show(FSession.MouseMove((wParam & MK_LBUTTON) != 0, at));
            return 0;
        case WM_LBUTTONUP: {
            if (GetCapture() == Handle()) ReleaseCapture();
            TCatchEnd end = FSession.MouseUp(TCatchButton::cbLeft, at);
            Show(FSession.Shown());
            End(end);
            return 0;
        }
        case WM_MBUTTONUP:
            End(FSession.MouseUp(TCatchButton::cbMiddle, at));
            return 0;
        case WM_RBUTTONUP:
            End(FSession.MouseUp(TCatchButton::cbRight, at));
            return 0;
        case WM_CLOSE:
            FModalResult = 2;
            return 0;
        default:
            return DefaultHandler(msg, wParam, lParam);
    }
}

// The system's WebBrowser control in a child area of one of our windows,
// hosted by a small COM site of our own: client site, in-place site and frame,
// the host's UI handler, and the sink of the browser's events.

#include <windows.h>
#include <exdisp.h>
#include <exdispid.h>
#include <mshtml.h>
#include <mshtmhst.h>
#include <ocidl.h>
#include <oleidl.h>

#include <atomic>

#include "online/WebView_win.h"
#include "system/Caught.h"
#include "system/ComPtr_win.h"

namespace {

// The text of an event argument that arrives as a BSTR or as a reference to one.
std::wstring VariantText(const VARIANT& v) {
    const VARIANT* value = &v;
    if (value->vt == (VT_BYREF | VT_VARIANT) && value->pvarVal) value = value->pvarVal;
    if (value->vt == VT_BSTR && value->bstrVal) return {value->bstrVal, SysStringLen(value->bstrVal)};
    if (value->vt == (VT_BYREF | VT_BSTR) && value->pbstrVal && *value->pbstrVal)
        return {*value->pbstrVal, SysStringLen(*value->pbstrVal)};
    return {};
}

// The browser control can be made without the HTML engine behind it (Wine without
// its engine does so), and then shows no page: the engine's document class must load.
bool HasHtmlEngine() {
    constexpr CLSID kHtmlDocument = {0x25336920, 0x03F9, 0x11CF, {0x8F, 0xD0, 0x00, 0xAA, 0x00, 0x68, 0x6F, 0x13}};
    TComPtr<IClassFactory> factory;
    return SUCCEEDED(CoGetClassObject(kHtmlDocument, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                      factory.put_void()));
}

void SetCancel(const VARIANT& v, bool cancel) {
    if (v.vt == (VT_BYREF | VT_BOOL) && v.pboolVal) *v.pboolVal = cancel ? VARIANT_TRUE : VARIANT_FALSE;
}

// One COM object that is every interface the control asks its container for.
// The view holds one reference; the control holds others until it is closed,
// so the site forgets the view's events before the view goes away.
class TWebSite final : public IOleClientSite,
                       public IOleInPlaceSite,
                       public IOleInPlaceFrame,
                       public IDocHostUIHandler,
                       public IDispatch {
public:
    TWebSite(HWND parent, IWebViewEvents& events) : FParent(parent), FEvents(&events) {
        GetClientRect(parent, &FBounds);
    }

    void Detach() { FEvents = nullptr; }
    void SetBounds(const RECT& bounds) { FBounds = bounds; }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (riid == IID_IUnknown || riid == IID_IOleClientSite)
            *out = static_cast<IOleClientSite*>(this);
        else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite)
            *out = static_cast<IOleInPlaceSite*>(this);
        else if (riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame)
            *out = static_cast<IOleInPlaceFrame*>(this);
        else if (riid == IID_IDocHostUIHandler)
            *out = static_cast<IDocHostUIHandler*>(this);
        else if (riid == IID_IDispatch || riid == DIID_DWebBrowserEvents2)
            *out = static_cast<IDispatch*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++FRefs; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG refs = --FRefs;
        if (refs == 0) delete this;
        return refs;
    }

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
        if (moniker) *moniker = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetContainer(IOleContainer** container) override {
        if (container) *container = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow (shared by the in-place site and the frame)
    STDMETHODIMP GetWindow(HWND* wnd) override {
        if (!wnd) return E_POINTER;
        *wnd = FParent;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos, LPRECT clip,
                                  LPOLEINPLACEFRAMEINFO info) override {
        if (!frame || !doc || !pos || !clip || !info) return E_POINTER;
        AddRef();
        *frame = this;
        *doc = nullptr;
        *pos = FBounds;
        *clip = FBounds;
        info->fMDIApp = FALSE;
        info->hwndFrame = FParent;
        info->haccel = nullptr;
        info->cAccelEntries = 0;
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

    // IOleInPlaceUIWindow / IOleInPlaceFrame: no menus, tool bars or status bar.
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return S_OK; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // IDocHostUIHandler: a flat page that follows the window's DPI; the rest
    // is the control's own behaviour.
    STDMETHODIMP ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override { return S_FALSE; }
    STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override {
        if (!info || info->cbSize < sizeof(DOCHOSTUIINFO)) return E_INVALIDARG;
        info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_DPI_AWARE;
        info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
        return S_OK;
    }
    STDMETHODIMP ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                        IOleInPlaceUIWindow*) override {
        return S_OK;
    }
    STDMETHODIMP HideUI() override { return S_OK; }
    STDMETHODIMP UpdateUI() override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return S_FALSE; }
    STDMETHODIMP GetOptionKeyPath(LPOLESTR* key, DWORD) override {
        if (key) *key = nullptr;
        return S_FALSE;
    }
    STDMETHODIMP GetDropTarget(IDropTarget*, IDropTarget** target) override {
        if (target) *target = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetExternal(IDispatch** external) override {
        if (external) *external = nullptr;
        return S_FALSE;
    }
    STDMETHODIMP TranslateUrl(DWORD, LPWSTR, LPWSTR* out) override {
        if (out) *out = nullptr;
        return S_FALSE;
    }
    STDMETHODIMP FilterDataObject(IDataObject*, IDataObject** out) override {
        if (out) *out = nullptr;
        return S_FALSE;
    }

    // IDispatch: the browser's events (DWebBrowserEvents2) arrive through Invoke.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
        if (!FEvents || !params) return S_OK;
        // The arguments come in reverse order.
        const VARIANT* args = params->rgvarg;
        const UINT count = params->cArgs;
        try {
            switch (id) {
            case DISPID_BEFORENAVIGATE2:  // pDisp, URL, Flags, Target, PostData, Headers, Cancel
                if (count == 7) SetCancel(args[0], FEvents->BeforeNavigate(VariantText(args[5])));
                break;
            case DISPID_NAVIGATECOMPLETE2:  // pDisp, URL
                if (count == 2) FEvents->NavigateComplete(VariantText(args[0]));
                break;
            case DISPID_NEWWINDOW3:  // ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl
                if (count == 5) SetCancel(args[3], FEvents->NewWindow(VariantText(args[0])));
                break;
            default:
                break;
            }
        } catch (...) {
            // Nothing may leave a COM call; the event is then treated as unhandled.
            ReportCaught("embedded browser event");
        }
        return S_OK;
    }

private:
    ~TWebSite() = default;

    std::atomic<ULONG> FRefs{1};
    HWND FParent;
    IWebViewEvents* FEvents;
    RECT FBounds{};
};

class TWebView final : public IWebView {
public:
    ~TWebView() override {
        if (FBrowser) FBrowser->Stop();
        if (FEventsPoint && FCookie) FEventsPoint->Unadvise(FCookie);
        if (FSite) FSite->Detach();
        if (auto inPlace = FOle.As<IOleInPlaceObject>(IID_IOleInPlaceObject)) inPlace->InPlaceDeactivate();
        if (FOle) {
            FOle->Close(OLECLOSE_NOSAVE);
            FOle->SetClientSite(nullptr);
        }
        FEventsPoint.reset();
        FBrowser.reset();
        FOle.reset();
        FSite.reset();
        if (FOleStarted) OleUninitialize();
    }

    // Null when any step of embedding the control fails.
    static std::unique_ptr<IWebView> Create(HWND parent, IWebViewEvents& events) {
        std::unique_ptr<TWebView> view(new TWebView());
        if (FAILED(OleInitialize(nullptr))) return nullptr;
        view->FOleStarted = true;
        if (!HasHtmlEngine()) return nullptr;
        if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                    view->FOle.put_void())))
            return nullptr;
        view->FSite.reset(new TWebSite(parent, events));
        if (FAILED(view->FOle->SetClientSite(view->FSite.get()))) return nullptr;
        OleSetContainedObject(view->FOle.get(), TRUE);

        RECT bounds{};
        GetClientRect(parent, &bounds);
        if (FAILED(view->FOle->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, view->FSite.get(), 0, parent, &bounds)))
            return nullptr;
        view->FBrowser = view->FOle.As<IWebBrowser2>(IID_IWebBrowser2);
        if (!view->FBrowser) return nullptr;
        // Script errors of a page are the page's business, not a dialog for the user.
        view->FBrowser->put_Silent(VARIANT_TRUE);

        auto container = view->FOle.As<IConnectionPointContainer>(IID_IConnectionPointContainer);
        if (!container || FAILED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, view->FEventsPoint.put())))
            return nullptr;
        if (FAILED(view->FEventsPoint->Advise(static_cast<IDispatch*>(view->FSite.get()), &view->FCookie)))
            return nullptr;
        view->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
        return view;
    }

    bool Navigate(const std::wstring& url) override {
        TBstr address(url);
        TVariant empty;
        VARIANT none = empty.get();
        return SUCCEEDED(FBrowser->Navigate(address.get(), &none, &none, &none, &none));
    }

    void Stop() override { FBrowser->Stop(); }

    bool RunScript(const std::wstring& script) override {
        TComPtr<IDispatch> document;
        if (FAILED(FBrowser->get_Document(document.put())) || !document) return false;
        auto html = document.As<IHTMLDocument2>(IID_IHTMLDocument2);
        if (!html) return false;
        TComPtr<IHTMLWindow2> window;
        if (FAILED(html->get_parentWindow(window.put())) || !window) return false;
        TBstr code(script);
        TBstr language(L"javascript");
        TVariant result;
        return SUCCEEDED(window->execScript(code.get(), language.get(), result.put()));
    }

    void SetBounds(int left, int top, int width, int height) override {
        RECT bounds{left, top, left + (width > 0 ? width : 0), top + (height > 0 ? height : 0)};
        FSite->SetBounds(bounds);
        if (auto inPlace = FOle.As<IOleInPlaceObject>(IID_IOleInPlaceObject)) inPlace->SetObjectRects(&bounds, &bounds);
    }

private:
    TWebView() = default;

    // Released through Release(): the control may keep the site past the view.
    struct TSiteRelease {
        void operator()(TWebSite* site) const { site->Release(); }
    };
    std::unique_ptr<TWebSite, TSiteRelease> FSite;
    TComPtr<IOleObject> FOle;
    TComPtr<IWebBrowser2> FBrowser;
    TComPtr<IConnectionPoint> FEventsPoint;
    DWORD FCookie = 0;
    bool FOleStarted = false;
};

}  // namespace

std::unique_ptr<IWebView> CreateWebView(HWND parent, IWebViewEvents& events) {
    if (!parent || !IsWindow(parent)) return nullptr;
    try {
        return TWebView::Create(parent, events);
    } catch (...) {
        return nullptr;
    }
}

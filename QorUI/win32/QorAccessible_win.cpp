#include "QorUI/win32/QorAccessible_win.h"

#include <oleacc.h>

namespace {

using TCreateStd = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
using TResultFrom = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);

// The accessibility library is loaded when a reader first asks, never at start.
struct TOleAcc {
    TCreateStd CreateStd = nullptr;
    TResultFrom ResultFrom = nullptr;
};

const TOleAcc& OleAcc() {
    static const TOleAcc lib = [] {
        TOleAcc l;
        if (HMODULE dll = LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
            l.CreateStd = reinterpret_cast<TCreateStd>(reinterpret_cast<void*>(GetProcAddress(dll, "CreateStdAccessibleObject")));
            l.ResultFrom = reinterpret_cast<TResultFrom>(reinterpret_cast<void*>(GetProcAddress(dll, "LresultFromObject")));
        }
        return l;
    }();
    return lib;
}

// IAccessible's id, spelled out: the program does not link the accessibility library.
constexpr IID kIAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

BSTR ToBstr(const std::wstring& s) { return SysAllocStringLen(s.data(), static_cast<UINT>(s.size())); }

// The system's object with the kit's facts in front of it.
class TQorAccessible final : public IAccessible {
public:
    TQorAccessible(IAccessible* standard, TQorAccessibleFacts facts) : FStd(standard), FFacts(std::move(facts)) {}
    ~TQorAccessible() { FStd->Release(); }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == kIAccessible) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&FRefs)); }
    ULONG STDMETHODCALLTYPE Release() override {
        LONG left = InterlockedDecrement(&FRefs);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: as the system's object.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { return FStd->GetTypeInfoCount(n); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID lcid, ITypeInfo** info) override {
        return FStd->GetTypeInfo(i, lcid, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT n, LCID lcid, DISPID* ids) override {
        return FStd->GetIDsOfNames(riid, names, n, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* info, UINT* arg) override {
        return FStd->Invoke(id, riid, lcid, flags, params, result, info, arg);
    }

    // IAccessible: the kit's facts for the part itself, the rest as the system answers.
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!IsSelf(child) || !FFacts.Role) return FStd->get_accRole(child, role);
        if (!role) return E_POINTER;
        role->vt = VT_I4;
        role->lVal = FFacts.Role;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (!IsSelf(child) || !FFacts.Value) return FStd->get_accValue(child, value);
        if (!value) return E_POINTER;
        *value = ToBstr(FFacts.Value());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (!IsSelf(child) || FFacts.DefaultAction.empty()) return FStd->get_accDefaultAction(child, action);
        if (!action) return E_POINTER;
        *action = ToBstr(FFacts.DefaultAction);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (!IsSelf(child) || !FFacts.DoDefault) return FStd->accDoDefaultAction(child);
        FFacts.DoDefault();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return FStd->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return FStd->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override { return FStd->get_accChild(child, out); }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override { return FStd->get_accName(child, name); }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return FStd->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override { return FStd->get_accState(child, state); }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return FStd->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return FStd->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
        return FStd->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return FStd->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override { return FStd->get_accSelection(children); }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return FStd->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h, VARIANT child) override {
        return FStd->accLocation(x, y, w, h, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long dir, VARIANT start, VARIANT* end) override {
        return FStd->accNavigate(dir, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override { return FStd->accHitTest(x, y, child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return FStd->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override { return FStd->put_accValue(child, value); }

private:
    LONG FRefs = 1;
    IAccessible* FStd;
    TQorAccessibleFacts FFacts;
};

}  // namespace

LRESULT AnswerAccessibleObject(HWND hwnd, WPARAM wParam, const TQorAccessibleFacts& facts) {
    const TOleAcc& lib = OleAcc();
    if (!lib.CreateStd || !lib.ResultFrom) return 0;
    IAccessible* standard = nullptr;
    if (FAILED(lib.CreateStd(hwnd, OBJID_CLIENT, kIAccessible, reinterpret_cast<void**>(&standard))) || !standard)
        return 0;
    auto* acc = new TQorAccessible(standard, facts);
    LRESULT result = lib.ResultFrom(kIAccessible, wParam, static_cast<IAccessible*>(acc));
    acc->Release();  // the result holds its own reference
    return result;
}

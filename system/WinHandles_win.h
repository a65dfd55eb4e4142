#pragma once
// Owners for Win32 handles: one owner per handle, moved never copied.

#include <windows.h>

#include <utility>

template <typename Traits>
class TUniqueHandle {
public:
    using handle_type = typename Traits::handle_type;
    TUniqueHandle() = default;
    explicit TUniqueHandle(handle_type h) : FHandle(h) {}
    ~TUniqueHandle() { reset(); }
    TUniqueHandle(const TUniqueHandle&) = delete;
    TUniqueHandle& operator=(const TUniqueHandle&) = delete;
    TUniqueHandle(TUniqueHandle&& other) noexcept : FHandle(std::exchange(other.FHandle, Traits::invalid())) {}
    TUniqueHandle& operator=(TUniqueHandle&& other) noexcept {
        if (this != &other) reset(std::exchange(other.FHandle, Traits::invalid()));
        return *this;
    }
    void reset(handle_type h = Traits::invalid()) {
        if (FHandle != Traits::invalid()) Traits::close(FHandle);
        FHandle = h;
    }
    handle_type release() { return std::exchange(FHandle, Traits::invalid()); }
    handle_type get() const { return FHandle; }
    explicit operator bool() const { return FHandle != Traits::invalid(); }

private:
    handle_type FHandle = Traits::invalid();
};

struct THandleTraits {
    using handle_type = HANDLE;
    static HANDLE invalid() { return nullptr; }
    static void close(HANDLE h) { CloseHandle(h); }
};
struct TFindHandleTraits {
    using handle_type = HANDLE;
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { FindClose(h); }
};
struct TKeyTraits {
    using handle_type = HKEY;
    static HKEY invalid() { return nullptr; }
    static void close(HKEY h) { RegCloseKey(h); }
};
struct TGdiTraits {
    using handle_type = HGDIOBJ;
    static HGDIOBJ invalid() { return nullptr; }
    static void close(HGDIOBJ h) { DeleteObject(h); }
};
struct TIconTraits {
    using handle_type = HICON;
    static HICON invalid() { return nullptr; }
    static void close(HICON h) { DestroyIcon(h); }
};
struct TWindowTraits {
    using handle_type = HWND;
    static HWND invalid() { return nullptr; }
    static void close(HWND h) { DestroyWindow(h); }
};

// A function of a system DLL looked up by name; null when this Windows lacks it.
template <typename Fn>
Fn ProcAddress(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

using THandle = TUniqueHandle<THandleTraits>;
using TFindHandle = TUniqueHandle<TFindHandleTraits>;
using TRegKey = TUniqueHandle<TKeyTraits>;
using TGdiObject = TUniqueHandle<TGdiTraits>;
using TIconHandle = TUniqueHandle<TIconTraits>;
using TWindowHandle = TUniqueHandle<TWindowTraits>;

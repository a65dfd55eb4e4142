#pragma once
// Owners for COM interface pointers, BSTR and VARIANT: one owner per value,
// moved never copied, released on every path.

#ifdef _WIN32
#include <windows.h>
#include <oleauto.h>
#include <unknwn.h>

#include <string>
#include <utility>

template <typename T>
class TComPtr {
public:
    TComPtr() = default;
    // Takes over a reference the caller already holds.
    explicit TComPtr(T* p) : FPtr(p) {}
    ~TComPtr() { reset(); }
    TComPtr(const TComPtr&) = delete;
    TComPtr& operator=(const TComPtr&) = delete;
    TComPtr(TComPtr&& other) noexcept : FPtr(std::exchange(other.FPtr, nullptr)) {}
    TComPtr& operator=(TComPtr&& other) noexcept {
        if (this != &other) reset(std::exchange(other.FPtr, nullptr));
        return *this;
    }
    void reset(T* p = nullptr) {
        if (FPtr) FPtr->Release();
        FPtr = p;
    }
    T* get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }
    // For out-arguments: drops the current reference first.
    T** put() {
        reset();
        return &FPtr;
    }
    void** put_void() { return reinterpret_cast<void**>(put()); }
    T* release() { return std::exchange(FPtr, nullptr); }

    // QueryInterface for an interface that carries its IID; empty when not offered.
    template <typename U>
    TComPtr<U> As() const {
        return As<U>(__uuidof(U));
    }
    template <typename U>
    TComPtr<U> As(REFIID iid) const {
        TComPtr<U> out;
        if (FPtr) FPtr->QueryInterface(iid, out.put_void());
        return out;
    }

private:
    T* FPtr = nullptr;
};

class TBstr {
public:
    TBstr() = default;
    explicit TBstr(const std::wstring& text)
        : FValue(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ~TBstr() { SysFreeString(FValue); }
    TBstr(const TBstr&) = delete;
    TBstr& operator=(const TBstr&) = delete;
    TBstr(TBstr&& other) noexcept : FValue(std::exchange(other.FValue, nullptr)) {}
    TBstr& operator=(TBstr&& other) noexcept {
        if (this != &other) {
            SysFreeString(FValue);
            FValue = std::exchange(other.FValue, nullptr);
        }
        return *this;
    }
    BSTR get() const { return FValue; }
    BSTR* put() {
        SysFreeString(FValue);
        FValue = nullptr;
        return &FValue;
    }
    std::wstring str() const { return FValue ? std::wstring(FValue, SysStringLen(FValue)) : std::wstring(); }

private:
    BSTR FValue = nullptr;
};

class TVariant {
public:
    TVariant() { VariantInit(&FValue); }
    explicit TVariant(const std::wstring& text) {
        VariantInit(&FValue);
        FValue.vt = VT_BSTR;
        FValue.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    }
    explicit TVariant(LONG number) {
        VariantInit(&FValue);
        FValue.vt = VT_I4;
        FValue.lVal = number;
    }
    ~TVariant() { VariantClear(&FValue); }
    TVariant(const TVariant&) = delete;
    TVariant& operator=(const TVariant&) = delete;
    TVariant(TVariant&& other) noexcept : FValue(other.FValue) { VariantInit(&other.FValue); }
    TVariant& operator=(TVariant&& other) noexcept {
        if (this != &other) {
            VariantClear(&FValue);
            FValue = other.FValue;
            VariantInit(&other.FValue);
        }
        return *this;
    }
    // Passed by value to methods that take a VARIANT: the owner keeps it.
    const VARIANT& get() const { return FValue; }
    VARIANT* put() {
        VariantClear(&FValue);
        return &FValue;
    }

private:
    VARIANT FValue;
};
#endif

#pragma once
// The user identifier: a GUID text made once per user and product and kept in
// the current user's registry under the maker's key.

#include <string>

inline constexpr wchar_t kUserGuidKeyPrefix[] = L"SOFTWARE\\Talvane\\";
inline constexpr wchar_t kUserGuidValueName[] = L"guid";

// Where the identifier lives; the Win32 side is the registry.
class IUserGuidStore {
public:
    virtual ~IUserGuidStore() = default;
    // The stored text, empty when the key or the value is missing.
    virtual std::wstring Read(const std::wstring& key) = 0;
    // Creates the key when missing; false when it cannot be opened or written.
    virtual bool Write(const std::wstring& key, const std::wstring& guid) = 0;
    // A new GUID as the OS writes it: 38 characters, upper case, in braces.
    virtual std::wstring NewGuidText() = 0;
};

// The identifier of the product with these initials, made and stored on first use.
// A stored text is returned unchanged, whatever its form.
std::wstring GetUserGuid(const std::wstring& initials, IUserGuidStore& store);

// --- Win32 layer (UserGuid_win.cpp) ------------------------------------------------

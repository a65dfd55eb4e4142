#pragma once
// The protection password at rest. It is stored encrypted for the current user
// (DPAPI on Windows) and written as a marked text: the mark, then base64. A
// value without the mark is an older file's plain password and is still read.

#include <string>
#include <string_view>

class IPasswordProtector {
public:
    virtual ~IPasswordProtector() = default;
    virtual bool Protect(const std::string& plain, std::string& blob) = 0;
    virtual bool Unprotect(const std::string& blob, std::string& plain) = 0;
};

inline constexpr std::wstring_view kProtectedPasswordMark = L"dpapi:";

// The longest password the program takes, in characters: its stored form (UTF-8,
// encrypted, base64) stays well within the longest value a settings file gives back.
inline constexpr int kPasswordMaxChars = 256;

// The text to store, or false when the password could not be protected.
bool ProtectPassword(const std::wstring& password, IPasswordProtector& protector, std::wstring& stored);
// The password of a stored text: a marked value is decrypted, an unmarked value
// is taken as it stands. False (and an empty password) when a marked value does
// not decrypt for this user: a file from another account or computer.
bool UnprotectPassword(const std::wstring& stored, IPasswordProtector& protector, std::wstring& password);

std::wstring Base64Encode(const std::string& bytes);
bool Base64Decode(std::wstring_view text, std::string& bytes);

// --- Win32 layer (PasswordStore_win.cpp) -------------------------------------------

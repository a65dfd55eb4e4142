#include <windows.h>
#include <wincrypt.h>

#include <climits>

#include "settings/PasswordStore_win.h"
#include "system/LateBound_win.h"

namespace {

// crypt32, bound on first use: only a stored password needs it.
struct TCryptApi {
    LATE_BOUND(L"crypt32.dll", CryptProtectData);
    LATE_BOUND(L"crypt32.dll", CryptUnprotectData);
};

const TCryptApi& Api() {
    static const TCryptApi api;
    return api;
}

// Ties the blobs to this program: another program of the same user that calls
// CryptUnprotectData without it gets nothing.
constexpr char kEntropy[] = "Dormero.Settings.Psw";

DATA_BLOB Blob(const std::string& bytes) {
    DATA_BLOB b;
    b.cbData = static_cast<DWORD>(bytes.size());
    b.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
    return b;
}

bool Run(bool protect, const std::string& in, std::string& out) {
    if (in.size() > INT_MAX) return false;
    const TCryptApi& api = Api();
    if (!(protect ? api.CryptProtectData != nullptr : api.CryptUnprotectData != nullptr)) return false;
    DATA_BLOB input = Blob(in);
    DATA_BLOB entropy{sizeof(kEntropy) - 1, reinterpret_cast<BYTE*>(const_cast<char*>(kEntropy))};
    DATA_BLOB output{};
    BOOL ok = protect ? api.CryptProtectData(&input, L"Dormero", &entropy, nullptr, nullptr,
                                             CRYPTPROTECT_UI_FORBIDDEN, &output)
                      : api.CryptUnprotectData(&input, nullptr, &entropy, nullptr, nullptr,
                                               CRYPTPROTECT_UI_FORBIDDEN, &output);
    if (!ok) return false;
    out.assign(reinterpret_cast<const char*>(output.pbData), output.cbData);
    SecureZeroMemory(output.pbData, output.cbData);
    LocalFree(output.pbData);
    return true;
}

}  // namespace

bool TDpapiProtector::Protect(const std::string& plain, std::string& blob) { return Run(true, plain, blob); }

bool TDpapiProtector::Unprotect(const std::string& blob, std::string& plain) { return Run(false, blob, plain); }

#include "online/WebAddress.h"

#include "system/TextUtil.h"

bool IsOpenableWebAddress(std::wstring_view address) {
    for (wchar_t c : address) {
        if (c <= L' ' || c == 0x7F || c == L'"') return false;
    }
    size_t prefix;
    if (StartsText(L"https://", address)) prefix = 8;
    else if (StartsText(L"http://", address)) prefix = 7;
    else if (StartsText(L"mailto:", address)) prefix = 7;
    else return false;
    return address.size() > prefix;
}

bool IsWebPageAddress(std::wstring_view address) {
    return IsOpenableWebAddress(address) && !StartsText(L"mailto:", address);
}

#include "settings/UserGuid.h"

std::wstring GetUserGuid(const std::wstring& initials, IUserGuidStore& store) {
    std::wstring key = kUserGuidKeyPrefix + initials;
    std::wstring guid = store.Read(key);
    if (!guid.empty()) return guid;
    guid = store.NewGuidText();
    if (!guid.empty()) store.Write(key, guid);  // when this fails a new identifier is made on every call
    return guid;
}

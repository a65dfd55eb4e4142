#include "online/InstallReport.h"

std::vector<std::wstring> InstallReportFields(const std::wstring& softName, const std::wstring& softVer,
                                              const std::wstring& userGuid, bool isNewUser) {
    return {L"version=" + softVer, L"pid=" + softName, L"guid=" + userGuid,
            isNewUser ? std::wstring(L"first=1") : std::wstring(L"first=0")};
}

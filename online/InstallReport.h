#pragma once
// The installation report: once per program version the install-record service
// is told which product and version run for which user identifier and whether
// this is a new installation. The answer is not read.

#include <string>
#include <vector>

// The form fields in their order: version, pid, guid, first.
std::vector<std::wstring> InstallReportFields(const std::wstring& softName, const std::wstring& softVer,
                                              const std::wstring& userGuid, bool isNewUser);

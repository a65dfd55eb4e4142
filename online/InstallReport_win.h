#pragma once
// The Win32 side of InstallReport.h.

#include "online/HttpText_win.h"
#include "online/InstallReport.h"

// The report's own client settings: a short wait and no charset header.
THttpOptions InstallReportOptions();

// Sends on a worker thread of its own that frees itself; works on copies of
// the four values. `url` is the full address of the install-record service.
class TSetupPostThread {
public:
    TSetupPostThread(std::wstring softName, std::wstring softVer, std::wstring userGuid, bool isNew, std::wstring url);
    // Runs the thread; the object is then owned by it. False when no thread could
    // be made (the object is deleted then too).
    static bool Start(TSetupPostThread* thread);
    // The request itself, on the calling thread; true when the service answered
    // with a status below 400.
    bool Execute();

private:
    std::wstring FSoftName;
    std::wstring FSoftVer;
    std::wstring FUserGuid;
    bool FIsError = false;
    bool fIsNewUser = false;
    std::wstring FUrl;
};

// Sends the report on a worker thread to the configured install-record service
// and returns at once.
void PostInstallRecord(int pid, const std::wstring& version, const std::wstring& guid, bool isNew);

#include <memory>

#include "online/HttpText_win.h"
#include "online/InstallReport_win.h"
#include "online/OnlineSeams_win.h"
#include "online/ServiceAddresses_win.h"
#include "system/OsFacts_win.h"

THttpOptions InstallReportOptions() {
    THttpOptions options;
    options.UserAgent = L"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; Maxthon)";
    options.ConnectTimeoutMs = 10000;
    options.ResponseTimeoutMs = 10000;
    options.Limits = kInstallReportLimits;
    options.AcceptCharsetUtf8 = false;
    options.ContentType = L"application/x-www-form-urlencoded ";
    return options;
}

TSetupPostThread::TSetupPostThread(std::wstring softName, std::wstring softVer, std::wstring userGuid, bool isNew,
                                   std::wstring url)
    : FSoftName(std::move(softName)),
      FSoftVer(std::move(softVer)),
      FUserGuid(std::move(userGuid)),
      fIsNewUser(isNew),
      FUrl(std::move(url)) {}

bool TSetupPostThread::Start(TSetupPostThread* thread) {
    std::shared_ptr<TSetupPostThread> owned(thread);
    return SystemWorkers()->Start([owned] { owned->Execute(); }, TWorkerPriority::wpNormal);
}

bool TSetupPostThread::Execute() {
    std::wstring url = IsWin7OrLater() ? FUrl : DowngradeHttps(FUrl);
    THttpResponse r = HttpExchange(L"POST", url, EncodeFormFields(InstallReportFields(FSoftName, FSoftVer, FUserGuid,
                                                                                      fIsNewUser)),
                                   InstallReportOptions());
    FIsError = !r.Ok || r.Status >= 400;
    return !FIsError;
}

void PostInstallRecord(int pid, const std::wstring& version, const std::wstring& guid, bool isNew) {
    TSetupPostThread::Start(new TSetupPostThread(std::to_wstring(pid), version, guid, isNew,
                                                 InstallRecordServiceUrl(ServiceHosts())));
}

#include "shell/OnlineWiring_win.h"

#include <windows.h>

#include "QorUI/win32/QorHost_win.h"
#include "online/FrmUpdate_win.h"
#include "online/IEEmulation_win.h"
#include "online/NewsButton.h"
#include "online/OnlineSeams_win.h"
#include "online/OnlineServices.h"
#include "online/ServiceAddresses_win.h"
#include "online/UpdateCheck_win.h"
#include "settings/Language.h"
#include "settings/Locale_win.h"
#include "shell/FrmASMain.h"
#include "shell/LateStart.h"
#include "system/FileVersion.h"
#include "system/OsFacts_win.h"

namespace {

class TMainOnline final : public TOnlineWiring, private IOnlineHost {
public:
    TMainOnline(TFrmASMain& form, TQorWinHost& host, std::shared_ptr<TWindowHandOver> handOver)
        : FForm(form),
          FHost(host),
          FHandOver(std::move(handOver)),
          FServices(*this, {SystemOnlineHttp(), FHandOver, SystemUpdateFiles(), SystemWorkers()}, ServiceHosts(),
                    BuildNumber(form.Config.AppInfo)) {
        // The first showing starts the update check and the news fetch, once the
        // window has painted and the queue is quiet.
        TNotifyEvent formShow = FForm.OnShow;
        FForm.OnShow = [this, formShow](TQorComponent* sender) {
            if (FFirstShow) {
                FFirstShow = false;
                FLate.Add([this] {
                    // Both follow the settings, onto which the policies have been put:
                    // a service switched off asks the server nothing.
                    if (FForm.Config.AutoUpdate) FServices.CheckForUpdate(false);
                    if (FForm.Config.GetNews) FServices.FetchNews();
                });
                FLate.Arm();
            }
            if (formShow) formShow(sender);
        };
        FForm.btnNews->OnClick = [this](TQorComponent*) { FServices.btnNewsClick(); };
        FForm.btnNews->OnAfterDraw = [this](TQorComponent*, TQorCanvas& canvas, const TRect& rect) {
            btnNewsAfterDraw(FServices.News(), canvas, rect, FForm.Dpi());
        };
    }

    ~TMainOnline() override {
        // Worker threads that end later find no UI to hand their results to.
        FHandOver->Close();
        FForm.btnNews->OnClick = nullptr;
        FForm.btnNews->OnAfterDraw = nullptr;
    }

private:
    // IOnlineHost
    std::wstring GetLangText(const std::wstring& section, const std::wstring& key,
                             const std::wstring& englishDefault) override {
        return ::GetLangText(section, key, englishDefault);
    }
    int AskYesNo(const std::wstring& caption, const std::wstring& text) override {
        return FForm.wsmsgbx1->MsgDlg(caption, text, TMsgDlgType::mtConfirmation, mbYes | mbNo);
    }
    void ShowInformation(const std::wstring& caption, const std::wstring& text) override {
        FForm.wsmsgbx1->MsgDlg(caption, text, TMsgDlgType::mtInformation, mbOK);
    }
    void OpenAddress(const std::wstring& address, bool ownedByMainWindow) override {
        ShellOpen(ownedByMainWindow ? FHost.WindowOf(FForm) : nullptr, address);
    }
    void ShowNewsletter(const TNewsletterPlan& plan) override {
        TNewsletterEnv env;
        static_cast<TWindowLook&>(env) = FForm.WindowLook();
        env.SetIEEmulation = [] { ::SetIEEmulation(); };
        env.NewWindow = [this](const std::wstring& url) { return FServices.wb1NewWindow3(url); };
        env.OpenOutside = [this](const std::wstring& link) { FServices.OpenNewsPageOutside(link); };
        ::ShowNewsletter(env, plan, SystemWebViewFactory(FHost));
    }
    void RepaintNewsButton() override { FForm.btnNews->Repaint(); }
    uintptr_t MainWindowHandle() override { return reinterpret_cast<uintptr_t>(FHost.WindowOf(FForm)); }
    unsigned MainWindowDpi() override { return FForm.Dpi(); }
    std::wstring DecimalSeparator() override { return std::wstring(1, FLocale.FormatSettings().DecimalSeparator); }
    TDateTime Now() override { return LocalNow(); }
    bool GetNewsSetting() override { return FForm.Config.GetNews; }
    std::wstring MsgIDs() override { return FForm.Config.MsgIDs; }
    void SetMsgIDs(const std::wstring& msgIds) override { FForm.Config.MsgIDs = msgIds; }

    TFrmASMain& FForm;
    TQorWinHost& FHost;
    TUserLocale FLocale;
    std::shared_ptr<TWindowHandOver> FHandOver;
    TOnlineServices FServices;
    TLateStart FLate;
    bool FFirstShow = true;
};

}  // namespace

std::unique_ptr<TOnlineWiring> WireOnlineServices(TFrmASMain& form, TQorWinHost& host) {
    // With both services off by policy nothing here would ever start.
    const TPolicies& policies = form.Config.Policies;
    if (policies.UpdateCheckOff && policies.NewsOff) return nullptr;
    // Without the hand-over no worker could report back: the services stay off.
    std::shared_ptr<TWindowHandOver> handOver = TWindowHandOver::Create();
    if (!handOver) return nullptr;
    return std::make_unique<TMainOnline>(form, host, std::move(handOver));
}

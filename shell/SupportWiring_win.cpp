/*
 * Connects the main form to the support center and the feedback form. The constructor hooks the
 * support button's click and after-draw events and puts a handler after the form's existing close
 * handler; the destructor restores that handler, unhooks the button and closes the shared
 * hand-over. InitSupport builds the support center at most once, from an OS helper, a callback
 * that posts the unread count and upload seams; a click on the button builds it if it does not
 * exist yet. ShowFeedback makes the feedback form on its first call and shows it modally.
 */
#include "shell/SupportWiring_win.h"

#include "online/NewsButton.h"
#include "online/OnlineSeams_win.h"
#include "online/OnlineServices.h"
#include "online/ServiceAddresses_win.h"
#include "system/FileVersion.h"

TSupportWiring::TSupportWiring(TFrmASMain& form, TQorWinHost& host, TWebViewFactory webViews)
    : FForm(form), FHost(host), FWebViews(std::move(webViews)) {
    // One hand-over, made here, is shared by the support upload and the feedback poster.
    FHandOver = TWindowHandOver::Create();
    FForm.btnsupports->OnClick = [this](TQorComponent*) { btnsupportsClick(); };
    FForm.btnsupports->OnAfterDraw = [this](TQorComponent*, TQorCanvas& canvas, const TRect& rect) {
        btnsupportsAfterDraw(canvas, rect);
    };
    // The feedback form comes after the main window's own close handling.
    FPreviousClose = FForm.OnClose;
    FForm.OnClose = [this](TQorComponent* sender) {
        if (FPreviousClose) FPreviousClose(sender);
        // Feedback is shown only on a first run and only when policy does not turn it off.
        if (FForm.Config.FirstRun && !FForm.Config.Policies.FeedbackOff) ShowFeedback();
    };
}

TSupportWiring::~TSupportWiring() {
    FForm.OnClose = FPreviousClose;
    FForm.btnsupports->OnClick = nullptr;
    FForm.btnsupports->OnAfterDraw = nullptr;
    if (FHandOver) FHandOver->Close();
}

void TSupportWiring::InitSupport() {
    // Off by policy: no poll, and the button is gone (ShowManagedSettings).
    if (FForm.Config.Policies.SupportOff || FSupport) return;
    // FOs is declared before FSupport, so the support center, which gets only its pointer, is
    // destroyed first.
    FOs = std::make_unique<TWinSupportOs>(FHost, FWebViews, FShownAtStart);
    TSupportSeams seams;
    seams.SupportGetText = SupportGetText;
    HWND main = FHost.WindowOf(FForm);
    // PostMessageW returns at once, carrying the count in wParam, so the callback never waits for
    // the window's thread.
    seams.PostCount = [main](size_t count) { PostMessageW(main, kSupportCountMsg, count, 0); };
    seams.Threads = SystemWorkers();
    seams.Os = FOs.get();
    seams.Upload = {std::make_shared<TWinUploadHttp>(), FHandOver, SystemWorkers()};
    // The poll is the support center's own service (on by default): the news switch does not stop it.
    static_cast<TWindowLook&>(seams) = FForm.WindowLook();
    FSupport = TFrmOrvaSupport::InitOrvaSupport(FForm.Config.SetupGUID, kSupportProductId, FForm.Config.Setupver,
                                                false, SupportServiceUrl(ServiceHosts()), std::move(seams));
}

void TSupportWiring::btnsupportsClick() {
    // A click before the late start has made it.
    InitSupport();
    if (!FSupport) return;
    FSupport->ShowForm();
    FForm.btnsupports->Repaint();
}

void TSupportWiring::btnsupportsAfterDraw(TQorCanvas& canvas, const TRect& rect) {
    // The dot is drawn only while the support center exists and reports unread messages.
    if (FSupport && FSupport->GetMessageCount() > 0) DrawUnreadDot(canvas, rect, FForm.Dpi());
}

void TSupportWiring::ShowFeedback() {
    if (!FFeedback) {
        TFeedbackEnv env;
        static_cast<TWindowLook&>(env) = FForm.WindowLook();
        env.ShowMessage = [this](TMsgDlgType type, const std::wstring& text) {
            // Messages belong to the feedback window while it is visible, otherwise to the main
            // window.
            HWND owner = FFeedback ? FHost.WindowOf(*FFeedback) : nullptr;
            if (owner && !IsWindowVisible(owner)) owner = FHost.WindowOf(FForm);
            ShowStandardMessage(owner, type, text);
        };
        env.Url = FeedbackServiceUrl(ServiceHosts());
        env.Seams = {std::make_shared<TWinFeedbackPoster>(), FHandOver, SystemWorkers()};
        FFeedback = std::make_unique<TFrmFeedback>(std::move(env));
        FFeedback->pname = L"Dormero";
        FFeedback->pid = kFeedbackProductId;
        FFeedback->uid = FForm.Config.SetupGUID;
        FFeedback->ver = FormatFileVersion(FForm.Config.AppInfo);
    }
    FFeedback->ShowModal();
}

#include "online/OnlineServices.h"

#include "online/WebAddress.h"

namespace {

int ScaleFor(int designPixels, unsigned dpi) {
    return static_cast<int>((static_cast<int64_t>(designPixels) * dpi + 48) / 96);
}

}  // namespace

TNewsletterPlan PlanNewsletter(const std::wstring& title, const std::wstring& newsUrl, int formWidth, int formHeight,
                               int32_t captionColor) {
    TNewsletterPlan plan;
    plan.Caption = title;
    plan.Link = newsUrl;
    if (formWidth != 0 && formHeight != 0) {
        plan.ClientWidth = formWidth;
        plan.ClientHeight = formHeight;
    }
    if (captionColor > 0) plan.CaptionColor = captionColor;
    return plan;
}

TDotSquare NewsDotSquare(int buttonWidth, unsigned dpi) {
    TDotSquare dot;
    dot.Size = ScaleFor(8, dpi);
    dot.Top = ScaleFor(4, dpi);
    dot.Left = buttonWidth - ScaleFor(1, dpi) - dot.Size;
    return dot;
}

TOnlineServices::TOnlineServices(IOnlineHost& host, TOnlineSeams seams, TServiceHosts addresses,
                                 int32_t runningBuild)
    : FHost(host), FSeams(std::move(seams)), FAddresses(std::move(addresses)), FRunningBuild(runningBuild) {}

TOnlineServices::~TOnlineServices() = default;

void TOnlineServices::CheckForUpdate(bool explicitCheck) {
    if (fCheckNewThread) return;
    fShowHint = explicitCheck;
    auto* check =
        TCheckUpdate::Create(FRunningBuild, UpdateServiceUrl(FAddresses),
                             {FSeams.Http, FSeams.Ui, FSeams.Files, FSeams.Threads});
    std::weak_ptr<int> alive = FAlive;
    check->OnFinish = [this, alive](TCheckUpdate* sender, const std::wstring& infoFile,
                                    const std::vector<std::wstring>& verInfo, const std::wstring& downLink,
                                    int32_t build, const std::wstring& blogUrl, bool forceUpdate,
                                    const TFeatureInfo* featureInfo) {
        if (alive.expired()) return;
        OnUpdateFound(sender, infoFile, verInfo, downLink, build, blogUrl, forceUpdate, featureInfo);
    };
    fCheckNewThread = check;
    if (!check->Start()) fCheckNewThread = nullptr;
}

void TOnlineServices::OnUpdateFound(TCheckUpdate* /*sender*/, const std::wstring& /*infoFile*/,
                                    const std::vector<std::wstring>& /*verInfo*/, const std::wstring& downLink,
                                    int32_t build, const std::wstring& /*blogUrl*/, bool /*forceUpdate*/,
                                    const TFeatureInfo* /*featureInfo*/) {
    if (!fShowHint && FHost.GetNewsSetting()) FetchNews();
    if (FRunningBuild < build) {
        int answer = FHost.AskYesNo(FHost.GetLangText(lk::Confirm), FHost.GetLangText(lk::NewVer));
        if (answer == mrYes && IsOpenableWebAddress(downLink)) FHost.OpenAddress(downLink, true);
    } else if (fShowHint) {
        FHost.ShowInformation(FHost.GetLangText(lk::Information), FHost.GetLangText(lk::NoNewVer));
    }
    fShowHint = false;
    fCheckNewThread = nullptr;
}

void TOnlineServices::FetchNews() {
    std::weak_ptr<int> alive = FAlive;
    TGetNews::Create(FHost.MainWindowHandle(), NewsServiceUrl(FAddresses, kNewsProductId), FHost.MsgIDs(), false,
                     {FSeams.Http, FSeams.Ui, FSeams.Threads}, [this, alive](TGetNews* sender) {
                         if (!alive.expired()) NewsThreadDone(sender);
                     });
}

void TOnlineServices::NewsThreadDone(TGetNews* sender) {
    FNews = sender->GetFirstNews(FHost.GetLangText(lk::LangCode), FHost.Now());
    FHost.RepaintNewsButton();
}

void TOnlineServices::btnNewsClick() {
    if (FNews.id == -1) {
        FHost.ShowInformation(FHost.GetLangText(lk::Information), FHost.GetLangText(lk::NoNews));
        return;
    }
    const TNewsInfo shown = FNews;
    const std::wstring address = NewsPageAddress(shown.url, FHost.MainWindowDpi(), FHost.DecimalSeparator());
    FHost.ShowNewsletter(PlanNewsletter(shown.title, address, shown.width, shown.height, shown.color));
    FHost.SetMsgIDs(AppendSeenMsgID(FHost.MsgIDs(), shown.id));
    FNews = TNewsInfo{};
    FHost.RepaintNewsButton();
}

bool TOnlineServices::wb1NewWindow3(const std::wstring& url) {
    if (IsOpenableWebAddress(url)) FHost.OpenAddress(url, false);
    return true;
}

void TOnlineServices::OpenNewsPageOutside(const std::wstring& link) {
    if (IsOpenableWebAddress(link)) FHost.OpenAddress(link, true);
}

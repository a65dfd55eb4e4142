#include "online/FrmUpdate.h"

Tfrmupdate::Tfrmupdate(const TNewsletterEnv& env) : TQorStdForm(L"frmupdate"), FEnv(env) {
    if (FEnv.ColorManager) FColors = *FEnv.ColorManager;
    SkinManager = FEnv.SkinManager;
    ColorManager = &FColors;
    CaptionHintManager = FEnv.CaptionHintManager;
    FormBtns = fbClose;
    TopMost = true;
    Position = TQorPosition::MainFormCenter;
    CaptionSet.Height = kCaptionHeight96;
    CaptionSet.Font.Color = clWhite;
    FColors.Font.Caption.Normal = clWhite;
    FColors.Font.Caption.Active = clWhite;
    ApplyPlan(PlanNewsletter(L"", L"", 0, 0, 0));

    OnShow = [this](TQorComponent*) { FormShow(); };
    OnClose = [this](TQorComponent*) { FormClose(); };
    OnDpiChanged = [this](TQorComponent*) { LayoutView(); };
}

// The page goes before the window it lives in.
Tfrmupdate::~Tfrmupdate() { FView.reset(); }

void Tfrmupdate::ApplyPlan(const TNewsletterPlan& plan) {
    Title = plan.Caption;
    SetCaption(plan.Caption);
    ClientWidth = plan.ClientWidth;
    ClientHeight = plan.ClientHeight;
    FColors.Caption.Normal = static_cast<TColor>(plan.CaptionColor);
    FColors.Caption.Active = static_cast<TColor>(plan.CaptionColor);
    Link = plan.Link;
    LayoutView();
}

void Tfrmupdate::AttachView(std::unique_ptr<IWebView> view) {
    FView = std::move(view);
    LayoutView();
}

void Tfrmupdate::LayoutView() {
    if (FView) FView->SetBounds(0, 0, GetValueByDPI(ClientWidth), GetValueByDPI(ClientHeight));
}

void Tfrmupdate::FormShow() {
    if (FEnv.SetIEEmulation) FEnv.SetIEEmulation();
    LoadNews();
}

void Tfrmupdate::LoadNews() {
    Font.Name = FEnv.LangFont.Name.empty() ? L"Tahoma" : FEnv.LangFont.Name;
    Font.Charset = FEnv.LangFont.Charset;
    Font.Size = FEnv.LangFont.Name.empty() || FEnv.LangFont.Size <= 0 ? 8 : FEnv.LangFont.Size;
    CaptionSet.Font.Name = Font.Name;
    CaptionSet.Font.Charset = Font.Charset;
    CaptionSet.Font.Size = Font.Size;
    if (FEnv.SetIEEmulation) FEnv.SetIEEmulation();
    if (FView) FView->Navigate(Link);
}

void Tfrmupdate::FormClose() {
    if (FView) FView->Stop();
}

bool Tfrmupdate::wb1NewWindow3(const std::wstring& url) {
    if (FEnv.NewWindow) return FEnv.NewWindow(url);
    return true;
}

bool Tfrmupdate::BeforeNavigate(const std::wstring& /*url*/) { return false; }

void Tfrmupdate::NavigateComplete(const std::wstring& /*url*/) {}

bool ShowNewsletter(const TNewsletterEnv& env, const TNewsletterPlan& plan, const TWebViewFactory& makeView) {
    Tfrmupdate frmupdate(env);
    frmupdate.ApplyPlan(plan);
    std::unique_ptr<IWebView> view = makeView ? makeView(frmupdate) : nullptr;
    if (!view) {
        if (env.OpenOutside) env.OpenOutside(frmupdate.Link);
        return false;
    }
    frmupdate.AttachView(std::move(view));
    frmupdate.ShowModal();
    return true;
}

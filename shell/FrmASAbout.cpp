/*
 * Builds the about window in code: the constructor lays out the logo, the labels and a bordered
 * panel for the contributors, fills captions from AboutWindowTexts and the given links, and wires
 * each link label to the OpenWebPage or OpenAddress callback. Each time the window shows, FormShow
 * localizes the fonts and captions from the environment's language and then writes the version.
 * ShowAboutWindow creates the form on the stack and runs it modally.
 */
#include "shell/FrmASAbout.h"

#include "settings/LangKeys.h"

namespace {
constexpr TColor kLinkColor = RGBHex(0x1A66A2);
constexpr TColor kVersionColor = RGBHex(0x359930);

// Styles a label as a link: underlined, in `color`, with a hand cursor, and with
// AcceptColorManager cleared as for lblverinfo.
void MakeLink(TQorLabel& label, TColor color) {
    TFont f = label.Font();
    f.Style |= fsUnderline;
    f.Color = color;
    label.SetFont(f);
    label.AcceptColorManager = false;
    label.Cursor = TQorCursor::HandPoint;
}
}  // namespace

TFrmASAbout::TFrmASAbout(const TReminderEnv& env, TAboutLinks links, const TFixedFileInfo& version)
    : TQorDDForm(L"FrmASAbout"), x(version), FEnv(env), FLinks(std::move(links)) {
    PrepareGuardForm(*this, FEnv);
    FormBtns = fbClose;
    ClientWidth = 493;
    ClientHeight = 346;
    CaptionSet.Height = 32;
    SetCaption(kAboutWindowCaption);

    imgAbout.SetBounds(24, 28, 128, 128);
    imgAbout.SetSkinSet({.Graph = skAboutLogo});
    lbl1.SetBounds(176, 24, 300, 36);
    lblver.SetBounds(176, 72, 120, 22);
    lblverinfo.SetBounds(300, 72, 180, 22);
    lblemail.SetBounds(176, 100, 120, 22);
    lblsupport.SetBounds(300, 100, 180, 22);
    lblhome.SetBounds(176, 128, 120, 22);
    lblweb.SetBounds(300, 128, 180, 22);
    // The links take the whole row under the logo: the German names need it.
    lblPolicy.SetBounds(24, 160, 150, 22);
    lblUninstall.SetBounds(178, 160, 190, 22);
    lblEula.SetBounds(372, 160, 97, 22);
    lblthank.SetBounds(24, 196, 445, 22);
    // The contributors' list inside a one-pixel border.
    TQorPanel& thanksBorder = Add<TQorPanel>(L"pnlThanks");
    thanksBorder.SetBounds(24, 222, 445, 72);
    // Reparented into the panel, lbl counts its bounds from the panel's corner: 8 + 429 + 8 = 445
    // wide and 6 + 60 + 6 = 72 high.
    lbl.SetParent(&thanksBorder);
    // Clear of the border at every scale.
    lbl.SetBounds(8, 6, 429, 60);
    lblcopyright.SetBounds(24, 306, 445, 22);

    // A text whose control is not a label of this form, or whose caption is empty, leaves the
    // caption as it stands.
    for (const TLangControlText& t : AboutWindowTexts()) {
        if (auto* label = Find<TQorLabel>(t.Name); label && *t.Caption) label->SetCaption(t.Caption);
    }
    TFont bold = lbl1.Font();
    bold.Style |= fsBold;
    lbl1.SetFont(bold);
    lblverinfo.SetFontColor(kVersionColor);
    lblverinfo.AcceptColorManager = false;
    lblsupport.SetCaption(FLinks.SupportEmail);
    lblweb.SetCaption(FLinks.WebSiteName);
    for (TQorLabel* link : {&lblsupport, &lblweb, &lblPolicy, &lblUninstall, &lblEula}) MakeLink(*link, kLinkColor);
    lbl.SetWordBreak(true);
    TFont italic = lbl.Font();
    italic.Style |= fsItalic;
    lbl.SetFont(italic);

    // Each link gets its own handler for its path; the paths are string literals, so capturing the
    // pointer holds. Nothing happens while OpenWebPage is empty.
    auto page = [this](const wchar_t* path) {
        return [this, path](TQorComponent*) {
            if (FLinks.OpenWebPage) FLinks.OpenWebPage(path);
        };
    };
    // No blank after the colon: a mail program takes " name@host" for no address.
    lblsupport.OnClick = [this](TQorComponent*) {
        if (FLinks.OpenAddress && !FLinks.SupportEmail.empty()) FLinks.OpenAddress(L"mailto:" + FLinks.SupportEmail);
    };
    lblweb.OnClick = page(L"/");
    lblPolicy.OnClick = page(L"/privacy.html");
    lblUninstall.OnClick = page(L"/how-to-uninstall-talvane-product.html");
    lblEula.OnClick = page(L"/eula.html");

    thanksBorder.OnColorSelect = [this](TQorComponent*, TColor& c) {
        if (ColorManager) c = ColorManager->Border.Disable;
    };
    OnShow = [this](TQorComponent*) { FormShow(); };
}

void TFrmASAbout::FormShow() {
    // Localize first: it rewrites every label's caption, lblverinfo's too, so the version written
    // after it is what stays.
    Localize();
    lblverinfo.SetCaption(FormatFileVersion(x));
}

void TFrmASAbout::Localize() {
    const TFont& lf = FEnv.LangFont;
    Font.Name = lf.Name;
    Font.Charset = lf.Charset;
    Font.Size = lf.Size;
    SetCaption(FEnv.Text(L"Translation", std::wstring(kAboutWindowName) + L".caption", Caption()));
    CaptionSet.Font.Name = lf.Name;
    CaptionSet.Font.Charset = lf.Charset;
    for (const auto& component : Components()) {
        auto* label = dynamic_cast<TQorLabel*>(component.get());
        if (!label) continue;
        label->SetFontFace(lf.Name, lf.Charset, lf.Size);
        // The current caption is the fallback, so a label with no translation keeps what the
        // constructor gave it.
        label->SetCaption(
            FEnv.Text(L"Translation", LangCaptionKey(kAboutWindowName, label->Name()), label->Caption()));
    }
    // The product name stands out; the kit scales points for the screen.
    TFont big = lbl1.Font();
    // Set after the loop, which gives every label the language font size, lbl1 included.
    big.Size = 18;
    lbl1.SetFont(big);
    if (ColorManager) {
        lbl.SetColor(ColorManager->Form.Main);
        lbl.AcceptColorManager = false;
        lbl.SetFontColor(ColorManager->Font.Common.Normal);
        lblcopyright.SetFontColor(ColorManager->Font.Common.Normal);
    }
    RePaintForm();
}

void ShowAboutWindow(const TReminderEnv& env, const TAboutLinks& links, const TFixedFileInfo& version) {
    TFrmASAbout about(env, links, version);
    about.ShowModal();
}

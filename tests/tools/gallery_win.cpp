// The kit gallery (not shipped): every control kind on one form, in the light
// or the dark theme, so that the look can be checked on screenshots.
//
//   dormero_gallery.exe [light|dark] [--scale 2] [--msgbox] [--menu] [--feedback] [--support]
//
// --scale tells the window its screen has that many times 96 DPI (the same path
// WM_DPICHANGED takes); --msgbox opens a Yes/No box, --menu the frame's menu,
// --feedback the feedback form, --support the support center (its page drawn
// by a stand-in, as there is no HTML engine under Wine).

#include <windows.h>

#include <string>

#include "QorUI/QorForms.h"
#include "QorUI/win32/QorHost_win.h"
#include "support/SupportOs_win.h"

namespace {

void WriteDarkTheme(TQorColorManager& c) {
    const TColor base = RGBHex(0x1F2330), hover = RGBHex(0x303C4F);
    c.Form = {base, base, base, base, base};
    c.Border.Active = RGBHex(0x42577F);
    c.Border.Disable = RGBHex(0x414550);
    c.Border.Normal = RGBHex(0x3D4663);
    c.Btn.Normal = base;
    c.Btn.Over = c.Btn.Down = hover;
    c.Item.Disable = RGBHex(0xC8C8C8);
    c.Item.Down = c.Item.Focus = c.Item.Select = hover;
    c.Item.Normal = base;
    c.Item.Over = hover;
    c.Check = {RGBHex(0x272C3C), hover, hover, clNone, clNone, clNone, clNone, clNone, clNone};
    c.MenuBar.Down = c.MenuBar.Over = c.MenuBar.Select = hover;
    c.Caption.Active = c.Caption.Normal = RGBHex(0x242E3D);
    for (TQorStateColors* f : {&c.Font.Btn, &c.Font.Common, &c.Font.Item}) {
        f->Disable = RGBHex(0xC8C8C8);
        f->Normal = f->Down = f->Over = f->Focus = f->Select = clWhite;
    }
    c.Font.Menu.Normal = RGBHex(0xD9D9D9);
    c.Font.Caption.Active = c.Font.Caption.Normal = RGBHex(0xD9D9D9);
    c.Select.Edit = RGBHex(0x1EA1ED);
    c.Select.ListBox = RGBHex(0x272C3C);
    c.Line.Input = clWhite;
    c.Line.MenuSplit = RGBHex(0x3D4663);
}

class TFrmGallery : public TQorDDForm {
public:
    TFrmGallery(bool dark, TQorColorManager& colors, TQorSkinManager& skins, TQorCaptionHintManager& hints)
        : TQorDDForm(L"FrmGallery"), FDark(dark) {
        ColorManager = &colors;
        SkinManager = &skins;
        CaptionHintManager = &hints;
        IsMainWindow = true;
        SetCaption(dark ? L"Kit gallery - dark" : L"Kit gallery - light");
        CaptionSet.Logo = skCaptionLogo;
        FormBtns = fbClose | fbMenu | fbMin;
        BtnPopupMenu = &pmsys;
        ClientWidth = 600;
        ClientHeight = 420;
        Position = TQorPosition::Designed;
        Left = 20;
        Top = 20;
        Build();
    }

    TQorPopupMenu& pmsys = Add<TQorPopupMenu>(L"pmsys");
    TQorPanel& OrvaPanel1 = Add<TQorPanel>(L"OrvaPanel1");
    TQorCheckBox& RbShutdown = Add<TQorCheckBox>(L"RbShutdown", &OrvaPanel1);
    TQorCheckBox& Rbreboot = Add<TQorCheckBox>(L"Rbreboot", &OrvaPanel1);
    TQorCheckBox& rbHibernation = Add<TQorCheckBox>(L"rbHibernation", &OrvaPanel1);
    TQorImage& img1 = Add<TQorImage>(L"img1", &OrvaPanel1);
    TQorCheckBox& ckremind = Add<TQorCheckBox>(L"ckremind");
    TQorCheckBox& ckPsw = Add<TQorCheckBox>(L"ckPsw");
    TQorEdit& edtTime = Add<TQorEdit>(L"edtTime");
    TQorLabel& QorLabel1 = Add<TQorLabel>(L"QorLabel1");
    TQorEdit& edtPsw = Add<TQorEdit>(L"edtPsw");
    TQorUpDown& edtfrmh = Add<TQorUpDown>(L"edtfrmh");
    TQorUpDown& edtfrmm = Add<TQorUpDown>(L"edtfrmm");
    TQorDateTimePicker& pkspecialdata = Add<TQorDateTimePicker>(L"pkspecialdata");
    TQorDateTimePicker& pkdaily = Add<TQorDateTimePicker>(L"pkdaily");
    TQorComboBox& cbbtime1 = Add<TQorComboBox>(L"cbbtime1");
    TQorComboBox& cbbweekly = Add<TQorComboBox>(L"cbbweekly");
    TQorButton& btnstart = Add<TQorButton>(L"btnstart");
    TQorMenuButton& btnlater = Add<TQorMenuButton>(L"btnlater");
    TQorButton& btnknow = Add<TQorButton>(L"btnknow");
    TQorPanel& QorPanel1 = Add<TQorPanel>(L"QorPanel1");
    TQorAdvLabel& lblinfo = Add<TQorAdvLabel>(L"lblinfo", &QorPanel1);
    TQorImage& OrvaImage1 = Add<TQorImage>(L"OrvaImage1", &QorPanel1);
    TQorImage& img2 = Add<TQorImage>(L"img2");
    TQorLabel& lblwrap = Add<TQorLabel>(L"lblwrap");
    TQorRater& rater = Add<TQorRater>(L"rater");
    TQorMsgBox& wsmsgbx1 = Add<TQorMsgBox>(L"wsmsgbx1");

private:
    void Radio(TQorCheckBox& c, const wchar_t* caption, int top) {
        c.RadioItem = true;
        c.GroupIndex = -1;
        c.SetCaption(caption);
        c.SetBounds(10, top, 150, 22);
    }

    void Build() {
        for (const wchar_t* caption : {L"Help Online", L"Home Page", L"-", L"Checks for new version", L"dark mode"}) {
            TQorMenuItem& item = pmsys.AddItem();
            item.Caption = caption;
        }
        pmsys.Get(0)->ShortCut = L"F1";
        pmsys.Get(3)->AutoCheck = true;
        pmsys.Get(3)->SetChecked(true);

        OrvaPanel1.SetBounds(10, 10, 180, 100);
        Radio(RbShutdown, L"Shut down", 8);
        Radio(Rbreboot, L"Restart", 38);
        Radio(rbHibernation, L"Hibernate", 68);
        RbShutdown.SetChecked(true);
        img1.SetSkinSet({.Graph = skInfoButton});
        img1.SetBounds(120, 73, 12, 12);
        img1.Cursor = TQorCursor::HandPoint;

        ckremind.SetCaption(L"Remind me before");
        ckremind.SetChecked(true);
        ckremind.SetBounds(200, 18, 150, 22);
        edtTime.OnlyNumber = true;
        edtTime.SetText(L"5");
        edtTime.SetBounds(355, 18, 40, 22);
        QorLabel1.SetCaption(L"Minute(s)");
        QorLabel1.SetBounds(400, 21, 80, 18);
        ckPsw.SetCaption(L"Password protection");
        ckPsw.SetBounds(200, 48, 150, 22);
        ckPsw.SetEnabled(false);
        edtPsw.TxtHint = L"Enter Password";
        edtPsw.SetPassWordChar(L'*');
        edtPsw.ExtraSet.ShowExtra = true;
        edtPsw.SetSkinSet({.Box = FDark ? skDarkBox : -1, .ExtraBtn = skEyeClosed});
        edtPsw.OnTxtHintColorSelect = [this](TQorComponent*, TColor& c) { c = FDark ? RGBHex(0xAAAAAA) : RGBHex(0xB0B2B6); };
        edtPsw.SetBounds(355, 48, 140, 22);

        edtfrmh.Min = 0;
        edtfrmh.Max = 24;
        edtfrmh.MaxLength = 2;
        edtfrmh.SetPosition(2);
        edtfrmh.SetBounds(200, 82, 50, 22);
        edtfrmm.Min = 0;
        edtfrmm.Max = 59;
        edtfrmm.MaxLength = 2;
        edtfrmm.SetPosition(30);
        edtfrmm.SetBounds(260, 82, 50, 22);

        pkspecialdata.Kind = TQorDateTimeKind::Date;
        pkspecialdata.SetDateTime(EncodeDate(2026, 12, 24));
        pkspecialdata.SetBounds(10, 122, 120, 24);
        pkdaily.Kind = TQorDateTimeKind::Time;
        pkdaily.SetTimeFmt12(true);
        pkdaily.SetDateTime(EncodeTime(22, 0, 0));
        pkdaily.SetBounds(140, 122, 120, 24);
        cbbtime1.Items().Add(L"AM");
        cbbtime1.Items().Add(L"PM");
        cbbtime1.SetItemIndex(1);
        cbbtime1.SetBounds(270, 122, 60, 24);
        cbbweekly.Setting.ShowCheckBox = true;
        for (const wchar_t* day : {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"}) cbbweekly.Items().Add(day);
        cbbweekly.GetItem(0)->SetChecked(true);
        cbbweekly.GetItem(3)->SetChecked(true);
        cbbweekly.SetText(L"Sun;Wed");
        cbbweekly.SetBounds(340, 122, 150, 24);
        for (TQorControl* c : std::initializer_list<TQorControl*>{&edtTime, &edtfrmh, &edtfrmm, &cbbtime1, &cbbweekly})
            c->SetColor(ColorManager->Form.Main);

        btnstart.SetCaption(L"Start");
        btnstart.SetSkinSet({.Graph = skTime});
        btnstart.SetBounds(10, 165, 140, 36);
        btnstart.OnColorSelect = [](TQorComponent* s, TColor& c) {
            auto* b = static_cast<TQorButton*>(s);
            c = b->Down() ? RGBHex(0x4BAE48) : b->MouseIn() ? RGBHex(0x4FBC4C) : RGBHex(0x359930);
        };
        btnstart.OnBorderSelect = [](TQorComponent*, TColor& c) { c = clNone; };
        btnstart.OnFontSelect = [](TQorComponent*, TFont& f) {
            f.Color = clWhite;
            f.Style = fsBold;
        };
        btnlater.SetCaption(L"Delay alert");
        btnlater.SetBounds(160, 165, 130, 30);
        btnlater.OnSplitLineColorSelect = [](TQorComponent*, TColor& c) { c = clNone; };
        btnknow.SetCaption(L"I know");
        btnknow.SetBounds(300, 165, 100, 30);
        btnknow.SetEnabled(true);

        QorPanel1.SetBounds(0, 330, 600, 90);
        QorPanel1.OnColorSelect = [this](TQorComponent*, TColor& c) { c = ColorManager->Caption.Normal; };
        TQorTxtStyle& plain = lblinfo.Styles.Add();
        plain.Font.Color = RGBHex(0xD9E6F2);
        plain.Font.Size = 10;
        TQorTxtStyle& strong = lblinfo.Styles.Add();
        strong.Font.Color = RGBHex(0xFFD45C);
        strong.Font.Size = 10;
        strong.Font.Style = fsBold;
        lblinfo.AddText(L"The computer will ", L"", 0, -1, false, false);
        lblinfo.AddText(L"shut down", L"", 1, -1, false, false);
        lblinfo.AddText(L" at ", L"", 0, -1, false, false);
        lblinfo.AddText(L"22:00 every Sunday and Wednesday", L"", 1, -1, false, false);
        lblinfo.AddText(L".", L"", 0, -1, false, false);
        lblinfo.SetBounds(20, 14, 400, 60);
        OrvaImage1.SetSkinSet({.Graph = skOrvaLogo});
        OrvaImage1.SetBounds(440, 30, 140, 30);

        img2.SetSkinSet({.Graph = skFormLogo});
        img2.SetBounds(420, 170, 64, 64);
        lblwrap.SetWordBreak(true);
        lblwrap.SetCaption(L"A label with word wrap keeps its lines inside its width, as the reminder text does.");
        lblwrap.SetBounds(10, 215, 280, 40);
        rater.SetRate(TQorRate::FsrThreeHalf);
        rater.SetBounds(10, 265, 130, 26);

        OnAfterFormPaint = [this](TQorComponent*, TQorCanvas& bmp) {
            double y = bmp.Height() - GetValueByDPI(100);
            bmp.Line(GetValueByDPI(20), y, bmp.Width() - GetValueByDPI(20), y,
                     FDark ? RGBHex(0x3D4663) : RGBHex(0xD9D9D9), 0.5 * GetValueByDPI(1) + 0.5);
        };
        wsmsgbx1.OnFormColorSelect = [this](TQorComponent*, TColor& c) { c = ColorManager->Form.Main; };
        wsmsgbx1.OnBtnColorSelect = [this](TQorComponent*, const TQorBtnInfo& info, TColor& c) {
            c = info.MouseIn ? ColorManager->Btn.Over : ColorManager->Btn.Normal;
        };
        wsmsgbx1.OnFontSelect = [this](TQorComponent*, TFont& f) { f.Color = ColorManager->Font.Common.Normal; };
        wsmsgbx1.OnBtnFontSelect = [this](TQorComponent*, const TQorBtnInfo&, TFont& f) { f.Color = ColorManager->Font.Btn.Normal; };
    }

    bool FDark;
};

// Stands in for the embedded browser: a child window that names the page it shows.
class TPageStandIn : public IWebView {
public:
    explicit TPageStandIn(HWND parent)
        : FWnd(CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, 0, 0, 10, 10,
                               parent, nullptr, GetModuleHandleW(nullptr), nullptr)) {}
    ~TPageStandIn() override { DestroyWindow(FWnd); }
    bool Navigate(const std::wstring& url) override {
        SetWindowTextW(FWnd, (L"The support site: " + url).c_str());
        return true;
    }
    void Stop() override {}
    bool RunScript(const std::wstring&) override { return true; }
    void SetBounds(int left, int top, int width, int height) override {
        MoveWindow(FWnd, left, top, width, height, TRUE);
    }

private:
    HWND FWnd;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    bool dark = false, msgbox = false, menu = false, feedback = false, supportCenter = false;
    int scale = 1;
    for (int i = 1; i < __argc; ++i) {
        std::wstring a = __wargv[i];
        if (a == L"dark") dark = true;
        if (a == L"--msgbox") msgbox = true;
        if (a == L"--menu") menu = true;
        if (a == L"--feedback") feedback = true;
        if (a == L"--support") supportCenter = true;
        if (a == L"--scale" && i + 1 < __argc) scale = _wtoi(__wargv[++i]);
    }
    TQorWinHost host;
    TQorColorManager colors;
    if (dark) WriteDarkTheme(colors);
    TQorSkinManager skins;
    LoadDefaultSkins(skins);
    TQorCaptionHintManager hints;
    TFrmGallery form(dark, colors, skins, hints);
    QorApplication().MainForm = &form;
    HWND hwnd = host.Realise(form, L"TFrmKitGallery");
    if (scale > 1) {
        UINT dpi = 96u * static_cast<UINT>(scale);
        RECT r;
        GetWindowRect(hwnd, &r);
        RECT suggested{r.left, r.top, r.left + (r.right - r.left) * scale, r.top + (r.bottom - r.top) * scale};
        SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    }
    form.Show();
    TFeedbackEnv feedbackEnv;
    feedbackEnv.SkinManager = &skins;
    feedbackEnv.CaptionHintManager = &hints;
    feedbackEnv.ShowMessage = [](TMsgDlgType type, const std::wstring& text) { ShowStandardMessage(nullptr, type, text); };
    TFrmFeedback feedbackForm(feedbackEnv);
    feedbackForm.pname = L"Dormero";
    TWinSupportOs supportOs(
        host, [](HWND parent, IWebViewEvents&) { return std::make_unique<TPageStandIn>(parent); }, true);
    std::unique_ptr<TFrmOrvaSupport> support;
    if (supportCenter) {
        TSupportSeams seams;
        seams.Os = &supportOs;
        seams.SkinManager = &skins;
        seams.ColorManager = &colors;
        seams.CaptionHintManager = &hints;
        support = TFrmOrvaSupport::InitOrvaSupport(L"{G}", 12, L"2.0.7.108", false,
                                                   L"https://online.dormero.app/talvane_feedback/index.php", seams);
    }
    TQorTimer later(L"later");
    later.SetInterval(800);
    later.OnTimer = [&](TQorComponent*) {
        later.SetEnabled(false);
        if (menu) form.ClickMenuButton(form.Left + 400, form.Top + 40);
        if (support) support->ShowForm();
        if (feedback) feedbackForm.ShowModal();
        if (msgbox)
            form.wsmsgbx1.MsgDlg(L"Confirm", L"Are your Sure Cancel Current Task?", TMsgDlgType::mtConfirmation, mbYes | mbNo);
    };
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (host.PreTranslateMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

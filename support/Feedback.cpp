#include "support/Feedback.h"

#include "system/Format.h"
#include "system/TextUtil.h"

// The meaning of ".*@.*(\.+)" written out: a text of any length must not cost
// the recursive matcher its stack.
bool IsValidEmail(const std::wstring& text) {
    auto isLineEnd = [](wchar_t c) { return c == L'\n' || c == L'\r' || c == 0x2028 || c == 0x2029; };
    bool afterAt = false;
    for (wchar_t c : text) {
        if (isLineEnd(c)) afterAt = false;
        else if (c == L'@') afterAt = true;
        else if (c == L'.' && afterAt) return true;
    }
    return false;
}

int FeedbackRate(TQorRate rate) {
    int halves = 0;
    switch (rate) {
        case TQorRate::fsrNone:
        case TQorRate::fsrEmpty: return 5;
        default: halves = static_cast<int>(rate) - static_cast<int>(TQorRate::fsrNone); break;
    }
    return (halves + 1) / 2;
}

std::vector<std::wstring> FeedbackFields(const TFeedbackValues& v) {
    return {L"pid=" + std::to_wstring(v.pid), L"uid=" + v.uid,          L"rate=" + std::to_wstring(v.rate),
            L"version=" + v.ver,                L"good=" + Trim(v.good), L"bad=" + Trim(v.bad),
            L"want=" + Trim(v.want)};
}

// ---- The sender ---------------------------------------------------------------------

TFeedbackThread* TFeedbackThread::Create(const std::wstring& url, const std::vector<std::wstring>& postData,
                                         TSeams seams) {
    auto* thread = new TFeedbackThread();
    thread->fUrl = url;
    thread->fPostData = postData;
    thread->FSeams = std::move(seams);
    return thread;
}

bool TFeedbackThread::Start() {
    FBusy = true;
    if (!StartWorker(FSeams.Threads, [this] { Execute(); }, TWorkerPriority::wpNormal)) {
        delete this;
        return false;
    }
    return true;
}

void TFeedbackThread::Execute() {
    if (OnBegin) FSeams.Ui->Synchronize([this] { OnBegin(this); });
    FAnswered = FSeams.Poster && FSeams.Poster->Post(fUrl, fPostData);
    FBusy = false;
    if (OnFinish) FSeams.Ui->Synchronize([this] { OnFinish(this); });
    delete this;
}

// ---- The window ---------------------------------------------------------------------

TFrmFeedback::TFrmFeedback(TFeedbackEnv env) : TQorDDForm(L"FrmFeedback"), FEnv(std::move(env)) {
    SkinManager = FEnv.SkinManager;
    ColorManager = &FLightColors;
    CaptionHintManager = FEnv.CaptionHintManager;
    FormBtns = fbClose;
    ClientWidth = 359;
    ClientHeight = 530;
    Position = TQorPosition::MainFormCenter;
    CaptionSet.Logo = skCaptionLogo;

    pnlwhite.SetBounds(0, 0, 359, 530);
    pnlwhite.AcceptColorManager = false;
    pnlwhite.SetColor(clWhite);
    lblfeedback.SetBounds(28, 25, 287, 25);
    lblfeedback.SetCaption(L"How do you rate %s?");
    fr1.SetBounds(28, 56, 120, 20);
    fr1.HalfStar = false;
    fr1.CanEdit = true;
    fr1.SetRate(TQorRate::fsrEmpty);
    fr1.SetColor(kFeedbackStarColor);
    struct TRow {
        TQorLabel& label;
        TQorEdit& edit;
        int top;
        const wchar_t* caption;
    } rows[] = {{lblemail, edtemail, 82, L"Email:"},
                {lblgood, edt1, 162, L"Which feature do you like best?"},
                {lblbad, edt2, 242, L"Which feature do you dislike the most?"},
                {lblwant, edt3, 322, L"What new feature do you want most?"}};
    for (TRow& row : rows) {
        row.label.SetBounds(28, row.top, 287, 25);
        row.label.SetCaption(row.caption);
        row.edit.SetBounds(28, row.top + 31, 287, 30);
        row.edit.MaxLength = 0;
    }
    for (TQorLabel* label : {&lblfeedback, &lblemail, &lblgood, &lblbad, &lblwant}) {
        label->AcceptColorManager = false;
        label->SetFontColor(RGBHex(0x383838));
    }
    btncancel.SetBounds(28, 424, 130, 30);
    btncancel.SetCaption(L"Not interested");
    btnsubmit.SetBounds(185, 424, 130, 30);
    btnsubmit.SetCaption(L"Submit");

    btncancel.OnClick = [this](TQorComponent*) { btncancelClick(); };
    btnsubmit.OnClick = [this](TQorComponent*) { btnsubmitClick(); };
    btncancel.OnFontSelect = [this](TQorComponent*, TFont& f) { btncancelFontSelect(f); };
    btnsubmit.OnFontSelect = [this](TQorComponent*, TFont& f) { btnsubmitFontSelect(f); };
    btnsubmit.OnColorSelect = [this](TQorComponent* s, TColor& c) {
        btnsubmitColorSelect(*static_cast<TQorButton*>(s), c);
    };
    btncancel.OnBorderSelect = [this](TQorComponent* s, TColor& c) {
        btnsubmitColorSelect(*static_cast<TQorButton*>(s), c);
    };
    btnsubmit.OnBorderSelect = [this](TQorComponent*, TColor& c) { btnsubmitBorderSelect(c); };
    OnShow = [this](TQorComponent*) { FormShow(); };
}

std::wstring TFrmFeedback::Text(const std::wstring& key, const std::wstring& def) const {
    return Text(TLangKey{L"feedback", key.c_str(), def.c_str()});
}

std::wstring TFrmFeedback::Text(const TLangKey& k) const { return LangText(FEnv.Lang, k); }

void TFrmFeedback::FormShow() {
    SetCaption(pname);
    localize();
    if (auto filled = FormatText(lblfeedback.Caption(), {pname})) lblfeedback.SetCaption(*filled);
}

void TFrmFeedback::localize() {
    const TFont& lf = FEnv.LangFont;
    Font.Name = lf.Name;
    Font.Charset = lf.Charset;
    Font.Size = lf.Size;
    for (const auto& component : Components()) {
        auto* control = dynamic_cast<TQorControl*>(component.get());
        const bool button = dynamic_cast<TQorButton*>(control) != nullptr;
        if (!control || (!button && !dynamic_cast<TQorLabel*>(control))) continue;
        control->SetFontFace(Font.Name, Font.Charset, Font.Size);
        const std::wstring key = Name() + L"." + control->Name() + (button ? L".Caption" : L".caption");
        control->SetCaption(Text(key, control->Caption()));
    }
}

void TFrmFeedback::btnsubmitClick() {
    const std::wstring email = Trim(edtemail.Text());
    if (!email.empty() && !IsValidEmail(email)) {
        if (FEnv.ShowMessage) FEnv.ShowMessage(TMsgDlgType::mtError, Text(lk::InvalidEmail));
        return;
    }
    if (Trim(edt1.Text()).empty() && Trim(edt2.Text()).empty() && Trim(edt3.Text()).empty()) {
        if (FEnv.ShowMessage) FEnv.ShowMessage(TMsgDlgType::mtError, Text(lk::emptyinput));
        return;
    }
    TFeedbackValues values;
    values.pid = pid;
    values.uid = uid;
    values.rate = FeedbackRate(fr1.Rate());
    values.ver = ver;
    values.good = edt1.Text();
    values.bad = edt2.Text();
    values.want = edt3.Text();
    TFeedbackThread* thread = TFeedbackThread::Create(FEnv.Url, FeedbackFields(values), FEnv.Seams);
    std::weak_ptr<int> alive = FAlive;
    thread->OnFinish = [this, alive](TFeedbackThread* sender) {
        if (!alive.expired()) ShowThanks(sender->Answered());
    };
    Hide();
    if (!thread->Start()) ShowThanks(false);
}

void TFrmFeedback::ShowThanks(bool answered) {
    if (FEnv.ShowMessage) {
        if (answered)
            FEnv.ShowMessage(TMsgDlgType::mtInformation, Text(lk::thanks));
        else
            FEnv.ShowMessage(TMsgDlgType::mtWarning, Text(lk::notsent));
    }
    if (!answered) {
        // The form comes back with what was typed: sent again, or left.
        Show();
        return;
    }
    Close();
    // The sender's call arrives as a sent message, which does not wake the modal loop by itself.
    Post(0);
}

void TFrmFeedback::btncancelClick() { Close(); }

void TFrmFeedback::btncancelFontSelect(TFont& font) { font.Color = kFeedbackBlue; }

void TFrmFeedback::btnsubmitFontSelect(TFont& font) { font.Color = clWhite; }

void TFrmFeedback::btnsubmitColorSelect(const TQorButton& sender, TColor& color) {
    if (!sender.IsEnabled()) return;
    if (sender.MouseIn() && !sender.Down()) color = kFeedbackBlueOver;
    else color = kFeedbackBlue;
}

void TFrmFeedback::btnsubmitBorderSelect(TColor& color) { color = kKitNoColor; }

#include "QorUI/QorControls.h"

#include <algorithm>
#include <cmath>

#include "QorUI/QorForms.h"

// ---- TQorControl ----

TQorControl::~TQorControl() {
    for (TQorControl* child : FChildren) child->FParent = nullptr;
    if (FParent) std::erase(FParent->FChildren, this);
}

void TQorControl::SetParent(TQorControl* parent) {
    if (parent == FParent) return;
    if (FParent) std::erase(FParent->FChildren, this);
    FParent = parent;
    if (FParent) FParent->FChildren.push_back(this);
}

TQorForm* TQorControl::Form() const { return OwnerForm(); }

bool TQorControl::StoreCaption(const std::wstring& value) {
    if (value == FCaption) return false;
    FCaption = value;
    Changed(TQorChange::Text);
    return true;
}

void TQorControl::SetCaption(const std::wstring& value) { StoreCaption(value); }

void TQorControl::SetHint(const std::wstring& value) {
    if (value == FHint) return;
    FHint = value;
    Changed(TQorChange::Look);
}

void TQorControl::SetVisible(bool value) {
    if (value == FVisible) return;
    FVisible = value;
    Changed(TQorChange::Visible);
}

bool TQorControl::IsShowing() const {
    for (const TQorControl* c = this; c; c = c->FParent)
        if (!c->FVisible) return false;
    return true;
}

void TQorControl::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    Changed(TQorChange::Enabled);
    // Children draw greyed with their container.
    std::vector<TQorControl*> pending(FChildren.begin(), FChildren.end());
    while (!pending.empty()) {
        TQorControl* c = pending.back();
        pending.pop_back();
        c->Changed(TQorChange::Enabled);
        pending.insert(pending.end(), c->FChildren.begin(), c->FChildren.end());
    }
}

bool TQorControl::IsEnabled() const {
    for (const TQorControl* c = this; c; c = c->FParent)
        if (!c->FEnabled) return false;
    return true;
}

void TQorControl::SetFont(const TFont& value) {
    if (value == FFont) return;
    FFont = value;
    Changed(TQorChange::Look);
}

void TQorControl::SetFontFace(const std::wstring& name, int charset, int size) {
    TFont f = FFont;
    f.Name = name;
    f.Charset = charset;
    f.Size = size;
    SetFont(f);
}

void TQorControl::SetFontColor(TColor color) {
    TFont f = FFont;
    f.Color = color;
    SetFont(f);
}

void TQorControl::SetColor(TColor value) {
    if (value == FColor) return;
    FColor = value;
    Changed(TQorChange::Look);
}

void TQorControl::SetBounds(int left, int top, int width, int height) {
    TRect r{left, top, left + width, top + height};
    if (r == FBounds) return;
    FBounds = r;
    Changed(TQorChange::Bounds);
}

void TQorControl::SetSkinSet(const TQorSkinSet& value) {
    FSkinSet = value;
    Changed(TQorChange::Look);
}

TQorColorManager* TQorControl::ColorManager() const { return Form() ? Form()->ColorManager : nullptr; }
TQorSkinManager* TQorControl::SkinManager() const { return Form() ? Form()->SkinManager : nullptr; }

bool TQorControl::Focused() const { return Form() && Form()->ActiveControl() == this; }

void TQorControl::SetFocus() {
    if (Form()) Form()->SetActiveControl(this);
}

// ---- TQorPanel ----

TColor TQorPanel::PaintColor() {
    TColor c = Color();
    if (OnColorSelect) OnColorSelect(this, c);
    return c;
}

// ---- TQorButton ----

void TQorButton::MouseEnter() {
    if (FState.MouseIn) return;
    FState.MouseIn = true;
    Changed(TQorChange::Look);
}

void TQorButton::MouseLeave() {
    if (!FState.MouseIn) return;
    FState.MouseIn = false;
    Changed(TQorChange::Look);
}

void TQorButton::MouseDown() {
    if (!IsEnabled()) return;
    FState.Down = true;
    Changed(TQorChange::Look);
}

void TQorButton::MouseUp(bool overButton) {
    if (!FState.Down) return;
    FState.Down = false;
    Changed(TQorChange::Look);
    if (overButton) Click();
}

void TQorButton::Click() {
    if (!IsEnabled()) return;
    if (ModalResult != 0 && Form()) Form()->SetModalResult(ModalResult);
    RaiseClick();
}

TFont TQorButton::PaintFont(const TFont& base) {
    TFont f = base;
    if (OnFontSelect) OnFontSelect(this, f);
    return f;
}

TColor TQorButton::PaintColor(TColor fallback) {
    if (OnColorSelect) OnColorSelect(this, fallback);
    return fallback;
}

TColor TQorButton::PaintBorder(TColor fallback) {
    if (OnBorderSelect) OnBorderSelect(this, fallback);
    return fallback;
}

// ---- TQorMenuButton ----

void TQorMenuButton::ClickLeftPart() {
    if (!IsEnabled()) return;
    if (OnLeftBtnClick)
        OnLeftBtnClick(this);
    else
        RaiseClick();
}

void TQorMenuButton::ClickRightPart() {
    if (!IsEnabled()) return;
    if (OnRightBtnClick)
        OnRightBtnClick(this);
    else
        RaiseClick();
}

TColor TQorMenuButton::SplitLineColor(TColor fallback) {
    if (OnSplitLineColorSelect) OnSplitLineColorSelect(this, fallback);
    return fallback;
}

// ---- TQorCheckBox ----

void TQorCheckBox::SetChecked(bool value) {
    if (value == FChecked) return;
    FChecked = value;
    if (value && RadioItem && Parent()) {
        for (TQorControl* c : Parent()->Controls()) {
            auto* sibling = dynamic_cast<TQorCheckBox*>(c);
            if (!sibling || sibling == this || !sibling->RadioItem || sibling->GroupIndex != GroupIndex) continue;
            if (!sibling->FChecked) continue;
            sibling->FChecked = false;  // silently: no OnChange for the sibling
            sibling->Changed(TQorChange::Value);
        }
    }
    Changed(TQorChange::Value);
    if (OnChange) OnChange(this);
}

void TQorCheckBox::MouseDown() {
    if (!IsEnabled()) return;
    bool doChange = true;
    if (OnRadioChange) OnRadioChange(this, doChange);
    if (!doChange) return;
    FPressed = true;
    if (!(RadioItem && FChecked)) SetChecked(!FChecked);
}

void TQorCheckBox::MouseUp(bool overBox) {
    if (!FPressed) return;
    FPressed = false;
    if (overBox && IsEnabled()) RaiseClick();
}

void TQorCheckBox::Click() {
    MouseDown();
    MouseUp(true);
}

// ---- TQorComboBox ----

void TQorCboxItem::SetCaption(const std::wstring& value) {
    if (value == FCaption) return;
    FCaption = value;
    FBox.ItemsChanged();
}

void TQorCboxItem::SetChecked(bool value) {
    if (value == FChecked) return;
    bool allow = true;
    if (FBox.OnItemAllowCheck) FBox.OnItemAllowCheck(&FBox, *this, allow);
    if (!allow) return;
    FChecked = value;
    FBox.ItemsChanged();
}

int TQorCboxItem::Index() const {
    const auto& items = FBox.Items().FItems;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == this) return static_cast<int>(i);
    return -1;
}

TQorCboxItem& TQorCboxItems::Add(const std::wstring& text) {
    FItems.push_back(std::make_unique<TQorCboxItem>(FBox, text));
    FBox.ItemsChanged();
    return *FItems.back();
}

TQorCboxItem* TQorCboxItems::GetItem(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return FItems[static_cast<size_t>(index)].get();
}

void TQorCboxItems::Assign(const TQorCboxItems& source) {
    if (&source == this) return;
    FItems.clear();
    for (const auto& item : source.FItems) {
        auto copy = std::make_unique<TQorCboxItem>(FBox, item->Caption());
        copy->FChecked = item->Checked();
        copy->Tag = item->Tag;
        FItems.push_back(std::move(copy));
    }
    FBox.FItemIndex = -1;
    FBox.ItemsChanged();
}

void TQorCboxItems::Clear() {
    FItems.clear();
    FBox.FItemIndex = -1;
    FBox.ItemsChanged();
}

int TQorComboBox::GetCheckCount() const {
    int n = 0;
    for (int i = 0; i < GetCount(); ++i) n += GetItem(i)->Checked() ? 1 : 0;
    return n;
}

void TQorComboBox::Clear() { FItems.Clear(); }

void TQorComboBox::SetItemIndex(int index) {
    if (index < -1 || index >= GetCount()) index = -1;
    bool indexChanged = index != FItemIndex;
    FItemIndex = index;
    bool textChanged = StoreCaption(index >= 0 ? GetItem(index)->Caption() : std::wstring());
    if (indexChanged) Changed(TQorChange::Value);
    if ((indexChanged || textChanged) && OnChange) OnChange(this);
}

void TQorComboBox::SetCaption(const std::wstring& value) {
    if (!StoreCaption(value)) return;
    if (OnChange) OnChange(this);
}

void TQorComboBox::DropDown() {
    if (!IsEnabled() || FDropped) return;
    FDropped = true;
    Changed(TQorChange::Dropped);
}

void TQorComboBox::CloseUp() {
    if (!FDropped) return;
    FDropped = false;
    Changed(TQorChange::Dropped);
}

void TQorComboBox::ClickItemCheck(int index) {
    TQorCboxItem* item = GetItem(index);
    if (!item || !IsEnabled()) return;
    bool before = item->Checked();
    item->SetChecked(!before);
    if (item->Checked() == before) return;  // refused: no check event
    if (OnItemCheck) OnItemCheck(this, *item);
}

void TQorComboBox::ClickItemText(int index) {
    TQorCboxItem* item = GetItem(index);
    if (!item || !IsEnabled()) return;
    if (FItemIndex != index) {
        FItemIndex = index;
        Changed(TQorChange::Value);
    }
    SetCaption(item->Caption());
    if (OnItemClick) OnItemClick(this, *item);
    if (AutoCloseUp) CloseUp();
}

// ---- TQorDateTimePicker ----

namespace {
long long WholeMSecs(TDateTime v) { return std::llround(v * MSecsPerDay); }

std::wstring Pad(int n, int width) {
    std::wstring s = std::to_wstring(n < 0 ? -n : n);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), L'0');
    return n < 0 ? L"-" + s : s;
}
}  // namespace

void TQorDateTimePicker::Store(TDateTime value, bool raiseChange) {
    if (WholeMSecs(value) == WholeMSecs(FDateTime)) return;
    FDateTime = value;
    Changed(TQorChange::Value);
    if (raiseChange && OnChange) OnChange(this);
}

void TQorDateTimePicker::SetDateTime(TDateTime value) { Store(value, true); }

void TQorDateTimePicker::SetTimeFmt12(bool value) {
    if (value == FTimeFmt12) return;
    FTimeFmt12 = value;
    Changed(TQorChange::Look);
}

bool TQorDateTimePicker::IsAM() const { return DecodeTime(FDateTime).Hour < 12; }

void TQorDateTimePicker::ChangeAM() {
    if (!FTimeFmt12) return;
    Store(Date() + Time() + (IsAM() ? 0.5 : -0.5), false);
}

std::wstring TQorDateTimePicker::DisplayText() const {
    if (Kind == TQorDateTimeKind::Date) {
        TDateParts d = DecodeDate(FDateTime);
        std::wstring y = Pad(d.Year, 4), m = Pad(d.Month, 2), day = Pad(d.Day, 2);
        const std::wstring& s = DateSeparator;
        switch (DateOrder) {
            case TQorDateOrder::MDY: return m + s + day + s + y;
            case TQorDateOrder::DMY: return day + s + m + s + y;
            case TQorDateOrder::YMD: break;
        }
        return y + s + m + s + day;
    }
    TTimeParts t = DecodeTime(FDateTime);
    if (!FTimeFmt12) return Pad(t.Hour, 2) + L":" + Pad(t.Minute, 2) + L":" + Pad(t.Second, 2);
    int h12 = t.Hour % 12 == 0 ? 12 : t.Hour % 12;
    std::wstring text = Pad(h12, 2) + L":" + Pad(t.Minute, 2) + L":" + Pad(t.Second, 2);
    if (AmPmBeside) return text;
    return text + L" " + (t.Hour < 12 ? AMDesignator : PMDesignator);
}

std::wstring TQorDateTimePicker::Format() const {
    if (Kind == TQorDateTimeKind::Time) {
        if (!FTimeFmt12) return L"HH':'mm':'ss";
        return AmPmBeside ? L"hh':'mm':'ss" : L"hh':'mm':'ss tt";
    }
    const std::wstring s = L"'" + DateSeparator + L"'";
    switch (DateOrder) {
        case TQorDateOrder::MDY: return L"MM" + s + L"dd" + s + L"yyyy";
        case TQorDateOrder::DMY: return L"dd" + s + L"MM" + s + L"yyyy";
        case TQorDateOrder::YMD: break;
    }
    return L"yyyy" + s + L"MM" + s + L"dd";
}

void TQorDateTimePicker::StepField(int delta) {
    if (!IsEnabled() || delta == 0) return;
    TDateParts d = DecodeDate(FDateTime);
    TTimeParts t = DecodeTime(FDateTime);
    auto wrap = [](int v, int lo, int count) { return lo + ((v - lo) % count + count) % count; };
    switch (SelectedField) {
        case TQorDateField::Year: d.Year = std::clamp(d.Year + delta, 1, 9999); break;
        case TQorDateField::Month: d.Month = wrap(d.Month + delta, 1, 12); break;
        case TQorDateField::Day: d.Day = wrap(d.Day + delta, 1, DaysInAMonth(d.Year, d.Month)); break;
        case TQorDateField::Hour: t.Hour = wrap(t.Hour + delta, 0, 24); break;
        case TQorDateField::Minute: t.Minute = wrap(t.Minute + delta, 0, 60); break;
        case TQorDateField::Second: t.Second = wrap(t.Second + delta, 0, 60); break;
        case TQorDateField::AMPM: t.Hour = (t.Hour + 12) % 24; break;
    }
    d.Day = std::min(d.Day, DaysInAMonth(d.Year, d.Month));
    UserSetDateTime(EncodeDate(d.Year, d.Month, d.Day) + EncodeTime(t.Hour, t.Minute, t.Second, t.MSec), true);
}

void TQorDateTimePicker::UserSetDateTime(TDateTime value, bool bySpin) {
    if (!IsEnabled()) return;
    bool wasAM = IsAM();
    Store(value, true);
    if (bySpin && FTimeFmt12 && IsAM() != wasAM && onAMPMChange) onAMPMChange(this);
}

TQorCalendar* TQorDateTimePicker::DropDownCalendar() {
    if (Kind != TQorDateTimeKind::Date || !IsEnabled()) return nullptr;
    FCalendar = std::make_unique<TQorCalendar>();
    FCalendar->Font = Font();
    // The theme's colours first, so that a dark window opens a dark calendar.
    if (const TQorColorManager* cm = AcceptColorManager ? ColorManager() : nullptr) {
        TQorCalendar& c = *FCalendar;
        c.BackColor = cm->Form.Drop;
        c.DayNameColor = c.YearMonthColor = cm->Font.Common.Normal;
        c.WeekDayColor = cm->Font.Common.Disable;
        c.SelectColor = cm->Item.Select;
        c.HoverColor = cm->Item.Over;
        c.SelectFontColor = c.HoverFontColor = cm->Font.Item.Select;
    }
    TQorCalendar* calendar = FCalendar.get();
    if (OnInitCalndar) OnInitCalndar(this, calendar);
    if (calendar && calendar != FCalendar.get()) *FCalendar = *calendar;
    Changed(TQorChange::Dropped);
    return FCalendar.get();
}

// ---- TQorUpDown ----

void TQorUpDown::SetPosition(int n) {
    SetCaption(std::to_wstring(std::clamp(n, Min, std::max(Min, Max))));
}

int TQorUpDown::Position() const {
    const std::wstring& s = Text();
    if (s.empty() || s.size() > 9) return 0;
    size_t i = s[0] == L'-' ? 1 : 0;
    if (i == s.size()) return 0;
    int v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < L'0' || s[i] > L'9') return 0;
        v = v * 10 + (s[i] - L'0');
    }
    return s[0] == L'-' ? -v : v;
}

void TQorUpDown::SetCaption(const std::wstring& value) {
    if (!StoreCaption(value)) return;
    if (OnChange) OnChange(this);
}

bool TQorUpDown::UserEditText(const std::wstring& value) {
    if (!IsEnabled()) return false;
    if (MaxLength > 0 && static_cast<int>(value.size()) > MaxLength) return false;
    for (wchar_t c : value)
        if (c < L'0' || c > L'9') return false;
    SetCaption(value);
    return true;
}

void TQorUpDown::DoEnter() {
    if (OnGetFocus) OnGetFocus(this);
}

void TQorUpDown::DoExit() {
    if (OnLostFocus) OnLostFocus(this);
}

// ---- TQorEdit ----

void TQorEdit::SetCaption(const std::wstring& value) {
    if (!StoreCaption(value)) return;
    if (OnChange) OnChange(this);
}

void TQorEdit::SetPassWordChar(wchar_t value) {
    if (value == FPassWordChar) return;
    FPassWordChar = value;
    Changed(TQorChange::Look);
}

std::wstring TQorEdit::DisplayText() const {
    if (FPassWordChar == 0) return Text();
    return std::wstring(Text().size(), FPassWordChar);
}

bool TQorEdit::CanAccept(const std::wstring& newText) const {
    if (!IsEnabled()) return false;
    if (MaxLength > 0 && static_cast<int>(newText.size()) > MaxLength) return false;
    if (OnlyNumber)
        for (wchar_t c : newText)
            if (c < L'0' || c > L'9') return false;
    return true;
}

bool TQorEdit::UserTypeChar(wchar_t c) { return UserReplaceText(Text() + c); }

bool TQorEdit::UserReplaceText(const std::wstring& newText) {
    if (!CanAccept(newText)) return false;
    SetCaption(newText);
    return true;
}

void TQorEdit::ClickExtraButton() {
    if (!IsEnabled() || !ExtraSet.ShowExtra) return;
    if (OnBtnExtraClick) OnBtnExtraClick(this);
}

TFont TQorEdit::PaintFont(const TFont& base) {
    TFont f = base;
    if (OnFontSelect) OnFontSelect(this, f);
    return f;
}

TColor TQorEdit::TxtHintColor(TColor fallback) {
    if (OnTxtHintColorSelect) OnTxtHintColorSelect(this, fallback);
    return fallback;
}

// ---- Labels ----

void TQorLabel::SetWordBreak(bool value) {
    if (value == FWordBreak) return;
    FWordBreak = value;
    Changed(TQorChange::Look);
}

TQorTxtStyle& TQorTxtStyles::Add() {
    FItems.push_back(std::make_unique<TQorTxtStyle>());
    return *FItems.back();
}

TQorTxtStyle* TQorTxtStyles::GetItem(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    return FItems[static_cast<size_t>(index)].get();
}

void TQorAdvLabel::Clear() {
    FRuns.clear();
    StoreCaption(L"");
}

void TQorAdvLabel::SetRuns(std::vector<TQorTextRun> runs) {
    std::wstring text;
    for (const auto& run : runs) text += run.Text;
    FRuns = std::move(runs);
    if (!StoreCaption(text)) Changed(TQorChange::Text);
}

void TQorAdvLabel::AddText(const std::wstring& text, const std::wstring& hint, int styleIndex, int imgIndex,
                           bool newLine, bool isRTL) {
    FRuns.push_back({text, hint, styleIndex, imgIndex, newLine, isRTL});
    if (!StoreCaption(Caption() + text)) Changed(TQorChange::Text);
}

// ---- TQorRater ----

void TQorRater::SetRate(TQorRate value) {
    if (value == FRate) return;
    FRate = value;
    Changed(TQorChange::Value);
}

void TQorRater::PressStar(int n, bool leftHalf) {
    if (!CanEdit || !IsEnabled()) return;
    n = std::clamp(n, 1, 5);
    int halves = n * 2 - (HalfStar && leftHalf ? 1 : 0);
    SetRate(static_cast<TQorRate>(halves));
    if (OnRateChange) OnRateChange(this);
}

int TQorRater::HalfStars() const { return FRate == TQorRate::fsrEmpty ? 0 : static_cast<int>(FRate); }

// ---- TQorTimer ----

TQorTimer::TQorTimer(std::wstring name) : TQorComponent(std::move(name)) { Restart(); }

TQorTimer::~TQorTimer() {
    if (FRunning && QorApplication().Host) QorApplication().Host->StopTimer(*this);
}

void TQorTimer::SetInterval(unsigned ms) {
    if (ms == FInterval) return;
    FInterval = ms;
    Restart();
}

void TQorTimer::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    Restart();
}

// Stopping and starting again begins a whole new interval, as the window timers do.
void TQorTimer::Restart() {
    IQorTimerService* service = QorApplication().Host;
    if (FRunning && service) service->StopTimer(*this);
    FRunning = false;
    if (FEnabled && FInterval > 0 && service) {
        service->StartTimer(*this);
        FRunning = true;
    }
}

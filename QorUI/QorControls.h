#pragma once
// The control models of the kit. Each control holds its properties and raises
// its events itself, synchronously, inside the call that caused them; a window
// peer (Windows only) draws it and calls the same user-action methods as tests.
//
// Sizes: Left/Top/Width/Height are design pixels at 96 DPI and font sizes are
// points at 96 DPI; the peer scales both for the window's screen.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QorUI/QorTypes.h"
#include "system/DateTime.h"

class TQorComponent;
class TQorControl;
class TQorForm;
class TQorColorManager;
class TQorSkinManager;

// What changed in a model, so that a peer redraws or re-reads only that.
enum class TQorChange { Look, Text, Bounds, Visible, Enabled, Items, Value, Focus, Dropped };

// The window side of a component, attached while its form is realised.
class IQorPeer {
public:
    virtual ~IQorPeer() = default;
    virtual void ModelChanged(TQorChange change) = 0;
};

using TNotifyEvent = std::function<void(TQorComponent* Sender)>;
using TColorSelectEvent = std::function<void(TQorComponent* Sender, TColor& AColor)>;
using TFontSelectEvent = std::function<void(TQorComponent* Sender, TFont& AFont)>;
using TAfterDrawEvent = std::function<void(TQorComponent* Sender, TQorCanvas& DstBmp, const TRect& ARect)>;

class TQorComponent {
public:
    explicit TQorComponent(std::wstring name) : FName(std::move(name)) {}
    virtual ~TQorComponent() = default;
    TQorComponent(const TQorComponent&) = delete;
    TQorComponent& operator=(const TQorComponent&) = delete;

    const std::wstring& Name() const { return FName; }
    int Tag = 0;

    IQorPeer* Peer() const { return FPeer; }
    void AttachPeer(IQorPeer* peer) { FPeer = peer; }
    // The form that created this component (null for one made on its own).
    TQorForm* OwnerForm() const { return FOwnerForm; }
    void SetOwnerForm(TQorForm* form) { FOwnerForm = form; }

protected:
    void Changed(TQorChange change) {
        if (FPeer) FPeer->ModelChanged(change);
    }

private:
    std::wstring FName;
    IQorPeer* FPeer = nullptr;
    TQorForm* FOwnerForm = nullptr;
};

// Picture parts of a control; -1 is none (painted from colours).
struct TQorSkinSet {
    int Box = -1, Check = -1, Graph = -1, Btn = -1, ExtraBtn = -1, Arrow = -1;
};

enum class TQorCursor { Default, HandPoint };

// What a control is: the window side makes its peer by this, one peer per kind.
enum class TQorKind { Plain, Panel, Button, CheckBox, ComboBox, DateTimePicker, UpDown, Edit, Label, AdvLabel, Image, Rater };

class TQorControl : public TQorComponent {
public:
    explicit TQorControl(std::wstring name) : TQorComponent(std::move(name)) {}
    ~TQorControl() override;
    // A control of no kind of its own is a window that shows its container's background.
    virtual TQorKind ControlKind() const { return TQorKind::Plain; }

    // The container this control sits in; a form's client frame at the top.
    TQorControl* Parent() const { return FParent; }
    void SetParent(TQorControl* parent);
    const std::vector<TQorControl*>& Controls() const { return FChildren; }
    TQorForm* Form() const;

    // Caption and Text name the same displayed string.
    const std::wstring& Caption() const { return FCaption; }
    // Edits, number boxes and combo boxes raise OnChange from here.
    virtual void SetCaption(const std::wstring& value);
    const std::wstring& Text() const { return FCaption; }
    void SetText(const std::wstring& value) { SetCaption(value); }

    const std::wstring& Hint() const { return FHint; }
    void SetHint(const std::wstring& value);
    bool ShowHint = true;

    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    // Shown here and in every container up to the form.
    bool IsShowing() const;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    // Usable here and in every container: a control in a disabled panel is disabled too.
    bool IsEnabled() const;

    const TFont& Font() const { return FFont; }
    void SetFont(const TFont& value);
    // Face name, charset and size, keeping colour and style.
    void SetFontFace(const std::wstring& name, int charset, int size);
    void SetFontColor(TColor color);

    TColor Color() const { return FColor; }
    void SetColor(TColor value);

    int Left() const { return FBounds.Left; }
    int Top() const { return FBounds.Top; }
    int Width() const { return FBounds.Width(); }
    int Height() const { return FBounds.Height(); }
    TRect BoundsRect() const { return FBounds; }
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }

    // True: text and background colours come from the frame's colour manager;
    // false keeps Font.Color and Color as set.
    bool AcceptColorManager = true;
    const TQorSkinSet& SkinSet() const { return FSkinSet; }
    void SetSkinSet(const TQorSkinSet& value);
    TQorCursor Cursor = TQorCursor::Default;

    // The frame's managers, through which this control is painted.
    TQorColorManager* ColorManager() const;
    TQorSkinManager* SkinManager() const;

    // Redraws now; for changes the kit cannot see (a colour manager changed).
    void UpdateControlCanvas() { Changed(TQorChange::Look); }
    void Repaint() { UpdateControlCanvas(); }

    // Focus: the form's active control. SetFocus moves it by code.
    bool Focused() const;
    void SetFocus();
    virtual bool CanFocus() const { return false; }
    // The window peer reports that the control gained or lost the keyboard focus.
    virtual void DoEnter() {}
    virtual void DoExit() {}

    // A click on a label, image or panel by the user; nothing when disabled.
    void ClickByUser() {
        if (IsEnabled()) RaiseClick();
    }

    TNotifyEvent OnClick;

protected:
    friend class TQorForm;
    // Stores the text and tells the peer; false when it was already that text.
    bool StoreCaption(const std::wstring& value);
    void RaiseClick() {
        if (OnClick) OnClick(this);
    }

private:
    TQorControl* FParent = nullptr;
    std::vector<TQorControl*> FChildren;
    std::wstring FCaption, FHint;
    bool FVisible = true, FEnabled = true;
    TFont FFont;
    TColor FColor = clNone;
    TRect FBounds{0, 0, 75, 25};
    TQorSkinSet FSkinSet;
};

// The plain container.
class TQorPanel : public TQorControl {
public:
    TQorKind ControlKind() const override { return TQorKind::Panel; }
    using TQorControl::TQorControl;
    TColorSelectEvent OnColorSelect;
    // The background to paint: the control's colour, or the handler's answer.
    TColor PaintColor();
};

// The area inside a window frame that holds the controls.
class TQorDDClientFrame : public TQorPanel {
public:
    using TQorPanel::TQorPanel;
};

// The pointer state the colour handlers read.
struct TQorBtnInfo {
    bool MouseIn = false;  // the pointer is over the button
    bool Down = false;     // the button is pressed
};

class TQorButton : public TQorControl {
public:
    TQorKind ControlKind() const override { return TQorKind::Button; }
    using TQorControl::TQorControl;
    bool CanFocus() const override { return true; }

    TQorBtnInfo State() const { return FState; }
    bool MouseIn() const { return FState.MouseIn; }
    bool Down() const { return FState.Down; }
    // A non-zero result ends the modal form when the button is clicked.
    int ModalResult = 0;

    // User actions (pointer and keyboard), as the peer and tests perform them.
    void MouseEnter();
    void MouseLeave();
    void MouseDown();
    void MouseUp(bool overButton);
    // A whole click (mouse, Space, or Enter on the focused button); nothing when disabled.
    void Click();

    // Paint answers: the event's answer, else the given defaults.
    TFont PaintFont() { return PaintFont(Font()); }
    TFont PaintFont(const TFont& base);
    TColor PaintColor(TColor fallback);
    TColor PaintBorder(TColor fallback);

    TAfterDrawEvent OnAfterDraw;
    TFontSelectEvent OnFontSelect;
    TColorSelectEvent OnColorSelect;
    TColorSelectEvent OnBorderSelect;

private:
    TQorBtnInfo FState;
};

// A caption part and an arrow part. A click on a part raises that part's event
// (OnLeftBtnClick / OnRightBtnClick); a keyboard click raises OnClick. Each part
// falls back to OnClick when its own event is not set.
class TQorMenuButton : public TQorButton {
public:
    using TQorButton::TQorButton;
    void ClickLeftPart();
    void ClickRightPart();
    TColor SplitLineColor(TColor fallback);

    TNotifyEvent OnLeftBtnClick, OnRightBtnClick;
    TColorSelectEvent OnSplitLineColorSelect;
};

class TQorCheckBox : public TQorControl {
public:
    TQorKind ControlKind() const override { return TQorKind::CheckBox; }
    using TQorControl::TQorControl;
    bool CanFocus() const override { return true; }

    bool Checked() const { return FChecked; }
    // A new value: stored, radio siblings unchecked silently, then OnChange.
    void SetChecked(bool value);
    bool RadioItem = false;
    int GroupIndex = 0;

    // User actions: a press toggles (after OnRadioChange may cancel it), a release
    // over the box clicks. Click() is a whole press and release (Space key).
    void MouseDown();
    void MouseUp(bool overBox);
    void Click();

    TNotifyEvent OnChange;
    std::function<void(TQorComponent* Sender, bool& DoChange)> OnRadioChange;

private:
    bool FChecked = false;
    bool FPressed = false;
};

class TQorComboBox;

class TQorCboxItem {
public:
    TQorCboxItem(TQorComboBox& box, std::wstring caption) : FBox(box), FCaption(std::move(caption)) {}
    const std::wstring& Caption() const { return FCaption; }
    void SetCaption(const std::wstring& value);
    bool Checked() const { return FChecked; }
    // A new value is stored only when the box's OnItemAllowCheck lets it.
    void SetChecked(bool value);
    TQorComboBox& Box() const { return FBox; }
    int Index() const;
    int Tag = 0;
    // A small picture drawn before the caption: the window system's icon handle,
    // owned by whoever filled the list; 0 for none.
    uintptr_t Icon = 0;

private:
    friend class TQorCboxItems;
    TQorComboBox& FBox;
    std::wstring FCaption;
    bool FChecked = false;
};

class TQorCboxItems {
public:
    explicit TQorCboxItems(TQorComboBox& box) : FBox(box) {}
    TQorCboxItem& Add(const std::wstring& text);
    TQorCboxItem* GetItem(int index) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    // Copies captions and check marks of another list; raises nothing.
    void Assign(const TQorCboxItems& source);
    void Clear();

private:
    friend class TQorComboBox;
    friend class TQorCboxItem;
    TQorComboBox& FBox;
    std::vector<std::unique_ptr<TQorCboxItem>> FItems;
};

enum class TQorComboStyle { DropDown, DropDownList };

struct TQorComboSetting {
    bool ShowCheckBox = false;
};

class TQorComboBox : public TQorControl {
public:
    TQorKind ControlKind() const override { return TQorKind::ComboBox; }
    explicit TQorComboBox(std::wstring name) : TQorControl(std::move(name)), FItems(*this) {}
    bool CanFocus() const override { return true; }

    TQorCboxItems& Items() { return FItems; }
    TQorCboxItem& AddItem() { return FItems.Add(L""); }
    TQorCboxItem* GetItem(int index) const { return FItems.GetItem(index); }
    int GetCount() const { return FItems.Count(); }
    int GetCheckCount() const;
    // Removes every item; the text stays.
    void Clear();

    int ItemIndex() const { return FItemIndex; }
    // Selects an item (-1 none); the text becomes its caption.
    void SetItemIndex(int index);
    // OnChange follows whenever the text changes.
    void SetCaption(const std::wstring& value) override;

    TQorComboStyle Style = TQorComboStyle::DropDownList;
    TQorComboSetting Setting;
    bool AutoCloseUp = true;

    bool DroppedDown() const { return FDropped; }
    // User actions on the list.
    void DropDown();
    void CloseUp();
    void ClickItemCheck(int index);
    void ClickItemText(int index);

    TNotifyEvent OnChange;
    std::function<void(TQorComponent* Sender, TQorCboxItem& Item, bool& AllowCheck)> OnItemAllowCheck;
    std::function<void(TQorComponent* Sender, TQorCboxItem& Item)> OnItemCheck;
    std::function<void(TQorComponent* Sender, TQorCboxItem& Item)> OnItemClick;

private:
    friend class TQorCboxItem;
    friend class TQorCboxItems;
    void ItemsChanged() { Changed(TQorChange::Items); }
    TQorCboxItems FItems;
    int FItemIndex = -1;
    bool FDropped = false;
};

enum class TQorDateTimeKind { Date, Time };
enum class TQorDateOrder { YMD, MDY, DMY };
enum class TQorDateField { Year, Month, Day, Hour, Minute, Second, AMPM };
enum class TQorCalendarBtnStyle { Arrow, Button };

// The drop-down calendar of a date picker, as OnInitCalndar may style it.
struct TQorCalendar {
    TQorCalendarBtnStyle BtnStyle = TQorCalendarBtnStyle::Button;
    TColor SelectColor = RGBHex(0xCCE8FF), HoverColor = RGBHex(0xE1EDF2);
    TColor SelectFontColor = RGBHex(0x383838), HoverFontColor = RGBHex(0x383838);
    TColor DayNameColor = RGBHex(0x383838), WeekDayColor = RGBHex(0x383838), YearMonthColor = RGBHex(0x383838);
    TColor BackColor = clWhite;
    TFont Font;
};

class TQorDateTimePicker : public TQorControl {
public:
    TQorKind ControlKind() const override { return TQorKind::DateTimePicker; }
    using TQorControl::TQorControl;
    bool CanFocus() const override { return true; }

    TDateTime DateTime() const { return FDateTime; }
    // A different value raises OnChange.
    void SetDateTime(TDateTime value);
    TDateTime Date() const { return DateOf(FDateTime); }
    TTime Time() const { return TimeOf(FDateTime); }

    TQorDateTimeKind Kind = TQorDateTimeKind::Date;
    bool TimeFmt12() const { return FTimeFmt12; }
    void SetTimeFmt12(bool value);
    bool IsAM() const;
    // 12-hour pickers only: moves the time across noon, without an event.
    void ChangeAM();

    // The locale's date order and separator, and the AM/PM marks.
    TQorDateOrder DateOrder = TQorDateOrder::YMD;
    std::wstring DateSeparator = L"-";
    std::wstring AMDesignator = L"AM", PMDesignator = L"PM";
    // A list beside the picker shows AM or PM: the 12-hour picker shows the hours only,
    // so that the mark is not shown twice.
    bool AmPmBeside = false;
    std::wstring DisplayText() const;
    // The same text as a format of the system's picker.
    std::wstring Format() const;

    // User actions: the up and down buttons move the selected field by one.
    TQorDateField SelectedField = TQorDateField::Hour;
    void StepField(int delta);
    // An edit finished in the native control or the calendar; `bySpin` when the up and
    // down buttons (or arrow keys) made it, so that crossing noon raises onAMPMChange.
    void UserSetDateTime(TDateTime value, bool bySpin = false);
    // Opens the calendar of a date picker (null for a time picker); OnInitCalndar styles it.
    TQorCalendar* DropDownCalendar();
    const TQorCalendar* Calendar() const { return FCalendar.get(); }
    void CloseCalendar() { FCalendar.reset(); }

    TNotifyEvent OnChange;
    TNotifyEvent onAMPMChange;
    std::function<void(TQorComponent* Sender, TQorCalendar*& ACalendar)> OnInitCalndar;

private:
    void Store(TDateTime value, bool raiseChange);
    TDateTime FDateTime = 0;
    bool FTimeFmt12 = false;
    std::unique_ptr<TQorCalendar> FCalendar;
};

class TQorUpDown : public TQorControl {
public:
    TQorKind ControlKind() const override { return TQorKind::UpDown; }
    using TQorControl::TQorControl;
    bool CanFocus() const override { return true; }

    int Min = 0, Max = 100;
    int MaxLength = 0;
    // Clamped to Min..Max and shown as a decimal number; the same text does nothing.
    void SetPosition(int n);
    // The number shown; 0 for a text that is not one.
    int Position() const;
    // OnChange follows every text change, by code or by the user.
    void SetCaption(const std::wstring& value) override;

    // User actions.
    void UpClick() { SetPosition(Position() + 1); }
    void DownClick() { SetPosition(Position() - 1); }
    // Typed text: digits only, at most MaxLength characters; false when refused.
    bool UserEditText(const std::wstring& value);
    void DoEnter() override;
    void DoExit() override;

    TNotifyEvent OnChange, OnLostFocus, OnGetFocus;
};

struct TQorExtraSet {
    bool ShowExtra = false;
    int Width = 20;  // design pixels
};

class TQorEdit : public TQorControl {
public:
    TQorKind ControlKind() const override { return TQorKind::Edit; }
    using TQorControl::TQorControl;
    bool CanFocus() const override { return true; }

    // OnChange follows every text change, by code or by the user.
    void SetCaption(const std::wstring& value) override;
    int MaxLength = 0;  // 0: no limit
    bool OnlyNumber = false;
    std::wstring TxtHint;
    wchar_t PassWordChar() const { return FPassWordChar; }
    void SetPassWordChar(wchar_t value);
    TQorExtraSet ExtraSet;
    // What the edit shows: the text masked by PassWordChar.
    std::wstring DisplayText() const;

    // User actions. A typed character or pasted text that the edit refuses
    // (letters in a digits-only edit, beyond MaxLength) changes nothing: false.
    bool CanAccept(const std::wstring& newText) const;
    bool UserTypeChar(wchar_t c);
    bool UserReplaceText(const std::wstring& newText);
    void ClickExtraButton();

    TFont PaintFont() { return PaintFont(Font()); }
    TFont PaintFont(const TFont& base);
    TColor TxtHintColor(TColor fallback);

    TNotifyEvent OnChange, OnBtnExtraClick;
    TFontSelectEvent OnFontSelect;
    TColorSelectEvent OnTxtHintColorSelect;

private:
    wchar_t FPassWordChar = 0;
};

class TQorLabel : public TQorControl {
public:
    TQorKind ControlKind() const override { return TQorKind::Label; }
    using TQorControl::TQorControl;
    bool WordBreak() const { return FWordBreak; }
    void SetWordBreak(bool value);

private:
    bool FWordBreak = false;
};

class TQorTxtStyle {
public:
    TFont Font;
};

class TQorTxtStyles {
public:
    TQorTxtStyle& Add();
    TQorTxtStyle* GetItem(int index);
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    std::vector<std::unique_ptr<TQorTxtStyle>> FItems;
};

struct TQorTextRun {
    std::wstring Text, Hint;
    int StyleIndex = 0, ImgIndex = -1;
    bool NewLine = false, IsRTL = false;
};

// A label of styled text runs.
class TQorAdvLabel : public TQorControl {
public:
    TQorKind ControlKind() const override { return TQorKind::AdvLabel; }
    using TQorControl::TQorControl;
    TQorTxtStyles Styles;
    void Clear();
    void AddText(const std::wstring& text, const std::wstring& hint, int styleIndex, int imgIndex, bool newLine,
                 bool isRTL);
    // All runs at once: one change, one new name for a screen reader.
    void SetRuns(std::vector<TQorTextRun> runs);
    // Text() is every run's text joined without separators.
    const std::vector<TQorTextRun>& Runs() const { return FRuns; }

private:
    std::vector<TQorTextRun> FRuns;
};

class TQorImage : public TQorControl {
public:
    TQorKind ControlKind() const override { return TQorKind::Image; }
    using TQorControl::TQorControl;
    // Which image of a skin strip to show.
    int ImageIndex = 0;
    TAfterDrawEvent OnAfterDraw;
};

enum class TQorRate {
    fsrNone,
    FsrHalf,
    FsrOne,
    FsrOneHalf,
    FsrTwo,
    FsrTwoHalf,
    FsrThree,
    FsrThreeHalf,
    FsrFour,
    FsrFourHalf,
    FsrFive,
    fsrEmpty
};

class TQorRater : public TQorControl {
public:
    TQorKind ControlKind() const override { return TQorKind::Rater; }
    using TQorControl::TQorControl;
    TQorRate Rate() const { return FRate; }
    void SetRate(TQorRate value);
    bool CanEdit = true;
    bool HalfStar = false;
    // A press on star n (1..5); `leftHalf` counts only with HalfStar.
    void PressStar(int n, bool leftHalf);
    // Filled stars in halves (0..10); fsrNone and fsrEmpty are 0.
    int HalfStars() const;

    TNotifyEvent OnRateChange;

private:
    TQorRate FRate = TQorRate::fsrNone;
};

class TQorTimer;

// Runs the timers: the window system on Windows, a scripted clock in tests.
class IQorTimerService {
public:
    virtual ~IQorTimerService() = default;
    virtual void StartTimer(TQorTimer& timer) = 0;
    virtual void StopTimer(TQorTimer& timer) = 0;
};

// Enabled from creation with 1000 ms, like the timers of the window descriptions.
// Timers run through the application's host: install the host before creating them.
class TQorTimer : public TQorComponent {
public:
    explicit TQorTimer(std::wstring name);
    ~TQorTimer() override;
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned ms);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    // Called by the timer service when the interval has passed.
    void Fire() {
        if (FEnabled && OnTimer) OnTimer(this);
    }
    TNotifyEvent OnTimer;

private:
    void Restart();
    unsigned FInterval = 1000;
    bool FEnabled = true;
    bool FRunning = false;
};

// The main window's schedule editor: which control stands for which kind and
// action, reading its values once, the day and AM/PM lists, the program list
// and the quiet kind's live values.
#include "shell/FrmASMain.h"

#include <algorithm>

#include "engine/ScheduleEditor.h"
#include "settings/DateText.h"
#include "system/Format.h"

std::array<std::pair<TQorCheckBox*, TShutTime>, 8> TFrmASMain::KindControls() const {
    return {{{ckspecial, stSpacial},
             {ckfromnow, stFromnow},
             {ckdaily, stDaily},
             {ckIdle, stOnidle},
             {ckweekly, stWeekly},
             {ckmonthly, stMonthly},
             {ckprogram, stProgramEnds},
             {ckquiet, stQuiet}}};
}

// Power off has no control of its own.
std::array<std::pair<TQorCheckBox*, TShutAction>, 6> TFrmASMain::ActionControls() const {
    return {{{RbShutdown, csShutdown},
             {Rbreboot, csReboot},
             {rbloginoff, csLoginoff},
             {rbHibernation, csHibernation},
             {rbsleep, cssleep},
             {rblock, csLock}}};
}

TEditorValues TFrmASMain::ReadEditor() const {
    TEditorValues v;
    for (auto [box, kind] : KindControls()) {
        if (box->Checked()) {
            v.Kind = kind;
            break;
        }
    }
    for (auto [box, action] : ActionControls()) {
        if (box->Checked()) {
            v.CheckedAction = action;
            break;
        }
    }
    // No choice shown (power off has no control): the stored task's action stays.
    v.Action = v.CheckedAction >= 0 ? static_cast<TShutAction>(v.CheckedAction) : FService.Values().Action;
    v.SpecialDate = pkspecialdata->Date();
    v.SpecialTime = pkspecialtime->Time();
    v.FromHours = edtfrmh->Text();
    v.FromMinutes = edtfrmm->Text();
    v.IdleHours = edtidleh->Text();
    v.IdleMinutes = edtidlem->Text();
    v.DailyTime = pkdaily->Time();
    std::vector<TDayItem> items = DayItems();
    v.DayBits = DayListBits(items);
    v.DayListText = cbbweekly->Text();
    v.Remind = ckremind->Checked();
    v.RemindMinutes = ReadBoxNumber(edtTime->Text(), 5);
    v.ProgramName = edtprogram->Text();
    v.QuietCpuPercent = ReadBoxNumber(edtquietcpu->Text());
    v.QuietNetKBps = ReadBoxNumber(edtquietnet->Text());
    v.QuietMinutes = ReadBoxNumber(edtquietmin->Text());
    v.Gentle = ckgentle->Checked();
    return v;
}

std::vector<TDayItem> TFrmASMain::DayItems() const {
    std::vector<TDayItem> items;
    for (int i = 0; i < cbbweekly->GetCount(); ++i) {
        items.push_back({cbbweekly->GetItem(i)->Caption(), cbbweekly->GetItem(i)->Checked()});
    }
    return items;
}

void TFrmASMain::ckspecialClick() {
    pnlSpecial->SetEnabled(ckspecial->Checked());
    pnlFromnow->SetEnabled(ckfromnow->Checked());
    pnlIdle->SetEnabled(ckIdle->Checked());
    pnlDaily->SetEnabled(ckdaily->Checked() || ckweekly->Checked() || ckmonthly->Checked());
    pnlProgram->SetEnabled(ckprogram->Checked());
    pnlQuiet->SetEnabled(ckquiet->Checked());
    // The list is made when the kind is first chosen, not at every start.
    if (ckprogram->Checked() && cbbprogram->GetCount() == 0) RefreshProgramList();
    if (ckquiet->Checked()) ShowQuietNow();

    bool days = ckweekly->Checked() || ckmonthly->Checked();
    cbbweekly->SetVisible(days);
    if (days) {
        cbbweekly->Clear();
        TQorControl* anchor = cbbtime1->Visible() ? static_cast<TQorControl*>(cbbtime1) : pkdaily;
        cbbweekly->SetLeft(anchor->Left() + anchor->Width() + 6);
        // Beside the AM/PM list the day list is narrower, so that it stays inside its panel.
        cbbweekly->SetWidth(std::min(200, pnlDaily->Width() - cbbweekly->Left()));
    }
    if (ckweekly->Checked()) {
        FillWeekdayList();
    } else if (ckmonthly->Checked()) {
        FillMonthDayList();
    }
    pnlDaily->Repaint();
    UpdateControls();
    Perform(WM_EDITOR_CHANGED);
}

void TFrmASMain::UpdateControls() {
    bool reminder = !ckIdle->Checked();
    ckremind->SetEnabled(reminder);
    edtTime->SetEnabled(reminder);
    QorLabel1->SetEnabled(reminder);
}

namespace {
void FillList(TQorComboBox& box, const std::vector<TDayItem>& items) {
    box.Clear();
    for (const auto& item : items) {
        TQorCboxItem& added = box.Items().Add(item.Caption);
        added.SetChecked(item.Checked);
    }
}
}  // namespace

void TFrmASMain::FillWeekdayList() {
    TFormatSettings fs = FDeps.Os->Formats();
    FillList(*cbbweekly, FillDayList(TaskInfo().weekly, {fs.ShortDayNames.begin(), fs.ShortDayNames.end()}));
    SetDayListText();
}

void TFrmASMain::FillMonthDayList() {
    FillList(*cbbweekly, FillDayList(TaskInfo().monthly, MonthDayCaptions()));
    SetDayListText();
}

void TFrmASMain::SetDayList(int32_t bits) {
    TFormatSettings fs = FDeps.Os->Formats();
    FillList(*cbbweekly, ckweekly->Checked() ? FillDayList(bits, {fs.ShortDayNames.begin(), fs.ShortDayNames.end()})
                                             : FillDayList(bits, MonthDayCaptions()));
    SetDayListText();
}

void TFrmASMain::SetDayListText() { cbbweekly->SetCaption(DayListText(DayItems())); }

void TFrmASMain::SyncAmPm(TQorDateTimePicker& picker, TQorComboBox& list) {
    if (list.GetCount() >= 2) list.SetItemIndex(picker.IsAM() ? 0 : 1);
}

void TFrmASMain::AmPmListChanged(TQorDateTimePicker& picker, TQorComboBox& list) {
    int index = list.ItemIndex();
    if ((index == 0 && !picker.IsAM()) || (index == 1 && picker.IsAM())) picker.ChangeAM();
    PostEditorChanged();
}

void TFrmASMain::InitTimeControls() {
    TFormatSettings fs = FDeps.Os->Formats();
    // The date picker writes its date as the clock and the status line do.
    TDateLayout layout = ShortDateLayout(fs);
    pkspecialdata->DateOrder = layout.Order == L"MDY"   ? TQorDateOrder::MDY
                               : layout.Order == L"DMY" ? TQorDateOrder::DMY
                                                        : TQorDateOrder::YMD;
    pkspecialdata->DateSeparator = layout.Separator;
    TDateTime today = DateOf(Now());
    pkspecialdata->SetDateTime(DateOf(Config.SpecialTime) > today ? DateOf(Config.SpecialTime) : today);
    pkspecialtime->SetDateTime(Config.SpecialTime);
    if (Config.DialyTime != kNoDailyTime) pkdaily->SetDateTime(Config.DialyTime);

    for (TQorDateTimePicker* p : {pkspecialtime, pkdaily}) {
        p->AMDesignator = fs.TimeAMString;
        p->PMDesignator = fs.TimePMString;
    }
    if (!fs.TimeAMString.empty() && !fs.TimePMString.empty()) {
        cbbtime->Clear();
        cbbtime->Items().Add(fs.TimeAMString);
        cbbtime->Items().Add(fs.TimePMString);
        cbbtime1->Items().Assign(cbbtime->Items());
    }
    int h = 0, m = 0;
    TimeToHoursMinutes(Config.FromTime, h, m);
    edtfrmh->SetPosition(h);
    edtfrmm->SetPosition(m);
    TimeToHoursMinutes(Config.IdleTime, h, m);
    edtidleh->SetPosition(h);
    edtidlem->SetPosition(m);

    if (fs.TwelveHourClock && cbbtime->GetCount() > 0) {
        pkspecialtime->SetTimeFmt12(true);
        pkdaily->SetTimeFmt12(true);
        pkspecialtime->SetDateTime(Config.SpecialTime);
        if (Config.DialyTime != kNoDailyTime) pkdaily->SetDateTime(Config.DialyTime);
        SyncAmPm(*pkspecialtime, *cbbtime);
        SyncAmPm(*pkdaily, *cbbtime1);
        cbbtime->SetVisible(true);
        cbbtime1->SetVisible(true);
        RePaintForm();
    }
}

void TFrmASMain::RefreshProgramList() {
    FPrograms = FDeps.Processes ? FDeps.Processes->List() : std::vector<TRunningProgram>{};
    cbbprogram->Clear();
    for (const TRunningProgram& p : FPrograms)
        cbbprogram->Items().Add(p.Title.empty() ? p.Name : p.Name + L" \x2013 " + p.Title).Icon = p.Icon;
    // Closed, the list says what it holds; the chosen name goes into the box beside it.
    cbbprogram->SetCaption(Lang(lk::RunningPrograms));
}

void TFrmASMain::ShowQuietNow() {
    const TQuietUse& use = FQuietMeter.Last();
    std::wstring cpu = use.HasCpu ? std::to_wstring(use.CpuPercent()) + L" %" : L"?";
    std::wstring net = use.HasNet ? std::to_wstring(use.BytesPerSecond() / 1024) + L" KB/s" : L"?";
    std::wstring text;
    if (!use.Valid) {
        text = Lang(lk::QuietMeasuring);
    } else if (IsArmed() && TaskInfo().IsAt == stQuiet) {
        const std::wstring templ = Lang(lk::QuietNowArmed);
        const std::vector<TFormatArg> args{cpu, net, MinutesSecondsText(static_cast<int64_t>(FService.QuietMs() / 1000))};
        text = FormatText(templ, args).value_or(FormatText(L"Now: %s, %s; low for %s", args).value_or(L""));
    } else {
        const std::wstring templ = Lang(lk::QuietNow);
        text = FormatText(templ, {cpu, net}).value_or(FormatText(L"Now: %s, %s", {cpu, net}).value_or(L""));
    }
    if (lblquietnow->Caption() != text) lblquietnow->SetCaption(text);
}

TQuietUse TFrmASMain::TServicePort::ReadQuiet() {
    if (!F.FDeps.Counters) return {};
    TQuietUse use = F.FQuietMeter.Take(F.FDeps.Counters->Read());
    F.ShowQuietNow();
    return use;
}

void TFrmASMain::PostEditorChanged() {
    if (IQorHost* host = QorApplication().Host) host->PostFormMessage(*this, WM_EDITOR_CHANGED, 0, 0);
}

void TFrmASMain::OnEditorChanged() {
    // While a task is armed the editor is locked; its values stay those of the task.
    FService.Edit(ReadEditor());
    ShowTaskInfo();
}

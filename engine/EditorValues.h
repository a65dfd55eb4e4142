#pragma once
// The schedule editor's values, read from the controls once: validation, the
// settings file and the status line all take this one snapshot.

#include <cstdint>
#include <string>

#include "engine/TaskModel.h"

struct TEditorValues {
    TShutTime Kind = stNone;             // the checked kind control
    int CheckedAction = -1;              // the checked action control as a TShutAction, -1 for none
    TShutAction Action = csShutdown;     // what runs: the checked control, else the stored action
    TDateTime SpecialDate = 0;           // pkspecialdata
    TTime SpecialTime = 0;               // pkspecialtime
    std::wstring FromHours = L"0", FromMinutes = L"0";  // edtfrmh, edtfrmm
    std::wstring IdleHours = L"0", IdleMinutes = L"0";  // edtidleh, edtidlem
    TTime DailyTime = 0;                 // pkdaily
    int32_t DayBits = 0;                 // the day list's checked items as bits
    std::wstring DayListText;            // the day list's closed text
    bool Remind = false;                 // ckremind
    int RemindMinutes = 5;               // edtTime
    std::wstring ProgramName;            // edtprogram: the program file to wait for ("render.exe")
    int QuietCpuPercent = 10;            // edtquietcpu: processor use below this
    int QuietNetKBps = 100;              // edtquietnet: network traffic below this many KB/s
    int QuietMinutes = 5;                // edtquietmin: for this long
    bool Gentle = false;                 // ckgentle: programs may ask to save first
    bool operator==(const TEditorValues&) const = default;
};

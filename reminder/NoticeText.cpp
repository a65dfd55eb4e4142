#include "reminder/NoticeText.h"

#include "power/ActionExecutor.h"
#include "system/Format.h"

std::wstring NoticeActionWord(TShutAction act, const TLangLookup& lang) {
    static const TStatusTemplate kWords[] = {
        {L"shutdown", L"shutdown"},   {L"reboot", L"reboot"}, {L"loginoff", L"login off"},
        {L"hibernate", L"hibernate"}, {L"poweroff", L"shutdown and power off"},
        {L"sleep", L"Sleep"},         {L"LockScreen", L"Screen Off"},
    };
    if (act > csLock) return L"";
    return lang(L"AutoShutDown", kWords[act].Key, kWords[act].Default);
}

namespace {

std::wstring CountdownSentence(int mins, TShutAction act, const TLangLookup& lang) {
    std::wstring f = lang(L"AutoShutDown", L"ShutdownHint_new", L"");
    if (f.empty()) return L"";
    const std::vector<TFormatArg> args{int64_t{mins / 60}, int64_t{mins % 60}, NoticeActionWord(act, lang)};
    if (auto text = FormatText(f, args)) return *text;
    return FormatText(L"Your computer will %2:s after %0:d m %1:d s.", args).value_or(L"");
}

}  // namespace

std::wstring NoticeHintText(int mins, TShutAction act, const TLangLookup& lang, bool gentle) {
    std::wstring text = CountdownSentence(mins, act, lang);
    if (text.empty() || !EndsSession(act)) return text;
    return text + L" " +
           (gentle ? lang(L"AutoShutDown", L"CloseGentle", L"Programs with unsaved work may ask to save first.")
                   : lang(L"AutoShutDown", L"CloseForced", L"Open programs will be closed without asking."));
}

int DelayMinutesForTag(int tag) {
    static const int kMinutes[] = {10, 30, 60, 240};
    return tag >= 0 && tag < 4 ? kMinutes[tag] : 0;
}

std::vector<TDelayChoice> DelayChoices(const TLangLookup& lang) {
    std::wstring minutes = lang(L"Message", L"Minutes", L"minutes");
    std::wstring hours = lang(L"Message", L"hours", L"hours");
    return {{0, L"10 " + minutes, 10}, {1, L"30 " + minutes, 30}, {2, L"1 " + hours, 60}, {3, L"4 " + hours, 240}};
}

#include "reminder/NoticeText.h"

#include "power/ActionExecutor.h"
#include "system/Format.h"

std::wstring NoticeActionWord(TShutAction act, const TLangLookup& lang) {
    static const TLangKey* const kWords[] = {&lk::NoticeShutdown,  &lk::NoticeReboot,   &lk::NoticeLogoff,
                                             &lk::NoticeHibernate, &lk::NoticePoweroff, &lk::NoticeSleep,
                                             &lk::NoticeLock};
    if (act > csLock) return L"";
    return LangText(lang, *kWords[act]);
}

namespace {

std::wstring CountdownSentence(int mins, TShutAction act, const TLangLookup& lang) {
    std::wstring f = LangText(lang, lk::ShutdownHint_new);
    if (f.empty()) return L"";
    const std::vector<TFormatArg> args{int64_t{mins / 60}, int64_t{mins % 60}, NoticeActionWord(act, lang)};
    if (auto text = FormatText(f, args)) return *text;
    return FormatText(L"Your computer will %2:s after %0:d m %1:d s.", args).value_or(L"");
}

}  // namespace

std::wstring NoticeHintText(int mins, TShutAction act, const TLangLookup& lang, bool gentle) {
    std::wstring text = CountdownSentence(mins, act, lang);
    if (text.empty() || !EndsSession(act)) return text;
    return text + L" " + (gentle ? LangText(lang, lk::CloseGentle) : LangText(lang, lk::CloseForced));
}

int DelayMinutesForTag(int tag) {
    static const int kMinutes[] = {10, 30, 60, 240};
    return tag >= 0 && tag < 4 ? kMinutes[tag] : 0;
}

std::vector<TDelayChoice> DelayChoices(const TLangLookup& lang) {
    std::wstring minutes = LangText(lang, lk::Minutes);
    std::wstring hours = LangText(lang, lk::hours);
    return {{0, L"10 " + minutes, 10}, {1, L"30 " + minutes, 30}, {2, L"1 " + hours, 60}, {3, L"4 " + hours, 240}};
}

/*
 * Pure text work for the crash report: FormatCrashEntry builds one entry as UTF-8,
 * AppendCrashEntry joins it to the old report and trims from the front under a byte limit, and
 * CrashMessageText picks the message that names the report's path.
 */
#include "shell/CrashReport.h"

#include "settings/LangKeys.h"
#include "system/Format.h"
#include "system/TextUtil.h"

std::string FormatCrashEntry(const TCrashFacts& facts) {
    std::wstring text = L"==== Dormero " + facts.Version + L" stopped at " + facts.Time + L" ====\r\n";
    text += L"Error: " + facts.What + L"\r\n";
    text += L"Stack:\r\n";
    // An empty stack still gets a line; an empty Caught list gets no heading.
    if (facts.Stack.empty()) text += L"  (none)\r\n";
    for (const auto& frame : facts.Stack) text += L"  " + frame + L"\r\n";
    if (!facts.Caught.empty()) text += L"Caught before:\r\n";
    for (const auto& line : facts.Caught) text += L"  " + line + L"\r\n";
    text += L"\r\n";
    return WideToUtf8(text);
}

std::string AppendCrashEntry(std::string_view old, std::string_view entry, size_t maxBytes) {
    std::string all = std::string(old) + std::string(entry);
    if (all.size() <= maxBytes) return all;
    size_t cut = all.size() - maxBytes;
    // Example: old "ab\ncd\n", entry "ef\n", maxBytes 5: cut is 4, inside "cd"; the next line end
    // is at 5, within the limit 6, so cut becomes 6 and only "ef\n" remains.
    if (all[cut - 1] != '\n') {
        // Whole lines go, but never a part of the new entry while it fits whole.
        const size_t limit = cut <= old.size() ? old.size() : all.size() - 1;
        size_t next = all.find('\n', cut);
        if (next != std::string::npos && next + 1 <= limit) {
            cut = next + 1;
        } else if (cut <= old.size()) {
            cut = old.size();
        }
    }
    return all.substr(cut);
}

std::wstring CrashMessageText(const std::wstring& translated, const std::wstring& reportPath) {
    if (auto text = FormatText(translated, {reportPath}); text && text->find(reportPath) != std::wstring::npos) {
        return *text;
    }
    return *FormatText(lk::CrashReport.Default, {reportPath});
}

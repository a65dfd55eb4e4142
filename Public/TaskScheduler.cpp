#include "Public/TaskScheduler.h"

#include <cstdio>

#include "system/TextUtil.h"

namespace {

std::wstring TwoDigits(int value) {
    wchar_t buf[8];
    std::swprintf(buf, 8, L"%02d", value);
    return buf;
}

std::wstring FormatClock(TTime time) {
    TTimeParts t = DecodeTime(time);
    return TwoDigits(t.Hour) + L":" + TwoDigits(t.Minute) + L":" + TwoDigits(t.Second);
}

bool HasControlChar(const std::wstring& text) {
    for (wchar_t c : text) {
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

// Text that ends a double-quoted argument: backslashes right before the
// closing quote are doubled, so that the quote still closes it.
std::wstring BeforeClosingQuote(const std::wstring& text) {
    size_t trailing = 0;
    while (trailing < text.size() && text[text.size() - 1 - trailing] == L'\\') ++trailing;
    return text + std::wstring(trailing, L'\\');
}

// Every character is one that XML 1.0 can carry: no control character but tab
// and line ends, no lone surrogate, no U+FFFE or U+FFFF.
bool IsXmlText(std::wstring_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t c = static_cast<uint32_t>(text[i]);
        if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) return false;
        if (c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF) return false;
        if (c >= 0xDC00 && c <= 0xDFFF) return false;  // a low half without its high half
        if (c >= 0xD800 && c <= 0xDBFF) {
            const bool paired = sizeof(wchar_t) == 2 && i + 1 < text.size() &&
                                static_cast<uint32_t>(text[i + 1]) >= 0xDC00 && static_cast<uint32_t>(text[i + 1]) <= 0xDFFF;
            if (!paired) return false;
            ++i;
        }
    }
    return true;
}

}  // namespace

std::wstring FormatStartBoundary(TDateTime date, TTime startTime) {
    TDateParts d = DecodeDate(date);
    wchar_t year[8];
    std::swprintf(year, 8, L"%04d", d.Year);
    return std::wstring(year) + L"-" + TwoDigits(d.Month) + L"-" + TwoDigits(d.Day) + L"T" + FormatClock(startTime);
}

std::wstring TaskWorkingFolder(const std::wstring& programPath) {
    std::wstring folder = ExtractFolderPart(programPath);
    bool driveRoot = folder.size() == 3 && folder[1] == L':';
    if (!driveRoot && !folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

TTaskTrigger1 MakeLogonTrigger(TDateTime today) {
    TDateParts d = DecodeDate(today);
    TTaskTrigger1 t;
    t.cbTriggerSize = 48;
    t.wBeginYear = static_cast<uint16_t>(d.Year);
    t.wBeginMonth = static_cast<uint16_t>(d.Month);
    t.wBeginDay = static_cast<uint16_t>(d.Day);
    t.TriggerType = kTaskEventTriggerAtLogon;
    return t;
}

std::wstring XmlEscape(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        switch (c) {
            case L'&': out += L"&amp;"; break;
            case L'<': out += L"&lt;"; break;
            case L'>': out += L"&gt;"; break;
            case L'"': out += L"&quot;"; break;
            case L'\'': out += L"&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

std::optional<std::wstring> BuildTaskXml(const TNewTaskArgs& args, TDateTime today) {
    for (const std::wstring* part : {&args.Description, &args.Program, &args.Arguments, &args.UserId,
                                     &args.Author}) {
        if (!IsXmlText(*part)) return std::nullopt;
    }
    std::wstring xml = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
                       L"<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n";
    // An element is left out rather than written empty: the schema allows
    // none of these empty, and leaving one out means its default.
    auto element = [&xml](const wchar_t* indent, const wchar_t* name, const std::wstring& value) {
        if (!value.empty()) xml += std::wstring(indent) + L"<" + name + L">" + XmlEscape(value) + L"</" + name + L">\r\n";
    };
    const wchar_t* const in2 = L"    ";
    const wchar_t* const in3 = L"      ";
    xml += L"  <RegistrationInfo>\r\n";
    element(in2, L"Author", args.Author);
    element(in2, L"Description", args.Description);
    xml += L"  </RegistrationInfo>\r\n";

    // Only this user's logon starts the program, never another user's.
    xml += L"  <Triggers>\r\n    <LogonTrigger id=\"trigger1\">\r\n";
    element(in3, L"Enabled", L"true");
    element(in3, L"StartBoundary", FormatStartBoundary(today, args.StartTime));
    element(in3, L"UserId", args.UserId);
    xml += L"    </LogonTrigger>\r\n  </Triggers>\r\n";

    xml += L"  <Principals>\r\n    <Principal id=\"Author\">\r\n";
    element(in3, L"UserId", args.UserId);
    element(in3, L"LogonType", L"InteractiveToken");
    element(in3, L"RunLevel", L"HighestAvailable");
    xml += L"    </Principal>\r\n  </Principals>\r\n";

    // Unlike the defaults, the program is not stopped on battery or after 72 hours.
    xml += L"  <Settings>\r\n";
    element(in2, L"AllowStartOnDemand", L"true");
    element(in2, L"DisallowStartIfOnBatteries", L"false");
    element(in2, L"StopIfGoingOnBatteries", L"false");
    element(in2, L"AllowHardTerminate", L"false");
    element(in2, L"StartWhenAvailable", L"true");
    element(in2, L"Enabled", L"true");
    element(in2, L"Hidden", L"false");
    element(in2, L"ExecutionTimeLimit", L"PT0S");
    xml += L"  </Settings>\r\n";

    xml += L"  <Actions Context=\"Author\">\r\n    <Exec>\r\n";
    element(in3, L"Command", args.Program);
    element(in3, L"Arguments", args.Arguments);
    element(in3, L"WorkingDirectory", TaskWorkingFolder(args.Program));
    xml += L"    </Exec>\r\n  </Actions>\r\n</Task>\r\n";
    return xml;
}

std::optional<std::wstring> BuildSchtasksCommandLine(const std::wstring& name, const std::wstring& xmlFile) {
    if (name.empty() || xmlFile.empty()) return std::nullopt;
    for (const std::wstring* part : {&name, &xmlFile}) {
        if (part->find(L'"') != std::wstring::npos || HasControlChar(*part)) return std::nullopt;
    }
    return L"schtasks /create /tn \"" + BeforeClosingQuote(name) + L"\" /xml \"" + BeforeClosingQuote(xmlFile) + L"\"";
}

std::wstring FormatSchedulerErrorDetail(int32_t code, const std::wstring& systemText) {
    std::wstring text = Trim(systemText);
    wchar_t hex[16];
    std::swprintf(hex, 16, L"0x%08X", static_cast<uint32_t>(code));
    return text.empty() ? std::wstring(hex) : text + L" (" + hex + L")";
}

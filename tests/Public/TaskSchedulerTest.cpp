#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "Public/TaskScheduler.h"
#include "system/TextUtil.h"

namespace {

TEST(TaskSchedulerText, StartBoundaryIsFixedWhateverTheRegionalFormats) {
    struct Case {
        int y, mo, d, h, mi, s;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {2025, 1, 5, 9, 7, 3, L"2025-01-05T09:07:03"},
        {2024, 2, 29, 0, 0, 0, L"2024-02-29T00:00:00"},
        {2025, 12, 31, 23, 59, 59, L"2025-12-31T23:59:59"},
        {2030, 10, 10, 12, 0, 0, L"2030-10-10T12:00:00"},
    };
    for (const Case& c : cases) {
        // The date may carry a time of its own; the start time may carry a date.
        TDateTime date = EncodeDate(c.y, c.mo, c.d) + EncodeTime(18, 30, 0);
        TTime start = EncodeDate(1999, 7, 7) + EncodeTime(c.h, c.mi, c.s);
        EXPECT_EQ(FormatStartBoundary(date, start), c.expected);
    }
    // 999 ms must not round up into the next second's text.
    EXPECT_EQ(FormatStartBoundary(EncodeDate(2025, 1, 5), EncodeTime(9, 7, 3, 999)), L"2025-01-05T09:07:03");
}

TEST(TaskSchedulerText, WorkingFolderDropsTheTrailingBackslashButNotARoot) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\Program Files\\Dormero\\Dormero.exe", L"C:\\Program Files\\Dormero"},
        {L"C:\\Dormero.exe", L"C:\\"},
        {L"\\\\server\\share\\Dormero.exe", L"\\\\server\\share"},
        {L"Dormero.exe", L""},
    };
    for (auto [path, folder] : cases) EXPECT_EQ(TaskWorkingFolder(path), folder) << path;
}

TEST(TaskSchedulerText, LogonTriggerBeginsTodayAtMidnight) {
    TTaskTrigger1 t = MakeLogonTrigger(EncodeDate(2024, 2, 29) + EncodeTime(22, 15, 0));
    EXPECT_EQ(t.cbTriggerSize, 48);
    EXPECT_EQ(t.TriggerType, kTaskEventTriggerAtLogon);
    EXPECT_EQ(t.wBeginYear, 2024);
    EXPECT_EQ(t.wBeginMonth, 2);
    EXPECT_EQ(t.wBeginDay, 29);
    EXPECT_EQ(t.wStartHour + t.wStartMinute + t.wEndYear + t.wEndMonth + t.wEndDay, 0);
    EXPECT_EQ(t.MinutesDuration + t.MinutesInterval + t.rgFlags, 0u);
}

// A small reader of well-formed XML, strict where the scheduler's parser is:
// every tag closed in order, attributes quoted and once each, & and < only as
// references, one root element and nothing but blanks after it.
struct TXmlNode {
    std::wstring Name;
    std::map<std::wstring, std::wstring> Attributes;
    std::wstring Text;
    std::vector<TXmlNode> Children;

    const TXmlNode* Child(const std::wstring& name) const {
        for (const auto& c : Children)
            if (c.Name == name) return &c;
        return nullptr;
    }
    std::vector<std::wstring> ChildNames() const {
        std::vector<std::wstring> names;
        for (const auto& c : Children) names.push_back(c.Name);
        return names;
    }
    std::wstring TextOf(const std::wstring& name) const {
        const TXmlNode* c = Child(name);
        return c ? c->Text : L"<missing>";
    }
};

class TXmlReader {
public:
    explicit TXmlReader(std::wstring_view text) : FText(text) {}

    std::optional<TXmlNode> Document() {
        if (FText.substr(0, 5) == L"<?xml") {
            size_t end = FText.find(L"?>");
            if (end == std::wstring_view::npos) return std::nullopt;
            FDeclaration = std::wstring(FText.substr(0, end + 2));
            FPos = end + 2;
        }
        SkipBlanks();
        TXmlNode root;
        if (!Element(root)) return std::nullopt;
        SkipBlanks();
        if (FPos != FText.size()) return std::nullopt;
        return root;
    }
    const std::wstring& Declaration() const { return FDeclaration; }

private:
    static bool IsNameChar(wchar_t c) { return std::iswalnum(c) || c == L'_' || c == L'-' || c == L'.' || c == L':'; }
    void SkipBlanks() {
        while (FPos < FText.size() && std::iswspace(FText[FPos])) ++FPos;
    }
    std::wstring Name() {
        size_t start = FPos;
        while (FPos < FText.size() && IsNameChar(FText[FPos])) ++FPos;
        return std::wstring(FText.substr(start, FPos - start));
    }
    // Character data up to `stop`, references resolved; false on a bare & or <.
    bool CharData(wchar_t stop, std::wstring& out) {
        while (FPos < FText.size() && FText[FPos] != stop) {
            wchar_t c = FText[FPos];
            if (c == L'<') return false;
            if (c != L'&') {
                out += c;
                ++FPos;
                continue;
            }
            size_t semi = FText.find(L';', FPos);
            if (semi == std::wstring_view::npos) return false;
            std::wstring_view ref = FText.substr(FPos + 1, semi - FPos - 1);
            static const std::map<std::wstring_view, wchar_t> named = {
                {L"amp", L'&'}, {L"lt", L'<'}, {L"gt", L'>'}, {L"quot", L'"'}, {L"apos", L'\''}};
            if (auto it = named.find(ref); it != named.end()) {
                out += it->second;
            } else {
                return false;
            }
            FPos = semi + 1;
        }
        return FPos < FText.size();
    }
    bool Element(TXmlNode& node) {
        if (FPos >= FText.size() || FText[FPos] != L'<') return false;
        ++FPos;
        node.Name = Name();
        if (node.Name.empty()) return false;
        for (;;) {
            SkipBlanks();
            if (FPos >= FText.size()) return false;
            if (FText.substr(FPos, 2) == L"/>") {
                FPos += 2;
                return true;
            }
            if (FText[FPos] == L'>') {
                ++FPos;
                break;
            }
            std::wstring attribute = Name();
            if (attribute.empty() || FPos + 1 >= FText.size() || FText[FPos] != L'=') return false;
            wchar_t quote = FText[++FPos];
            if (quote != L'"' && quote != L'\'') return false;
            ++FPos;
            std::wstring value;
            if (!CharData(quote, value)) return false;
            ++FPos;
            if (!node.Attributes.emplace(attribute, value).second) return false;
        }
        for (;;) {
            std::wstring text;
            if (!CharData(L'<', text)) return false;
            node.Text += text;
            if (FText.substr(FPos, 2) == L"</") {
                FPos += 2;
                if (Name() != node.Name || FPos >= FText.size() || FText[FPos] != L'>') return false;
                ++FPos;
                if (!node.Children.empty() && !Trim(node.Text).empty()) return false;  // no mixed content here
                return true;
            }
            TXmlNode child;
            if (!Element(child)) return false;
            node.Children.push_back(std::move(child));
        }
    }

    std::wstring_view FText;
    size_t FPos = 0;
    std::wstring FDeclaration;
};

bool IsXmlDateTime(const std::wstring& text) {
    // yyyy-mm-ddThh:mm:ss, the form the schema's dateTime takes without a zone.
    if (text.size() != 19) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t expected = i == 4 || i == 7 ? L'-' : i == 10 ? L'T' : i == 13 || i == 16 ? L':' : L'0';
        if (expected == L'0' ? !std::iswdigit(text[i]) : text[i] != expected) return false;
    }
    return true;
}

// Children in an order the schema's sequence allows: each known, each once,
// never one that belongs before the last seen.
bool FollowsSequence(const std::vector<std::wstring>& names, const std::vector<std::wstring>& sequence) {
    size_t next = 0;
    for (const auto& name : names) {
        auto it = std::find(sequence.begin() + static_cast<long>(next), sequence.end(), name);
        if (it == sequence.end()) return false;
        next = static_cast<size_t>(it - sequence.begin()) + 1;
    }
    return true;
}

// Children of an "all" group: each known and each at most once.
bool FromAllGroup(const std::vector<std::wstring>& names, const std::set<std::wstring>& allowed) {
    std::set<std::wstring> seen;
    for (const auto& name : names)
        if (!allowed.count(name) || !seen.insert(name).second) return false;
    return true;
}

TNewTaskArgs LogonTaskArgs() {
    TNewTaskArgs args;
    args.Name = L"Dormero Task.job";
    args.Description = L"Dormero Task.";
    args.Program = L"C:\\Program Files\\Dormero\\Dormero.exe";
    args.Arguments = L"-a";
    args.UserId = L"OFFICE\\anna";
    args.StartTime = EncodeDate(1999, 1, 1) + EncodeTime(9, 7, 3);
    args.Author = L"Brindel Ltd.";
    return args;
}

TEST(TaskXml, TheLogonTaskFollowsTheSchema) {
    auto xml = BuildTaskXml(LogonTaskArgs(), EncodeDate(2025, 1, 5) + EncodeTime(23, 0, 0));
    ASSERT_TRUE(xml);
    TXmlReader reader(*xml);
    auto task = reader.Document();
    ASSERT_TRUE(task) << WideToUtf8(*xml);
    EXPECT_EQ(reader.Declaration(), L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>");
    EXPECT_EQ(task->Name, L"Task");
    EXPECT_EQ(task->Attributes.at(L"version"), L"1.2");
    EXPECT_EQ(task->Attributes.at(L"xmlns"), L"http://schemas.microsoft.com/windows/2004/02/mit/task");
    EXPECT_TRUE(FromAllGroup(task->ChildNames(),
                             {L"RegistrationInfo", L"Triggers", L"Settings", L"Data", L"Principals", L"Actions"}));

    const TXmlNode* info = task->Child(L"RegistrationInfo");
    ASSERT_TRUE(info);
    EXPECT_TRUE(FromAllGroup(info->ChildNames(), {L"URI", L"SecurityDescriptor", L"Source", L"Date", L"Author",
                                                  L"Version", L"Description", L"Documentation"}));
    EXPECT_EQ(info->TextOf(L"Author"), L"Brindel Ltd.");
    EXPECT_EQ(info->TextOf(L"Description"), L"Dormero Task.");

    // One logon trigger, for this user only, from the registration day and time.
    const TXmlNode* triggers = task->Child(L"Triggers");
    ASSERT_TRUE(triggers);
    ASSERT_EQ(triggers->ChildNames(), std::vector<std::wstring>{L"LogonTrigger"});
    const TXmlNode& logon = triggers->Children[0];
    EXPECT_EQ(logon.Attributes.at(L"id"), L"trigger1");
    EXPECT_TRUE(FollowsSequence(logon.ChildNames(), {L"Enabled", L"StartBoundary", L"EndBoundary", L"Repetition",
                                                     L"ExecutionTimeLimit", L"UserId", L"Delay"}))
        << WideToUtf8(*xml);
    EXPECT_EQ(logon.TextOf(L"Enabled"), L"true");
    EXPECT_TRUE(IsXmlDateTime(logon.TextOf(L"StartBoundary")));
    EXPECT_EQ(logon.TextOf(L"StartBoundary"), L"2025-01-05T09:07:03");
    EXPECT_EQ(logon.TextOf(L"UserId"), L"OFFICE\\anna");

    // Run with the user's own logon at the highest level, as the program needs.
    const TXmlNode* principals = task->Child(L"Principals");
    ASSERT_TRUE(principals);
    ASSERT_EQ(principals->ChildNames(), std::vector<std::wstring>{L"Principal"});
    const TXmlNode& principal = principals->Children[0];
    EXPECT_TRUE(FromAllGroup(principal.ChildNames(), {L"UserId", L"LogonType", L"GroupId", L"DisplayName",
                                                      L"RunLevel", L"ProcessTokenSidType", L"RequiredPrivileges"}));
    EXPECT_EQ(principal.TextOf(L"UserId"), L"OFFICE\\anna");
    EXPECT_EQ(principal.TextOf(L"LogonType"), L"InteractiveToken");
    EXPECT_EQ(principal.TextOf(L"RunLevel"), L"HighestAvailable");

    const TXmlNode* settings = task->Child(L"Settings");
    ASSERT_TRUE(settings);
    EXPECT_TRUE(FromAllGroup(settings->ChildNames(),
                             {L"AllowStartOnDemand", L"RestartOnFailure", L"MultipleInstancesPolicy",
                              L"DisallowStartIfOnBatteries", L"StopIfGoingOnBatteries", L"AllowHardTerminate",
                              L"StartWhenAvailable", L"NetworkProfileName", L"RunOnlyIfNetworkAvailable",
                              L"WakeToRun", L"Enabled", L"Hidden", L"DeleteExpiredTaskAfter", L"IdleSettings",
                              L"NetworkSettings", L"ExecutionTimeLimit", L"Priority", L"RunOnlyIfIdle",
                              L"UseUnifiedSchedulingEngine", L"DisallowStartOnRemoteAppSession"}));
    const std::pair<const wchar_t*, const wchar_t*> values[] = {
        {L"AllowStartOnDemand", L"true"},         {L"DisallowStartIfOnBatteries", L"false"},
        {L"StopIfGoingOnBatteries", L"false"},    {L"AllowHardTerminate", L"false"},
        {L"StartWhenAvailable", L"true"},         {L"Enabled", L"true"},
        {L"Hidden", L"false"},                    {L"ExecutionTimeLimit", L"PT0S"},
    };
    for (auto [name, value] : values) EXPECT_EQ(settings->TextOf(name), value) << WideToUtf8(name);

    const TXmlNode* actions = task->Child(L"Actions");
    ASSERT_TRUE(actions);
    // The context names the principal, as the schema's IDREF must.
    EXPECT_EQ(actions->Attributes.at(L"Context"), principal.Attributes.at(L"id"));
    ASSERT_EQ(actions->ChildNames(), std::vector<std::wstring>{L"Exec"});
    const TXmlNode& exec = actions->Children[0];
    EXPECT_TRUE(FromAllGroup(exec.ChildNames(), {L"Command", L"Arguments", L"WorkingDirectory"}));
    EXPECT_EQ(exec.TextOf(L"Command"), L"C:\\Program Files\\Dormero\\Dormero.exe");
    EXPECT_EQ(exec.TextOf(L"Arguments"), L"-a");
    EXPECT_EQ(exec.TextOf(L"WorkingDirectory"), L"C:\\Program Files\\Dormero");
}

TEST(TaskXml, TextsComeBackWhateverTheyHold) {
    TNewTaskArgs args = LogonTaskArgs();
    args.Program = L"D:\\R&D <tools> 'x'\\Dormero.exe";
    args.Description = L"A & B <\"c\"> ]]> &amp;";
    args.UserId = L"O'BRIEN & CO\\j\u00fcrgen";
    args.Arguments = L"-a \"quoted\"";
    args.Author = L"\u5BC6 \U0001F600";
    auto xml = BuildTaskXml(args, EncodeDate(2025, 1, 5));
    ASSERT_TRUE(xml);
    auto task = TXmlReader(*xml).Document();
    ASSERT_TRUE(task) << WideToUtf8(*xml);
    const TXmlNode& exec = task->Child(L"Actions")->Children.at(0);
    EXPECT_EQ(exec.TextOf(L"Command"), args.Program);
    EXPECT_EQ(exec.TextOf(L"Arguments"), args.Arguments);
    EXPECT_EQ(exec.TextOf(L"WorkingDirectory"), L"D:\\R&D <tools> 'x'");
    EXPECT_EQ(task->Child(L"RegistrationInfo")->TextOf(L"Description"), args.Description);
    EXPECT_EQ(task->Child(L"RegistrationInfo")->TextOf(L"Author"), args.Author);
    EXPECT_EQ(task->Child(L"Triggers")->Children.at(0).TextOf(L"UserId"), args.UserId);

    // Empty texts are left out: the schema allows none of them empty.
    args.UserId.clear();
    args.Arguments.clear();
    args.Description.clear();
    xml = BuildTaskXml(args, EncodeDate(2025, 1, 5));
    ASSERT_TRUE(xml);
    task = TXmlReader(*xml).Document();
    ASSERT_TRUE(task);
    EXPECT_EQ(task->Child(L"Triggers")->Children.at(0).ChildNames(),
              (std::vector<std::wstring>{L"Enabled", L"StartBoundary"}));
    EXPECT_FALSE(task->Child(L"Principals")->Children.at(0).Child(L"UserId"));
    EXPECT_EQ(task->Child(L"Actions")->Children.at(0).ChildNames(),
              (std::vector<std::wstring>{L"Command", L"WorkingDirectory"}));
    EXPECT_FALSE(task->Child(L"RegistrationInfo")->Child(L"Description"));
}

TEST(TaskXml, TextsXmlCannotCarryAreRefused) {
    const std::wstring bad[] = {std::wstring(L"a\x01" L"b"), std::wstring(L"a\0b", 3), L"\xFFFE", L"\xFFFF",
                                std::wstring(1, static_cast<wchar_t>(0xDC00)),
                                std::wstring(1, static_cast<wchar_t>(0xD800)) + L"x"};
    for (const auto& text : bad) {
        for (int field = 0; field < 4; ++field) {
            TNewTaskArgs args = LogonTaskArgs();
            std::wstring* target[] = {&args.Program, &args.Arguments, &args.UserId, &args.Description};
            *target[field] = text;
            EXPECT_FALSE(BuildTaskXml(args, EncodeDate(2025, 1, 5))) << field;
        }
    }
    // Tabs and line ends are text like any other.
    TNewTaskArgs args = LogonTaskArgs();
    args.Description = L"one\ttwo\r\nthree";
    EXPECT_TRUE(BuildTaskXml(args, EncodeDate(2025, 1, 5)));
}

TEST(TaskXml, TheReaderOfTheseTestsRefusesMalformedText) {
    // So that its acceptance above means something.
    const wchar_t* bad[] = {
        L"<Task><A>x</B></Task>", L"<Task>a & b</Task>", L"<Task>a < b</Task>", L"<Task a=1/>",
        L"<Task a=\"1\" a=\"2\"/>", L"<Task></Task><Task/>", L"<Task>&bogus;</Task>", L"<Task>",
    };
    for (const wchar_t* text : bad) EXPECT_FALSE(TXmlReader(text).Document()) << WideToUtf8(text);
    EXPECT_TRUE(TXmlReader(L"<Task a='&apos;'><B/> </Task>").Document());
}

const std::wstring kXmlFile = L"C:\\Users\\anna\\AppData\\Local\\Temp\\dtx1A2B.tmp";

TEST(TaskSchedulerText, SchtasksRegistersFromTheXmlFile) {
    auto line = BuildSchtasksCommandLine(L"Dormero Task.job", kXmlFile);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, L"schtasks /create /tn \"Dormero Task.job\" /xml \"" + kXmlFile + L"\"");
    EXPECT_EQ(line->find(L" /f"), std::wstring::npos);
    // No shell reads this line: &, |, ^ and % stay plain text inside the quotes.
    line = BuildSchtasksCommandLine(L"A & B %TEMP% ^|", L"D:\\R&D\\x.xml");
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, L"schtasks /create /tn \"A & B %TEMP% ^|\" /xml \"D:\\R&D\\x.xml\"");
    // Backslashes before a closing quote are doubled so that the quote still closes.
    line = BuildSchtasksCommandLine(L"Folder\\", kXmlFile);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, L"schtasks /create /tn \"Folder\\\\\" /xml \"" + kXmlFile + L"\"");

    const std::pair<std::wstring, std::wstring> refused[] = {
        {L"T\" /ru SYSTEM /tn \"U", kXmlFile}, {L"T", L"C:\\x\" /tn \"y.xml"}, {L"T\r\n", kXmlFile},
        {L"", kXmlFile},                        {L"T", L""},
    };
    for (const auto& [name, file] : refused) EXPECT_FALSE(BuildSchtasksCommandLine(name, file)) << WideToUtf8(name);
}

TEST(TaskSchedulerText, ErrorDetailIsTheSystemTextAndTheCode) {
    EXPECT_EQ(FormatSchedulerErrorDetail(static_cast<int32_t>(0x80004001), L"Not implemented.\r\n"),
              L"Not implemented. (0x80004001)");
    EXPECT_EQ(FormatSchedulerErrorDetail(static_cast<int32_t>(0x80070005), L""), L"0x80070005");
}

}  // namespace

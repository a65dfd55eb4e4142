// Dormero.com, the console companion: arms, cancels and asks the running copy
// from a script or a console. It runs without elevation, so that its output
// reaches the console that called it and a status asks for no rights; arming
// with no copy running starts Dormero.exe, which asks for its rights itself.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/ScriptCommand.h"
#include "settings/Config.h"
#include "settings/FileStore_win.h"
#include "settings/Language_win.h"
#include "settings/SettingsKeys.h"
#include "shell/ScriptPipe_win.h"
#include "system/OsFacts_win.h"
#include "system/TextUtil.h"

namespace {

constexpr DWORD kStartWaitMs = 60000;  // the rights prompt and the start of Dormero.exe
// Once a request is sent, its answer comes within this or the companion gives up.
constexpr DWORD kAnswerWaitMs = 20000;

// Text to a console as it is; to a file or a pipe as UTF-8, which scripts read.
void Print(DWORD which, const std::wstring& text) {
    HANDLE out = GetStdHandle(which);
    if (!out || out == INVALID_HANDLE_VALUE) return;
    const std::wstring line = text + L"\n";
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(out, &mode)) {
        WriteConsoleW(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        return;
    }
    std::string bytes = WideToUtf8(line);
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The settings' language, as the program would show it.
TLangLookup ActiveLanguage() {
    InstallLanguageHost(MakeWin32LanguageHost());
    TConfig config;
    TWinFileStore files;
    LocateConfig(config, ModuleFileName(), AppDataFolder(), files);
    wchar_t name[128] = {};
    GetPrivateProfileStringW(kSettingsSection, SettingsKey::Language, L"", name, 128, config.ConfigFile.c_str());
    std::wstring language, langFile;
    if (name[0]) {
        for (const std::wstring& known : Languages().ListLanguages(config.path))
            if (SameText(known, name)) Languages().LoadLanguage(config.path, known, language, langFile);
    }
    return [](const std::wstring& section, const std::wstring& key, const std::wstring& def) {
        return Languages().HasActiveCache() ? Languages().GetLangText(section, key, def) : def;
    };
}

// From the console without echo, or a line of standard input.
std::wstring ReadPassword(const TLangLookup& lang) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    std::wstring password;
    if (GetConsoleMode(in, &mode)) {
        HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
        // The language files' values are trimmed: the blank before the typing is ours.
        const std::wstring prompt = Trim(LangText(lang, lk::PasswordPrompt)) + L" ";
        DWORD written = 0;
        WriteConsoleW(err, prompt.data(), static_cast<DWORD>(prompt.size()), &written, nullptr);
        SetConsoleMode(in, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
        wchar_t buffer[256];
        DWORD got = 0;
        if (ReadConsoleW(in, buffer, 255, &got, nullptr)) password.assign(buffer, got);
        SetConsoleMode(in, mode);
        WriteConsoleW(err, L"\n", 1, &written, nullptr);
    } else {
        std::string bytes;
        char c = 0;
        DWORD got = 0;
        while (bytes.size() < kScriptPasswordLimit && ReadFile(in, &c, 1, &got, nullptr) && got == 1 && c != '\n') bytes.push_back(c);
        password = Utf8ToWide(bytes);
    }
    while (!password.empty() && (password.back() == L'\r' || password.back() == L'\n')) password.pop_back();
    return password;
}

bool StartProgram() {
    const std::wstring exe = ExtractFolderPart(ModuleFileName()) + L"Dormero.exe";
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOASYNC;
    info.lpFile = exe.c_str();
    info.lpParameters = L"-a";
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
}

int Finish(const TScriptAnswer& answer) {
    Print(answer.Exit == seDone ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE, answer.Text);
    return answer.Exit;
}

// The line for an exchange that brought no answer, and the exit code 4 with it.
int NotReached(const TLangLookup& lang, TExchangeOutcome outcome) {
    std::wstring line;
    switch (outcome) {
    case TExchangeOutcome::Busy:
        line = LangText(lang, lk::Busy);
        break;
    case TExchangeOutcome::Impostor:
        line = LangText(lang, lk::Impostor);
        break;
    case TExchangeOutcome::NoAnswer:
        line = LangText(lang, lk::NoAnswer);
        if (size_t at = line.find(L"%d"); at != std::wstring::npos)
            line.replace(at, 2, std::to_wstring(kAnswerWaitMs / 1000));
        break;
    default:
        line = LangText(lang, lk::NotReached);
    }
    Print(STD_ERROR_HANDLE, line);
    return seNotReached;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::wstring> args(argv + 1, argv + argc);
    const TLangLookup lang = ActiveLanguage();
    // Read here first: a bad argument changes nothing and starts nothing.
    TScriptParse parsed = ParseScriptArguments(args, LocalNow(), lang);
    if (!parsed.Ok) {
        Print(STD_ERROR_HANDLE, parsed.Error);
        return seBadArguments;
    }
    if (parsed.Command.Verb == TScriptVerb::Help) {
        Print(STD_OUTPUT_HANDLE, ScriptUsage(lang));
        return seDone;
    }
    TExchange exchange = ExchangeWithRunningCopy(EncodeScriptRequest(L"", args), 2000, kAnswerWaitMs);
    // Only where no pipe exists is the program started; a busy or foreign pipe is not ours to replace.
    if (exchange.Outcome == TExchangeOutcome::NotRunning && parsed.Command.Verb == TScriptVerb::Arm && StartProgram())
        exchange = ExchangeWithRunningCopy(EncodeScriptRequest(L"", args), kStartWaitMs, kAnswerWaitMs);
    if (exchange.Outcome != TExchangeOutcome::Answered) return NotReached(lang, exchange.Outcome);
    if (exchange.Answer.NeedsPassword) {
        exchange = ExchangeWithRunningCopy(EncodeScriptRequest(ReadPassword(lang), args), 60000, kAnswerWaitMs);
        if (exchange.Outcome != TExchangeOutcome::Answered) return NotReached(lang, exchange.Outcome);
    }
    return Finish(exchange.Answer);
}

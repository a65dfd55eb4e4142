// What reading a settings or language file costs, by its shape: time to load
// and to look every key up, and the peak memory of a process that did only
// that, for files of growing size. Linear reading shows as time and memory
// that grow with the file and no faster; files past the reader's bounds are
// refused at once. Run: build/native/dormero_files_bench
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "settings/IniFile.h"
#include "settings/Language.h"
#include "settings/TextCodec.h"

namespace {

struct TShape {
    const char* Name;
    std::function<std::wstring(size_t)> Make;  // a file of about n lines
};

std::wstring ShortLines(size_t n) {
    std::wstring t = L"[Settings]\r\n";
    for (size_t i = 0; i < n; ++i) t += L"a=b\r\n";
    return t;
}

std::wstring RepeatedKeys(size_t n) {
    std::wstring t = L"[Settings]\r\n";
    for (size_t i = 0; i < n; ++i) t += L"Language=Deutsch" + std::to_wstring(i % 10) + L"\r\n";
    return t;
}

std::wstring ManySections(size_t n) {
    std::wstring t;
    for (size_t i = 0; i < n / 4; ++i) {
        std::wstring s = std::to_wstring(i);
        t += L"[Section" + s + L"]\r\nk1=" + s + L"\r\nk2=" + s + L"\r\nk3=" + s + L"\r\n";
    }
    return t;
}

// Loads the text as the program does: the INI reader, then every section and
// key into the language table, then one lookup per key.
void Read(const std::wstring& text, bool& refused, size_t& keys) {
    TIniFile ini;
    refused = !ini.LoadFromText(text);
    TLanguageTable table;
    keys = 0;
    for (const auto& section : ini.Sections())
        for (const auto& key : ini.Keys(section)) {
            table.Add(section, key, ini.ReadString(section, key, L""));
            ++keys;
        }
    for (const auto& section : table.Sections())
        for (const auto& key : table.Keys(section)) (void)table.Read(section, key);
}

}  // namespace

int main() {
    const TShape shapes[] = {
        {"short lines", ShortLines}, {"repeated keys", RepeatedKeys}, {"many sections", ManySections}};
    std::printf("%-14s %9s %9s %10s %10s %9s\n", "shape", "lines", "file KiB", "read ms", "peak MiB", "result");
    for (const auto& shape : shapes) {
        for (size_t n : {1000u, 10000u, 50000u, 150000u, 400000u, 4000000u}) {
            int pipes[2];
            if (pipe(pipes) != 0) return 1;
            pid_t child = fork();
            if (child == 0) {
                close(pipes[0]);
                const std::wstring text = shape.Make(n);
                rusage before{};
                getrusage(RUSAGE_SELF, &before);
                auto start = std::chrono::steady_clock::now();
                bool refused = false;
                size_t keys = 0;
                Read(text, refused, keys);
                double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                rusage after{};
                getrusage(RUSAGE_SELF, &after);
                // As the file is on disk: UTF-16, two bytes a character.
                double kib = text.size() * 2 / 1024.0;
                char line[160];
                int len = std::snprintf(line, sizeof line, "%-14s %9zu %9.0f %10.1f %10.1f %9s\n", shape.Name, n, kib,
                                        ms, after.ru_maxrss / 1024.0, refused ? "refused" : "read");
                if (write(pipes[1], line, len) != len) _exit(1);
                _exit(0);
            }
            close(pipes[1]);
            char buf[160] = {};
            ssize_t got = read(pipes[0], buf, sizeof buf - 1);
            close(pipes[0]);
            waitpid(child, nullptr, 0);
            if (got > 0) std::fputs(buf, stdout);
        }
    }
    return 0;
}

// What the running copy does with bytes from its pipe: the request is decoded,
// then its arguments are read by the command-line parser. Whatever is accepted
// must come back the same through the encoder, and no argument past the limits
// may reach the parser's other rules.
#include <cstdlib>
#include <string>

#include "engine/ScriptCommand.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

const TDateTime kNow = EncodeDate(2026, 12, 14) + EncodeTime(10, 30, 0);

std::wstring English(const std::wstring&, const std::wstring&, const std::wstring& def) { return def; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The pipe carries UTF-16 units; an odd last byte is dropped as the server drops the message.
    std::wstring wire(size / 2, L'\0');
    for (size_t i = 0; i < wire.size(); ++i) wire[i] = static_cast<wchar_t>(data[2 * i] | data[2 * i + 1] << 8);
    std::optional<TScriptRequest> request = DecodeScriptRequest(wire);
    if (!request) return 0;
    if (request->Args.size() > kScriptArgCountLimit || request->Password.size() > kScriptPasswordLimit) std::abort();
    std::optional<TScriptRequest> again = DecodeScriptRequest(EncodeScriptRequest(request->Password, request->Args));
    if (!again || again->Password != request->Password || again->Args != request->Args) std::abort();

    TScriptParse parsed = ParseScriptArguments(request->Args, kNow, English);
    if (parsed.Ok == !parsed.Error.empty()) std::abort();
    if (parsed.Ok) {
        for (const std::wstring& arg : request->Args)
            if (arg.size() > kScriptArgLengthLimit) std::abort();
        // The window's editor takes any command that was read.
        (void)EditorValuesFor(parsed.Command, TEditorValues{});
    }
    // An answer of any text travels whole or as the line that says it was too long.
    TScriptAnswer answer{parsed.Ok ? seDone : seBadArguments, parsed.Ok ? L"" : parsed.Error, false};
    std::optional<TScriptAnswer> back = DecodeScriptAnswer(EncodeScriptAnswer(answer));
    if (!back || back->Text != answer.Text || back->Exit != answer.Exit) std::abort();
    return 0;
}

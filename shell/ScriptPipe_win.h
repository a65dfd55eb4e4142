#pragma once
// The channel between the console companion and the running copy: a named pipe
// of this user in this session. Only this user's processes may open it (its
// access list names the user alone), remote clients are refused, and a client
// of another session is turned away; what arrives is read again by the same
// parser as the companion's and never bypasses the password. The companion
// speaks only to this user's Dormero.exe from its own folder.

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ScriptCommand.h"

// \\.\pipe\Dormero.<session>.<user SID>
std::wstring ScriptPipeName();

// What the running copy does with a request: the answer, and how long to wait
// before it is sent (after a wrong password).
struct TScriptReply {
    TScriptAnswer Answer;
    unsigned WaitMs = 0;
};
using TScriptHandler = std::function<TScriptReply(const TScriptRequest&)>;

class TScriptPipeServer {
public:
    // `handle` runs on the window's thread through `synchronize`, which must
    // return false once that thread takes no more calls.
    using TSynchronize = std::function<bool(const std::function<void()>&)>;
    TScriptPipeServer(TSynchronize synchronize, TScriptHandler handle);
    ~TScriptPipeServer();
    // False when the pipe could not be made (another process holds the name).
    bool Listening() const { return FListening; }

    // Clients served at once; a client has this long to send its request and,
    // once answered, to read the answer.
    static constexpr DWORD kInstances = 4;
    static constexpr DWORD kClientWaitMs = 3000;

private:
    struct TState;  // shared with the threads
    std::shared_ptr<TState> FState;
    bool FListening = false;
    std::vector<std::thread> FThreads;
};

// The companion's side: one exchange with the running copy.
enum class TExchangeOutcome {
    Answered,
    NotRunning,  // no pipe of that name
    Busy,        // every instance stayed taken
    Impostor,    // the pipe's other end is not this user's Dormero.exe of the companion's folder
    NoAnswer,    // no whole answer within the answer's deadline
};
struct TExchange {
    TExchangeOutcome Outcome = TExchangeOutcome::NotRunning;
    TScriptAnswer Answer;
};
// Waits up to `connectWaitMs` for the pipe and up to `answerWaitMs` for the answer;
// nothing is sent before the server's process has been checked.
TExchange ExchangeWithRunningCopy(const std::wstring& wire, DWORD connectWaitMs, DWORD answerWaitMs);

// Whether the process at the server end of `pipe` runs as this user from the file `program`.
bool PipeServerIsProgram(HANDLE pipe, const std::wstring& program);

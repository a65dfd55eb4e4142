#pragma once
// The channel between the console companion and the running copy: a named pipe
// of this user in this session. Only this user's processes may open it (its
// access list names the user alone), remote clients are refused, and a client
// of another session is turned away; what arrives is read again by the same
// parser as the companion's and never bypasses the password.

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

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

private:
    struct TState;  // shared with the thread, which may outlive this object
    std::shared_ptr<TState> FState;
    bool FListening = false;
    std::thread FThread;
};

// The companion's side: one exchange with the running copy; nullopt when none
// answers within `waitMs`.
std::optional<TScriptAnswer> ExchangeWithRunningCopy(const std::wstring& wire, DWORD waitMs);

#include "shell/ScriptPipe_win.h"

#include <sddl.h>

#include <vector>

#include "system/WinHandles.h"

namespace {

constexpr DWORD kPipeBuffer = kScriptWireLimit * sizeof(wchar_t) + 64;

std::wstring UserSidText() {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return {};
    THandle token(raw);
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size ? size : 1);
    if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return {};
    std::wstring sid = text;
    LocalFree(text);
    return sid;
}

DWORD OwnSession() {
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    return session;
}

// Full access for this user alone; labelled medium so that the companion, which
// runs without elevation, may open the pipe of a copy that runs elevated.
struct TPipeSecurity {
    PSECURITY_DESCRIPTOR Descriptor = nullptr;
    SECURITY_ATTRIBUTES Attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    explicit TPipeSecurity(const std::wstring& sid) {
        if (sid.empty()) return;
        for (const std::wstring& sddl : {L"D:P(A;;GA;;;" + sid + L")S:(ML;;NW;;;ME)", L"D:P(A;;GA;;;" + sid + L")"}) {
            if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &Descriptor,
                                                                     nullptr))
                break;
            Descriptor = nullptr;
        }
        Attributes.lpSecurityDescriptor = Descriptor;
    }
    ~TPipeSecurity() {
        if (Descriptor) LocalFree(Descriptor);
    }
    bool Ok() const { return Descriptor != nullptr; }
};

HANDLE MakePipeInstance(const std::wstring& name, bool first) {
    TPipeSecurity security(UserSidText());
    if (!security.Ok()) return INVALID_HANDLE_VALUE;
    // The first instance must be ours: a name someone else made first is not served.
    DWORD open = PIPE_ACCESS_DUPLEX | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
    return CreateNamedPipeW(name.c_str(), open, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT |
                                                    PIPE_REJECT_REMOTE_CLIENTS,
                            1, kPipeBuffer, kPipeBuffer, 0, &security.Attributes);
}

bool ReadMessage(HANDLE pipe, std::wstring& text) {
    std::vector<char> bytes;
    char chunk[4096];
    for (;;) {
        DWORD got = 0;
        BOOL ok = ReadFile(pipe, chunk, sizeof chunk, &got, nullptr);
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() > kPipeBuffer) return false;
        if (ok) break;
        if (GetLastError() != ERROR_MORE_DATA) return false;
    }
    if (bytes.size() % sizeof(wchar_t) != 0) return false;
    text.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    return true;
}

bool WriteMessage(HANDLE pipe, const std::wstring& text) {
    DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    DWORD written = 0;
    return WriteFile(pipe, text.data(), size, &written, nullptr) && written == size;
}

}  // namespace

std::wstring ScriptPipeName() {
    return L"\\\\.\\pipe\\Dormero." + std::to_wstring(OwnSession()) + L"." + UserSidText();
}

struct TScriptPipeServer::TState {
    TSynchronize Synchronize;
    TScriptHandler Handle;
    std::wstring Name;
    HANDLE Pipe = INVALID_HANDLE_VALUE;
    std::atomic<bool> Stop{false}, Done{false};
    std::atomic<HANDLE> Thread{nullptr};

    void Run() {
        HANDLE self = nullptr;
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
        Thread = self;
        while (!Stop) {
            BOOL connected = ConnectNamedPipe(Pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED;
            if (connected && !Stop) Serve();
            DisconnectNamedPipe(Pipe);
        }
        CloseHandle(Pipe);
        Done = true;
    }

    void Serve() {
        // A client of another session (a user's other logon) is not served.
        ULONG clientPid = 0;
        DWORD clientSession = 0;
        if (!GetNamedPipeClientProcessId(Pipe, &clientPid) || !ProcessIdToSessionId(clientPid, &clientSession) ||
            clientSession != OwnSession())
            return;
        std::wstring wire;
        if (!ReadMessage(Pipe, wire) || Stop) return;
        TScriptReply reply;
        std::optional<TScriptRequest> request = DecodeScriptRequest(wire);
        if (!request) {
            reply.Answer = {seBadArguments, L"The request could not be read.", false};
        } else if (!Synchronize([&] { reply = Handle(*request); })) {
            return;
        }
        if (reply.WaitMs) Sleep(reply.WaitMs);
        WriteMessage(Pipe, EncodeScriptAnswer(reply.Answer));
        FlushFileBuffers(Pipe);
    }
};

TScriptPipeServer::TScriptPipeServer(TSynchronize synchronize, TScriptHandler handle)
    : FState(std::make_shared<TState>()) {
    FState->Synchronize = std::move(synchronize);
    FState->Handle = std::move(handle);
    FState->Name = ScriptPipeName();
    FState->Pipe = MakePipeInstance(FState->Name, true);
    FListening = FState->Pipe != INVALID_HANDLE_VALUE;
    if (FListening) FThread = std::thread([state = FState] { state->Run(); });
}

TScriptPipeServer::~TScriptPipeServer() {
    if (!FThread.joinable()) return;
    TState& state = *FState;
    state.Stop = true;
    // The thread waits for a client or for a client's bytes: a connection of our own
    // wakes the first, cancelling the read the second. (A request waiting for the
    // window's thread is let go by the synchronizer, closed before this.)
    const ULONGLONG end = GetTickCount64() + 3000;
    while (!state.Done && GetTickCount64() < end) {
        HANDLE wake = CreateFileW(state.Name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
        if (wake != INVALID_HANDLE_VALUE) CloseHandle(wake);
        if (HANDLE thread = state.Thread.load()) CancelSynchronousIo(thread);
        Sleep(20);
    }
    if (state.Done) {
        FThread.join();
        if (HANDLE thread = state.Thread.exchange(nullptr)) CloseHandle(thread);
    } else {
        FThread.detach();  // a client that holds on: the thread keeps its state and ends with the process
    }
}

std::optional<TScriptAnswer> ExchangeWithRunningCopy(const std::wstring& wire, DWORD waitMs) {
    const std::wstring name = ScriptPipeName();
    const ULONGLONG end = GetTickCount64() + waitMs;
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (;;) {
        pipe = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (pipe != INVALID_HANDLE_VALUE) break;
        if (GetTickCount64() >= end) return std::nullopt;
        // Busy with another client, or not there yet.
        if (GetLastError() == ERROR_PIPE_BUSY) WaitNamedPipeW(name.c_str(), 500);
        else Sleep(200);
    }
    THandle owned(pipe);
    DWORD mode = PIPE_READMODE_MESSAGE;
    SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr);
    if (!WriteMessage(pipe, wire)) return std::nullopt;
    std::wstring answer;
    if (!ReadMessage(pipe, answer)) return std::nullopt;
    return DecodeScriptAnswer(answer);
}

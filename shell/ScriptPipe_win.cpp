/*
 * Serves and opens the per-user, per-session named pipe over which a client sends one script
 * request and gets one answer. The server constructor makes up to kInstances overlapped
 * message-mode instances, the first claiming the name, and gives each to its own thread running
 * TState::Run. Each thread connects clients one after another, checks their session, reads one
 * request under a deadline, runs the handler through the synchronizer and writes the encoded
 * answer. Every wait goes through TPipeIo, which also watches the shared stop event, so the
 * destructor's SetEvent ends all threads before it joins them. On the client side,
 * ExchangeWithRunningCopy retries opening the pipe until its deadline and checks that the server
 * is the same user and the same program file before it writes anything.
 */
#include "shell/ScriptPipe_win.h"

#include <sddl.h>

#include <algorithm>
#include <vector>

#include "system/OsFacts_win.h"
#include "system/TextUtil.h"
#include "system/WinHandles_win.h"

namespace {

// Each direction's buffer holds a request of kScriptWireLimit characters in UTF-16 bytes, plus 64
// bytes.
constexpr DWORD kPipeBuffer = kScriptWireLimit * sizeof(wchar_t) + 64;

// The current process's user SID as text, or empty on any failure; an empty result stops
// TPipeSecurity from building a descriptor, so no instance is made.
std::wstring UserSidText() {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return {};
    THandle token(raw);
    DWORD size = 0;
    // The first call only reports the needed size; a size of zero still gives a one-byte buffer so
    // data() is valid and the second call fails rather than reading nothing.
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size ? size : 1);
    if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return {};
    std::wstring sid = text;
    // The string comes from a system allocation, so it is copied into the std::wstring before
    // LocalFree.
    LocalFree(text);
    return sid;
}

// The session of this process, or 0 if the query fails; both the pipe name and the server's client
// check compare against it.
DWORD OwnSession() {
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    return session;
}

// Full access for this user alone; labelled medium so that the companion, which
// runs without elevation, may open the pipe of a copy that runs elevated.
struct TPipeSecurity {
    // Owned and freed in the destructor; null means neither descriptor could be built.
    PSECURITY_DESCRIPTOR Descriptor = nullptr;
    SECURITY_ATTRIBUTES Attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    explicit TPipeSecurity(const std::wstring& sid) {
        if (sid.empty()) return;
        // The access list with the medium integrity label is tried first and, if that conversion
        // fails, the same access list without a label; a failed attempt resets Descriptor, so Ok()
        // is false only when both fail.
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

// The descriptor is freed when this function returns, after CreateNamedPipeW has used it.
HANDLE MakePipeInstance(const std::wstring& name, bool first) {
    TPipeSecurity security(UserSidText());
    // Without a descriptor no instance is made, and the constructor's loop stops starting threads.
    if (!security.Ok()) return INVALID_HANDLE_VALUE;
    // The first instance must be ours: a name someone else made first is not served.
    DWORD open = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
    // Message mode keeps each request and answer whole, remote clients are refused, and kInstances
    // caps how many instances the name may have.
    return CreateNamedPipeW(name.c_str(), open,
                            PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                            TScriptPipeServer::kInstances, kPipeBuffer, kPipeBuffer, 0, &security.Attributes);
}

// One overlapped operation at a time on one handle, with a deadline and an event that stops it.
class TPipeIo {
public:
    // The event is manual-reset, as overlapped I/O needs; if it could not be made, Ok() is false
    // and Run's loop does not start.
    TPipeIo(HANDLE pipe, HANDLE stop) : FPipe(pipe), FStop(stop), FEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        FOv.hEvent = FEvent.get();
    }
    bool Ok() const { return static_cast<bool>(FEvent); }

    enum TResult { Done, More, Failed };
    // Done when a client is connected, either at once or, with ERROR_PIPE_CONNECTED, one that
    // connected before this call; otherwise it waits like any other operation.
    TResult Connect(ULONGLONG end) {
        Reset();
        if (ConnectNamedPipe(FPipe, &FOv)) return Done;
        if (GetLastError() == ERROR_PIPE_CONNECTED) return Done;
        DWORD got = 0;
        return Await(false, end, got);
    }
    // More means the message is longer than `size`: `got` holds this part and the rest comes with
    // the next Read.
    TResult Read(void* buffer, DWORD size, DWORD& got, ULONGLONG end) {
        Reset();
        return Await(ReadFile(FPipe, buffer, size, nullptr, &FOv), end, got);
    }
    TResult Write(const void* data, DWORD size, ULONGLONG end) {
        Reset();
        DWORD written = 0;
        TResult r = Await(WriteFile(FPipe, data, size, nullptr, &FOv), end, written);
        // A short write counts as Failed, so callers never treat part of a message as sent.
        return r == Done && written == size ? Done : Failed;
    }

private:
    // Every call reuses the same OVERLAPPED, so the previous operation's offsets and status are
    // cleared while the event is kept.
    void Reset() {
        HANDLE event = FOv.hEvent;
        FOv = OVERLAPPED{};
        FOv.hEvent = event;
    }
    // `started` is what the Win32 call returned; an immediate error other than pending or
    // more-data fails at once, otherwise the operation is awaited and its result read.
    TResult Await(BOOL started, ULONGLONG end, DWORD& got) {
        got = 0;
        if (!started) {
            const DWORD error = GetLastError();
            if (error != ERROR_IO_PENDING && error != ERROR_MORE_DATA) return Failed;
        }
        if (!HasOverlappedIoCompleted(&FOv)) {
            const ULONGLONG now = GetTickCount64();
            // Milliseconds left until `end`: kForever waits without limit and a passed deadline
            // gives 0, so the wait only polls. E.g. end 10500 at now 10000 gives 500.
            const DWORD left = end == kForever ? INFINITE : end > now ? static_cast<DWORD>(end - now) : 0;
            HANDLE waits[2] = {FOv.hEvent, FStop};
            // Anything but the I/O event (the stop event, a timeout or a failed wait) cancels the
            // operation and then waits for it to finish, because until then the kernel may still
            // write into FOv and the caller's buffer.
            if (WaitForMultipleObjects(FStop ? 2 : 1, waits, FALSE, left) != WAIT_OBJECT_0) {
                CancelIoEx(FPipe, &FOv);
                GetOverlappedResult(FPipe, &FOv, &got, TRUE);
                got = 0;
                return Failed;
            }
        }
        if (GetOverlappedResult(FPipe, &FOv, &got, TRUE)) return Done;
        return GetLastError() == ERROR_MORE_DATA ? More : Failed;
    }

    // FStop may be null, as on the client side; then only the I/O event is waited on.
    HANDLE FPipe, FStop;
    THandle FEvent;
    OVERLAPPED FOv{};

public:
    static constexpr ULONGLONG kForever = ~0ULL;
};

// One message, whole, of at most `limit` bytes, by `end`.
bool ReadMessage(TPipeIo& io, std::wstring& text, size_t limit, ULONGLONG end) {
    // Collects the parts of one message until a Read returns Done; each More part fills the whole
    // chunk. E.g. a 10000-byte message arrives as 4096, 4096 and 1808 bytes.
    std::vector<char> bytes;
    char chunk[4096];
    for (;;) {
        DWORD got = 0;
        TPipeIo::TResult r = io.Read(chunk, sizeof chunk, got, end);
        if (r == TPipeIo::Failed) return false;
        bytes.insert(bytes.end(), chunk, chunk + got);
        // Checked after each part, so an oversized message is refused once it passes `limit`
        // rather than read to its end.
        if (bytes.size() > limit) return false;
        if (r == TPipeIo::Done) break;
    }
    // An odd byte count cannot be UTF-16 text and is refused.
    if (bytes.size() % sizeof(wchar_t) != 0) return false;
    text.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    return true;
}

bool WriteMessage(TPipeIo& io, const std::wstring& text, ULONGLONG end) {
    // Sends the string's UTF-16 bytes without a terminator as one message; the reader takes the
    // length from the message size.
    return io.Write(text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), end) == TPipeIo::Done;
}

// Largest request the server accepts, in bytes.
constexpr size_t kRequestBytes = kScriptWireLimit * sizeof(wchar_t);
// The client accepts an answer of up to kScriptAnswerLimit plus 32 characters, in bytes.
constexpr size_t kAnswerBytes = (kScriptAnswerLimit + 32) * sizeof(wchar_t);

// The identity of a file, whichever path names it.
std::optional<BY_HANDLE_FILE_INFORMATION> FileIdentity(const std::wstring& path) {
    // Only attributes are asked for, with every sharing mode, so a file another process has open
    // still opens; backup semantics lets a directory open too.
    THandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file || file.get() == INVALID_HANDLE_VALUE) {
        file.release();
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
    // Volume serial number and file index together name the file whatever path led to it;
    // PipeServerIsProgram compares exactly these.
    return info;
}

// The raw TOKEN_USER bytes of the process's token, empty on any failure, fetched with the same
// two-call size query as UserSidText.
std::vector<BYTE> TokenUserOf(HANDLE process) {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &raw)) return {};
    THandle token(raw);
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size ? size : 1);
    if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
    return buffer;
}

}  // namespace

// Session and SID both go into the name, so each user in each session has a name of their own.
std::wstring ScriptPipeName() {
    return L"\\\\.\\pipe\\Dormero." + std::to_wstring(OwnSession()) + L"." + UserSidText();
}

bool PipeServerIsProgram(HANDLE pipe, const std::wstring& program) {
    ULONG pid = 0;
    // Without a server process id there is nothing to check, so the answer is no.
    if (!GetNamedPipeServerProcessId(pipe, &pid) || pid == 0) return false;
    // Limited query access is enough for both the token and the image name.
    THandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return false;
    // The same user: the pipe's name space is the machine's, and any user may make a name first.
    std::vector<BYTE> theirs = TokenUserOf(process.get()), ours = TokenUserOf(GetCurrentProcess());
    // Failing to read either token counts as a mismatch.
    if (theirs.empty() || ours.empty() ||
        !EqualSid(reinterpret_cast<TOKEN_USER*>(theirs.data())->User.Sid,
                  reinterpret_cast<TOKEN_USER*>(ours.data())->User.Sid))
        return false;
    // The same file as the program beside the companion, however its path is spelled.
    std::wstring image(32768, L'\0');
    // 32768 characters covers the longest extended-length path; on return `length` is the count
    // written, without the terminator.
    DWORD length = static_cast<DWORD>(image.size());
    if (!QueryFullProcessImageNameW(process.get(), 0, image.data(), &length)) return false;
    image.resize(length);
    // Compared by file identity rather than text, so a different spelling of the same file's path
    // matches; a file that cannot be opened on either side is a mismatch.
    std::optional<BY_HANDLE_FILE_INFORMATION> a = FileIdentity(image), b = FileIdentity(program);
    return a && b && a->dwVolumeSerialNumber == b->dwVolumeSerialNumber && a->nFileIndexHigh == b->nFileIndexHigh &&
           a->nFileIndexLow == b->nFileIndexLow;
}

struct TScriptPipeServer::TState {
    TSynchronize Synchronize;
    TScriptHandler Handle;
    // Manual-reset, so one SetEvent releases every thread's waits and stays set for the loop
    // checks that follow.
    THandle Stop{CreateEventW(nullptr, TRUE, FALSE, nullptr)};

    // One instance: its clients one after another until the server stops.
    void Run(HANDLE pipe) {
        TPipeIo io(pipe, Stop.get());
        // Each pass serves at most one client; the loop ends once Stop is set.
        while (io.Ok() && WaitForSingleObject(Stop.get(), 0) == WAIT_TIMEOUT) {
            // Connect has no deadline, but it returns Failed as soon as Stop is set.
            if (io.Connect(TPipeIo::kForever) == TPipeIo::Done) Serve(pipe, io);
            else WaitForSingleObject(Stop.get(), 50);  // a client gone before it was seen
            // Disconnecting on every path frees the instance for the next client, whatever Serve
            // did.
            DisconnectNamedPipe(pipe);
        }
        // The thread owns its instance handle and closes it itself.
        CloseHandle(pipe);
    }

    // One connected client: session check, one request read within kClientWaitMs, the handler on
    // the window's thread, an optional delay, then one answer.
    void Serve(HANDLE pipe, TPipeIo& io) {
        // A client of another session (a user's other logon) is not served.
        ULONG clientPid = 0;
        DWORD clientSession = 0;
        // Failing to learn the client's session also ends service without an answer.
        if (!GetNamedPipeClientProcessId(pipe, &clientPid) || !ProcessIdToSessionId(clientPid, &clientSession) ||
            clientSession != OwnSession())
            return;
        // A client that sends nothing holds this instance only until the deadline.
        std::wstring wire;
        if (!ReadMessage(io, wire, kRequestBytes, GetTickCount64() + kClientWaitMs)) return;
        TScriptReply reply;
        // An unreadable request still gets an answer, so the client does not wait out its own
        // deadline.
        std::optional<TScriptRequest> request = DecodeScriptRequest(wire);
        if (!request) {
            reply.Answer = {seBadArguments, L"The request could not be read.", false};
        } else if (!Synchronize([&] { reply = Handle(*request); })) {
            return;
        }
        // The handler's delay waits on Stop, so a shutdown cuts it short and nothing is sent.
        if (reply.WaitMs && WaitForSingleObject(Stop.get(), reply.WaitMs) != WAIT_TIMEOUT) return;
        if (!WriteMessage(io, EncodeScriptAnswer(reply.Answer), GetTickCount64() + kClientWaitMs)) return;
        // A disconnect drops what is unread: the client closes its end once it has the answer.
        char none[16];
        DWORD got = 0;
        const ULONGLONG end = GetTickCount64() + kClientWaitMs;
        // Done or More keeps the loop going while the client sends anything; Failed ends it,
        // whether the client closed its end, `end` passed or Stop was set.
        while (io.Read(none, sizeof none, got, end) != TPipeIo::Failed) {
        }
    }
};

// Without the stop event no thread is made and Listening() stays false.
TScriptPipeServer::TScriptPipeServer(TSynchronize synchronize, TScriptHandler handle)
    : FState(std::make_shared<TState>()) {
    FState->Synchronize = std::move(synchronize);
    FState->Handle = std::move(handle);
    if (!FState->Stop) return;
    const std::wstring name = ScriptPipeName();
    // Instance 0 claims the name with FILE_FLAG_FIRST_PIPE_INSTANCE; if that fails no thread
    // starts, while a later failure keeps the threads already running.
    for (DWORD i = 0; i < kInstances; ++i) {
        HANDLE pipe = MakePipeInstance(name, i == 0);
        if (pipe == INVALID_HANDLE_VALUE) break;
        // Each thread holds its own share of the state and owns its pipe handle.
        FThreads.emplace_back([state = FState, pipe] { state->Run(pipe); });
    }
    FListening = !FThreads.empty();
}

TScriptPipeServer::~TScriptPipeServer() {
    // Every wait of the threads ends on the stop event; a request waiting for the
    // window's thread is let go by the synchronizer, closed before this.
    if (FState->Stop) SetEvent(FState->Stop.get());
    for (std::thread& thread : FThreads) thread.join();
}

TExchange ExchangeWithRunningCopy(const std::wstring& wire, DWORD connectWaitMs, DWORD answerWaitMs) {
    const std::wstring name = ScriptPipeName();
    const ULONGLONG connectEnd = GetTickCount64() + connectWaitMs;
    TExchange result;
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (;;) {
        // SECURITY_IDENTIFICATION lets the server learn the client's identity but not act as the
        // client.
        pipe = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (pipe != INVALID_HANDLE_VALUE) break;
        const DWORD error = GetLastError();
        // Our program's pipe admits this user: a name this user may not open is someone else's.
        if (error == ERROR_ACCESS_DENIED) {
            result.Outcome = TExchangeOutcome::Impostor;
            return result;
        }
        // Busy means instances exist but all are taken; any other error is treated as no pipe yet.
        const bool busy = error == ERROR_PIPE_BUSY;
        const ULONGLONG now = GetTickCount64();
        if (now >= connectEnd) {
            result.Outcome = busy ? TExchangeOutcome::Busy : TExchangeOutcome::NotRunning;
            return result;
        }
        // Waits at most 500 ms when busy and 200 ms otherwise, never past connectEnd. E.g. busy
        // with 300 ms left waits 300.
        const DWORD left = static_cast<DWORD>(std::min<ULONGLONG>(connectEnd - now, busy ? 500 : 200));
        if (busy) WaitNamedPipeW(name.c_str(), left);
        else Sleep(left);
    }
    THandle owned(pipe);
    // Nothing, the password least of all, goes to a process that merely made the name first.
    if (!PipeServerIsProgram(pipe, ExtractFolderPart(ModuleFileName()) + L"Dormero.exe")) {
        result.Outcome = TExchangeOutcome::Impostor;
        return result;
    }
    // The client's handle opens in byte read mode; message mode makes each Read stop at the
    // message's end and report More for a longer one.
    DWORD mode = PIPE_READMODE_MESSAGE;
    SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr);
    // No stop event on this side: only the deadlines end the waits.
    TPipeIo io(pipe, nullptr);
    // One deadline covers both writing the request and reading the answer.
    const ULONGLONG answerEnd = GetTickCount64() + answerWaitMs;
    std::wstring answer;
    std::optional<TScriptAnswer> decoded;
    // Stays NoAnswer unless the write, the read and the decoding all succeed.
    result.Outcome = TExchangeOutcome::NoAnswer;
    if (io.Ok() && WriteMessage(io, wire, answerEnd) && ReadMessage(io, answer, kAnswerBytes, answerEnd) &&
        (decoded = DecodeScriptAnswer(answer))) {
        result.Outcome = TExchangeOutcome::Answered;
        result.Answer = *decoded;
    }
    return result;
}

#pragma once
// Bounds of the web services' answers. The answers are a few kilobytes; a
// larger, slower or deeper one comes from a server that is broken or hostile,
// and must cost neither the memory nor the window's time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct THttpLimits {
    size_t MaxBodyBytes;
    // The whole exchange: finding the host, connecting, sending and every byte of the answer.
    uint32_t DeadlineMs;
    bool operator==(const THttpLimits&) const = default;
};

constexpr uint32_t kServiceDeadlineMs = 20000;
constexpr THttpLimits kUpdateAnswerLimits{64 * 1024, kServiceDeadlineMs};
constexpr THttpLimits kNewsAnswerLimits{64 * 1024, kServiceDeadlineMs};
constexpr THttpLimits kInstallReportLimits{4 * 1024, kServiceDeadlineMs};
constexpr THttpLimits kFeedbackAnswerLimits{16 * 1024, kServiceDeadlineMs};
constexpr THttpLimits kSupportAnswerLimits{256 * 1024, kServiceDeadlineMs};
// A screenshot goes up: more time to send it, a small answer back.
constexpr THttpLimits kUploadAnswerLimits{16 * 1024, 120000};

// Nesting beyond this in a JSON answer is refused before it is parsed.
constexpr int kMaxJsonDepth = 64;

// The time left of one exchange, from a millisecond clock.
class TDeadline {
public:
    TDeadline(uint32_t ms, std::function<uint64_t()> nowMs);
    // At least 1 while time is left, so that it never reads as "no time-out"; 0 once passed.
    uint32_t LeftMs() const;
    bool Passed() const { return LeftMs() == 0; }

private:
    std::function<uint64_t()> FNow;
    uint64_t FEnd;
};

enum class TBodyRead { brComplete, brTooLarge, brTimedOut, brFailed };

// One read of the transport: at most `room` bytes into `buffer`, waiting at most
// `waitMs`; false on a failure or time-out, `got` 0 at the end of the body.
using TBodyChunkReader = std::function<bool(char* buffer, size_t room, uint32_t waitMs, size_t& got)>;

// Reads a body to its end within the size limit and the deadline; the body is
// empty unless the answer is complete.
TBodyRead ReadBoundedBody(const TBodyChunkReader& read, size_t maxBytes, const TDeadline& deadline,
                          std::string& body);

// True when a redirect of a request for `from` to `location` may be followed:
// to HTTPS on the same host name only; a relative location keeps the request's
// own scheme and host, so it counts only for an HTTPS request.
bool IsRedirectAllowed(std::wstring_view from, std::wstring_view location);
// The address a redirect leads to (a relative location resolved against `from`).
std::wstring RedirectTarget(std::wstring_view from, std::wstring_view location);

// True when the JSON text nests arrays and objects (strings skipped) no deeper than `maxDepth`.
bool IsJsonDepthWithin(std::string_view json, int maxDepth);
bool IsJsonDepthWithin(std::wstring_view json, int maxDepth);

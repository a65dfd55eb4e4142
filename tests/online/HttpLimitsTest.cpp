// The bounds of the services' answers against a scripted transport: a clock
// that the reads move on, and answers of any size delivered in any pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "online/HttpLimits.h"
#include "online/OnlineJson.h"

namespace {

// An answer of `total` bytes that arrives `perRead` bytes at a time, each read
// taking `readMs` of the scripted clock.
struct TScriptedAnswer {
    uint64_t Total = 0;
    size_t PerRead = 8192;
    uint32_t ReadMs = 0;
    uint64_t Now = 0;
    uint64_t Sent = 0;
    uint32_t LongestWait = 0;
    bool FailAfterWait = false;  // a read that waits its whole time and fails, as a stalled server's

    TBodyChunkReader Reader() {
        return [this](char* buffer, size_t room, uint32_t waitMs, size_t& got) {
            LongestWait = std::max(LongestWait, waitMs);
            if (FailAfterWait) {
                Now += waitMs;
                return false;
            }
            Now += std::min(ReadMs, waitMs);
            if (ReadMs > waitMs) return false;  // the time-out of this read
            got = static_cast<size_t>(std::min<uint64_t>({room, PerRead, Total - Sent}));
            std::memset(buffer, 'x', got);
            Sent += got;
            return true;
        };
    }
    std::function<uint64_t()> Clock() {
        return [this] { return Now; };
    }
};

const THttpLimits kEveryService[] = {kUpdateAnswerLimits,   kNewsAnswerLimits,    kInstallReportLimits,
                                     kFeedbackAnswerLimits, kSupportAnswerLimits, kUploadAnswerLimits};

TEST(HttpLimits, EveryServiceRefusesAnAnswerBeyondItsSizeAfterReadingLittleMore) {
    for (const THttpLimits& limits : kEveryService) {
        EXPECT_LE(limits.MaxBodyBytes, 256u * 1024) << "the answers are a few kilobytes";
        struct Case {
            uint64_t total;
            TBodyRead result;
        } cases[] = {
            {0, TBodyRead::brComplete},
            {limits.MaxBodyBytes, TBodyRead::brComplete},
            {limits.MaxBodyBytes + 1, TBodyRead::brTooLarge},
            {200ull * 1024 * 1024, TBodyRead::brTooLarge},
        };
        for (const auto& c : cases) {
            TScriptedAnswer answer;
            answer.Total = c.total;
            std::string body;
            EXPECT_EQ(ReadBoundedBody(answer.Reader(), limits.MaxBodyBytes, TDeadline(limits.DeadlineMs, answer.Clock()),
                                      body),
                      c.result)
                << c.total;
            EXPECT_LE(answer.Sent, limits.MaxBodyBytes + 1) << "never read far beyond the limit";
            EXPECT_EQ(body.size(), c.result == TBodyRead::brComplete ? c.total : 0u);
        }
    }
}

TEST(HttpLimits, EveryServiceStopsASlowOrStalledAnswerAtItsDeadline) {
    for (const THttpLimits& limits : kEveryService) {
        // One byte a second: each byte would restart a receive time-out, never the deadline.
        TScriptedAnswer trickle;
        trickle.Total = limits.MaxBodyBytes;
        trickle.PerRead = 1;
        trickle.ReadMs = 1000;
        std::string body;
        EXPECT_EQ(ReadBoundedBody(trickle.Reader(), limits.MaxBodyBytes, TDeadline(limits.DeadlineMs, trickle.Clock()),
                                  body),
                  TBodyRead::brTimedOut);
        EXPECT_LE(trickle.Now, limits.DeadlineMs + 1000u);
        EXPECT_TRUE(body.empty());

        // A server that sends nothing more: the read waits at most the time left.
        TScriptedAnswer stalled;
        stalled.Now = 5000;
        stalled.FailAfterWait = true;
        EXPECT_EQ(ReadBoundedBody(stalled.Reader(), limits.MaxBodyBytes, TDeadline(limits.DeadlineMs, stalled.Clock()),
                                  body),
                  TBodyRead::brTimedOut);
        EXPECT_EQ(stalled.LongestWait, limits.DeadlineMs);
        EXPECT_EQ(stalled.Now, 5000u + limits.DeadlineMs);
    }
}

TEST(HttpLimits, AReadThatFailsInTimeIsAFailureAndAFastAnswerIsWhole) {
    TScriptedAnswer answer;
    answer.Total = 20000;
    answer.PerRead = 3;
    answer.ReadMs = 0;
    std::string body;
    EXPECT_EQ(ReadBoundedBody(answer.Reader(), 64 * 1024, TDeadline(1000, answer.Clock()), body), TBodyRead::brComplete);
    EXPECT_EQ(body, std::string(20000, 'x'));

    const TBodyChunkReader broken = [](char*, size_t, uint32_t, size_t&) { return false; };
    EXPECT_EQ(ReadBoundedBody(broken, 100, TDeadline(1000, answer.Clock()), body), TBodyRead::brFailed);
}

TEST(HttpLimits, DeadlineNeverReadsAsNoTimeOut) {
    uint64_t now = 100;
    TDeadline deadline(50, [&] { return now; });
    EXPECT_EQ(deadline.LeftMs(), 50u);
    now = 149;
    EXPECT_EQ(deadline.LeftMs(), 1u);
    EXPECT_FALSE(deadline.Passed());
    now = 150;
    EXPECT_EQ(deadline.LeftMs(), 0u);
    EXPECT_TRUE(deadline.Passed());
}

TEST(HttpLimits, RedirectsOnlyToHttpsOnTheSameHost) {
    struct Case {
        const wchar_t *from, *location, *target;
        bool allowed;
    } cases[] = {
        {L"https://api.test/a/b?x=1", L"https://api.test/c", L"https://api.test/c", true},
        {L"https://API.test/a", L"https://api.TEST:443/c", L"https://api.TEST:443/c", true},
        {L"http://api.test/a", L"https://api.test/a", L"https://api.test/a", true},  // the same host, made secure
        {L"https://api.test/a/b", L"/c?d", L"https://api.test/c?d", true},
        {L"https://api.test/a/b?q=/x", L"c", L"https://api.test/a/c", true},
        {L"https://api.test/a", L"//api.test/z", L"https://api.test/z", true},
        {L"https://api.test/a", L"http://api.test/a", L"http://api.test/a", false},  // down to plain HTTP
        {L"http://api.test/a/b", L"/c", L"http://api.test/c", false},
        {L"https://api.test/a", L"https://evil.test/a", L"https://evil.test/a", false},
        {L"https://api.test/a", L"https://api.test.evil.test/a", L"https://api.test.evil.test/a", false},
        {L"https://api.test/a", L"https://api.test@evil.test/a", L"https://api.test@evil.test/a", false},
        {L"https://api.test/a", L"//evil.test/a", L"https://evil.test/a", false},
        {L"https://api.test/a", L"file://api.test/c:/x", L"file://api.test/c:/x", false},
        {L"https://api.test/a", L"", L"https://api.test/", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RedirectTarget(c.from, c.location), c.target) << c.location;
        EXPECT_EQ(IsRedirectAllowed(c.from, c.location), c.allowed) << c.from << L" -> " << c.location;
    }
}

TEST(HttpLimits, NestingBeyondTheDepthIsRefusedBeforeParsing) {
    struct Case {
        std::string json;
        bool within;
    } cases[] = {
        {R"({"a":[1,{"b":2}]})", true},
        {std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']'), true},
        {std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']'), false},
        {R"({"a":")" + std::string(1000, '[') + R"("})", true},  // brackets in a string do not count
        {R"({"a":"\")" + std::string(1000, '{') + R"("})", true},
        {"]]]]" + std::string(kMaxJsonDepth, '['), true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsJsonDepthWithin(c.json, kMaxJsonDepth), c.within) << c.json.substr(0, 80);

    // Eight million levels: refused without building them.
    std::wstring deep(8'000'000, L'[');
    EXPECT_FALSE(ParseJsonObject(L"{\"a\":" + deep).has_value());
    EXPECT_TRUE(ParseJsonObject(L"{\"a\":" + std::wstring(kMaxJsonDepth - 1, L'[') +
                                std::wstring(kMaxJsonDepth - 1, L']') + L"}")
                    .has_value());
}

}  // namespace

#include "system/Caught.h"

#include <atomic>
#include <deque>
#include <exception>
#include <mutex>

namespace {
std::atomic<TCaughtSink> gSink{nullptr};
std::mutex gMutex;
std::deque<std::string>& Kept() {
    static std::deque<std::string> kept;
    return kept;
}
}  // namespace

void ReportCaught(const char* where) noexcept {
    try {
        std::string line = std::string(where ? where : "?") + ": ";
        try {
            if (std::exception_ptr e = std::current_exception()) std::rethrow_exception(e);
            line += "nothing was thrown";
        } catch (const std::exception& e) {
            line += e.what();
        } catch (...) {
            line += "an exception of an unknown type";
        }
        {
            std::lock_guard lock(gMutex);
            Kept().push_back(line);
            while (Kept().size() > kKeptCaught) Kept().pop_front();
        }
        if (TCaughtSink sink = gSink.load()) sink(line);
    } catch (...) {
        // Out of memory while reporting: nothing more can be said.
    }
}

void SetCaughtSink(TCaughtSink sink) noexcept { gSink = sink; }

std::vector<std::string> RecentCaught() {
    std::lock_guard lock(gMutex);
    return {Kept().begin(), Kept().end()};
}

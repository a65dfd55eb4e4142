#include "online/HttpLimits.h"

#include <algorithm>

#include "system/TextUtil.h"

TDeadline::TDeadline(uint32_t ms, std::function<uint64_t()> nowMs) : FNow(std::move(nowMs)), FEnd(FNow() + ms) {}

uint32_t TDeadline::LeftMs() const {
    const uint64_t now = FNow();
    return now >= FEnd ? 0 : static_cast<uint32_t>(std::max<uint64_t>(FEnd - now, 1));
}

TBodyRead ReadBoundedBody(const TBodyChunkReader& read, size_t maxBytes, const TDeadline& deadline,
                          std::string& body) {
    body.clear();
    char buffer[8192];
    for (;;) {
        const uint32_t left = deadline.LeftMs();
        if (left == 0) {
            body.clear();
            return TBodyRead::brTimedOut;
        }
        // One byte beyond the limit tells a body that is too large from one that just fits.
        const size_t room = std::min(sizeof(buffer), maxBytes + 1 - body.size());
        size_t got = 0;
        if (!read(buffer, room, left, got)) {
            body.clear();
            return deadline.Passed() ? TBodyRead::brTimedOut : TBodyRead::brFailed;
        }
        if (got == 0) return TBodyRead::brComplete;
        body.append(buffer, std::min(got, room));
        if (body.size() > maxBytes) {
            body.clear();
            return TBodyRead::brTooLarge;
        }
    }
}

namespace {

struct TUrlParts {
    std::wstring Scheme, Authority, Path;  // scheme in lower case; authority as written
};

bool SplitUrl(std::wstring_view url, TUrlParts& parts) {
    size_t colon = url.find(L"://");
    if (colon == std::wstring_view::npos || colon == 0) return false;
    for (wchar_t c : url.substr(0, colon))
        if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'))) return false;
    parts.Scheme = LowerCase(url.substr(0, colon));
    std::wstring_view rest = url.substr(colon + 3);
    size_t end = rest.find_first_of(L"/?#");
    parts.Authority = std::wstring(rest.substr(0, end));
    parts.Path = end == std::wstring_view::npos ? std::wstring(L"/") : std::wstring(rest.substr(end));
    // Credentials in an address, or an empty host, are nothing a service sends.
    return !parts.Authority.empty() && parts.Authority.find(L'@') == std::wstring::npos &&
           parts.Authority.find(L'\\') == std::wstring::npos;
}

// The host name in lower case, without the port.
std::wstring HostOf(const TUrlParts& p) {
    std::wstring a = LowerCase(p.Authority);
    size_t bracket = a.rfind(L']');
    size_t colon = a.rfind(L':');
    if (colon != std::wstring::npos && (bracket == std::wstring::npos || colon > bracket)) a.resize(colon);
    return a;
}

}  // namespace

std::wstring RedirectTarget(std::wstring_view from, std::wstring_view location) {
    std::wstring loc = Trim(location);
    TUrlParts base;
    if (loc.find(L"://") != std::wstring::npos || !SplitUrl(from, base)) return loc;
    if (loc.rfind(L"//", 0) == 0) return base.Scheme + L":" + loc;  // scheme-relative
    if (!loc.empty() && loc[0] == L'/') return base.Scheme + L"://" + base.Authority + loc;
    // Relative to the request's folder.
    std::wstring path = base.Path.substr(0, base.Path.find_first_of(L"?#"));
    return base.Scheme + L"://" + base.Authority + path.substr(0, path.rfind(L'/') + 1) + loc;
}

bool IsRedirectAllowed(std::wstring_view from, std::wstring_view location) {
    TUrlParts source, target;
    if (Trim(location).empty()) return false;
    if (!SplitUrl(from, source) || !SplitUrl(RedirectTarget(from, location), target)) return false;
    return target.Scheme == L"https" && HostOf(source) == HostOf(target);
}

namespace {

template <class TChar>
bool DepthWithin(std::basic_string_view<TChar> json, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (TChar c : json) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

}  // namespace

bool IsJsonDepthWithin(std::string_view json, int maxDepth) { return DepthWithin(json, maxDepth); }
bool IsJsonDepthWithin(std::wstring_view json, int maxDepth) { return DepthWithin(json, maxDepth); }

#pragma once
// Where the web services live. Each service has a base address (scheme, host,
// optional port and path prefix); the path and query of each request are fixed
// here. The defaults use HTTPS; a file "services.ini" beside the executable may
// point any service elsewhere (a test server, a self-hosted copy).

#include <string>
#include <string_view>

inline constexpr wchar_t kDefaultServiceBase[] = L"https://online.dormero.app";
inline constexpr wchar_t kServiceFileName[] = L"services.ini";
// The maker's web site, whose pages the menus, the about window and the
// information buttons open by their paths.
inline constexpr wchar_t kDefaultWebBase[] = L"https://www.dormero.app";

// Product numbers the services know the program by.
inline constexpr int kUpdateProductId = 11;
inline constexpr int kInstallProductId = 12;
inline constexpr int kNewsProductId = 13;
inline constexpr int kFeedbackProductId = 14;
inline constexpr int kSupportProductId = 12;

struct TServiceHosts {
    std::wstring Update = kDefaultServiceBase;
    std::wstring News = kDefaultServiceBase;
    std::wstring InstallRecord = kDefaultServiceBase;
    std::wstring Feedback = kDefaultServiceBase;
    std::wstring Support = kDefaultServiceBase;
    std::wstring Web = kDefaultWebBase;  // only "Web=" changes it
};

// "http://" or "https://", a host without credentials or blanks, an optional port
// and an optional path prefix; no query, fragment, backslash or control character.
bool IsValidServiceBase(std::wstring_view base);

// Applies the lines of an override file to `hosts`: "[Services]" (optional),
// "Host=" for every service, then "Update=", "News=", "InstallRecord=", "Feedback=",
// "Support=" for one, and "Web=" for the web site's pages; ";" and "#" start comments. Names are case-insensitive; a
// value that is not a valid base is ignored, so the default stays.
TServiceHosts ApplyServiceOverrides(std::wstring_view text, TServiceHosts hosts = {});

std::wstring UpdateServiceUrl(const TServiceHosts& hosts);
std::wstring NewsServiceUrl(const TServiceHosts& hosts, int pid);
std::wstring InstallRecordServiceUrl(const TServiceHosts& hosts);
std::wstring FeedbackServiceUrl(const TServiceHosts& hosts);
// A page of the web site by its path ("/help.html").
std::wstring WebPageUrl(const TServiceHosts& hosts, std::wstring_view path);
// The support site's one page; every page and call adds "?to=...".
std::wstring SupportServiceUrl(const TServiceHosts& hosts);

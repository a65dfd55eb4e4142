#include "online/ServiceAddresses.h"

#include <vector>

#include "system/TextUtil.h"

namespace {

std::wstring WithoutTrailingSlashes(std::wstring_view base) {
    std::wstring b(base);
    while (!b.empty() && b.back() == L'/') b.pop_back();
    return b;
}

std::vector<std::wstring_view> Lines(std::wstring_view text) {
    std::vector<std::wstring_view> lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == L'\n' || text[i] == L'\r') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

}  // namespace

bool IsValidServiceBase(std::wstring_view base) {
    size_t rest;
    if (StartsText(L"https://", base)) rest = 8;
    else if (StartsText(L"http://", base)) rest = 7;
    else return false;
    for (wchar_t c : base) {
        if (c <= L' ' || c == 0x7F || c == L'\\' || c == L'?' || c == L'#' || c == L'"') return false;
    }
    std::wstring_view authority = base.substr(rest);
    authority = authority.substr(0, authority.find(L'/'));
    if (authority.empty() || authority.find(L'@') != std::wstring_view::npos) return false;
    // A port, when given, is 1 to 5 digits after the last colon (outside an IPv6 bracket).
    size_t colon = authority.rfind(L':');
    size_t bracket = authority.rfind(L']');
    if (colon != std::wstring_view::npos && (bracket == std::wstring_view::npos || colon > bracket)) {
        std::wstring_view port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5) return false;
        for (wchar_t c : port) {
            if (c < L'0' || c > L'9') return false;
        }
        if (colon == 0) return false;
    }
    return true;
}

TServiceHosts ApplyServiceOverrides(std::wstring_view text, TServiceHosts hosts) {
    if (!text.empty() && text.front() == 0xFEFF) text.remove_prefix(1);
    std::wstring all, update, news, install, feedback, support, web;
    bool inServices = true;  // lines before any section count
    for (std::wstring_view raw : Lines(text)) {
        std::wstring line = Trim(raw);
        if (line.empty() || line[0] == L';' || line[0] == L'#') continue;
        if (line[0] == L'[') {
            inServices = SameText(line, L"[Services]");
            continue;
        }
        size_t eq = line.find(L'=');
        if (!inServices || eq == std::wstring::npos) continue;
        std::wstring name = Trim(std::wstring_view(line).substr(0, eq));
        std::wstring value = Trim(std::wstring_view(line).substr(eq + 1));
        if (!IsValidServiceBase(value)) continue;
        value = WithoutTrailingSlashes(value);
        if (SameText(name, L"Host")) all = value;
        else if (SameText(name, L"Update")) update = value;
        else if (SameText(name, L"News")) news = value;
        else if (SameText(name, L"InstallRecord")) install = value;
        else if (SameText(name, L"Feedback")) feedback = value;
        else if (SameText(name, L"Support")) support = value;
        else if (SameText(name, L"Web")) web = value;
    }
    auto pick = [&](std::wstring& target, const std::wstring& own) {
        if (!own.empty()) target = own;
        else if (!all.empty()) target = all;
    };
    pick(hosts.Update, update);
    pick(hosts.News, news);
    pick(hosts.InstallRecord, install);
    pick(hosts.Feedback, feedback);
    pick(hosts.Support, support);
    if (!web.empty()) hosts.Web = web;
    return hosts;
}

std::wstring UpdateServiceUrl(const TServiceHosts& hosts) {
    return WithoutTrailingSlashes(hosts.Update) + L"/software_update/getinfo.php?p_id=" +
           std::to_wstring(kUpdateProductId);
}

std::wstring NewsServiceUrl(const TServiceHosts& hosts, int pid) {
    return WithoutTrailingSlashes(hosts.News) + L"/messages/index.php?to=checknews&pid=" + std::to_wstring(pid);
}

std::wstring InstallRecordServiceUrl(const TServiceHosts& hosts) {
    return WithoutTrailingSlashes(hosts.InstallRecord) + L"/index.php?r=install-record/add-record";
}

std::wstring WebPageUrl(const TServiceHosts& hosts, std::wstring_view path) {
    return WithoutTrailingSlashes(hosts.Web) + std::wstring(path);
}

std::wstring FeedbackServiceUrl(const TServiceHosts& hosts) {
    return WithoutTrailingSlashes(hosts.Feedback) + L"/index.php?to=add";
}

std::wstring SupportServiceUrl(const TServiceHosts& hosts) {
    return WithoutTrailingSlashes(hosts.Support) + L"/talvane_feedback/index.php";
}

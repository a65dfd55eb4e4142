#include "support/SupportPages.h"

#include <nlohmann/json.hpp>

#include "online/HttpLimits.h"
#include "online/HttpText.h"
#include "online/OnlineJson.h"
#include "system/TextUtil.h"

std::wstring FormEncode(std::wstring_view value) {
    // The form encoder escapes each side of the first "="; the name "v" needs no escape.
    std::string pair = EncodeFormFields({L"v=" + std::wstring(value)});
    return Utf8ToWide(std::string_view(pair).substr(2));
}

std::wstring UserParams(const TSupportUser& u) {
    return L"&guid=" + FormEncode(u.GUID) + L"&product_id=" + std::to_wstring(u.Product) + L"&version=" +
           FormEncode(u.Version) + L"&system_info=" + FormEncode(u.OsVer) + L"&vip=" + (u.Vip ? L"1" : L"0");
}

std::wstring SupportPage(const std::wstring& site, std::wstring_view to) {
    return site + L"?to=" + std::wstring(to);
}

std::wstring PollAddress(const std::wstring& site, const std::wstring& guid) {
    return SupportPage(site, L"fetch-unread-message") + L"&guid=" + FormEncode(guid);
}

std::wstring UploadAddress(const std::wstring& site) { return SupportPage(site, L"upload-file"); }

std::wstring FirstPageAddress(const std::wstring& site, const std::vector<int32_t>& unreadIds) {
    if (unreadIds.empty()) return SupportPage(site, L"home");
    if (unreadIds.size() == 1) return SupportPage(site, L"question") + L"&id=" + std::to_wstring(unreadIds[0]);
    return SupportPage(site, L"my-feedback");
}

std::vector<int32_t> ParseUnreadIds(const std::wstring& text) {
    std::vector<int32_t> ids;
    if (text.empty() || !IsJsonDepthWithin(text, kMaxJsonDepth)) return ids;
    nlohmann::json answer = nlohmann::json::parse(WideToUtf8(text), nullptr, false);
    if (answer.is_discarded() || !answer.is_array()) return ids;
    for (const auto& item : answer) {
        int32_t id = 0;
        if (item.is_object()) {
            // Read as every service's numbers are: "57" is question 57 too.
            auto it = item.find("id");
            if (it != item.end()) id = JsonAsInt(*it);
        }
        ids.push_back(id);
    }
    return ids;
}

bool IsBareSupportPage(const std::wstring& url, const std::wstring& site) {
    if (url.find(L"guid") != std::wstring::npos) return false;
    auto startsWith = [&](const std::wstring& prefix) { return url.compare(0, prefix.size(), prefix) == 0; };
    return startsWith(SupportPage(site, L"write-question")) || startsWith(SupportPage(site, L"question")) ||
           SameText(url, SupportPage(site, L"my-feedback"));
}

TPseudoLink PseudoLinkOf(std::wstring_view url) {
    if (url == L"javascript:screenshot;") return TPseudoLink::plScreenshot;
    if (url == L"javascript:add-image;") return TPseudoLink::plAddImage;
    if (url == L"javascript:add-file;") return TPseudoLink::plAddFile;
    return TPseudoLink::plNone;
}

std::wstring FileNameOf(std::wstring_view path) {
    size_t slash = path.find_last_of(L"\\/:");
    return std::wstring(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
}

std::wstring ExtensionOf(std::wstring_view path) {
    std::wstring name = FileNameOf(path);
    size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

std::wstring JsStringText(std::wstring_view text) {
    static const wchar_t hex[] = L"0123456789abcdef";
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'\\' || c == L'"') {
            out += L'\\';
            out += c;
        } else if (c < 0x20 || c == 0x2028 || c == 0x2029) {
            out += L"\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out += hex[(c >> shift) & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::wstring UploadBeginScript(const std::wstring& path) {
    return L"uploadBegain(\"" + JsStringText(FileNameOf(path)) + L"\", \"" + JsStringText(ExtensionOf(path)) + L"\")";
}

std::wstring UploadCallbackScript(const std::wstring& path, const std::wstring& answer) {
    return L"uploadCallback(\"" + JsStringText(FileNameOf(path)) + L"\", \"" + FormEncode(answer) + L"\")";
}

std::string ContentTypeOf(std::wstring_view fileName) {
    const std::wstring ext = LowerCase(ExtensionOf(fileName));
    struct TKind {
        const wchar_t* Ext;
        const char* Type;
    } static const kinds[] = {{L".png", "image/png"},
                              {L".jpg", "image/jpeg"},
                              {L".jpeg", "image/jpeg"},
                              {L".gif", "image/gif"},
                              {L".zip", "application/zip"},
                              {L".rar", "application/x-rar-compressed"},
                              {L".7z", "application/x-7z-compressed"},
                              {L".txt", "text/plain"}};
    for (const TKind& k : kinds)
        if (ext == k.Ext) return k.Type;
    return "application/octet-stream";
}

std::string MultipartContentType(const std::string& boundary) { return "multipart/form-data; boundary=" + boundary; }

namespace {
// A name inside the quotes of a part's header: no line break can end the header early.
std::string HeaderQuoted(const std::string& utf8) {
    std::string out;
    for (char c : utf8) {
        if (c == '"') out += "%22";
        else if (c == '\r') out += "%0D";
        else if (c == '\n') out += "%0A";
        else out += c;
    }
    return out;
}
}  // namespace

std::string MultipartBody(const std::string& boundary, const std::vector<TMultipartPart>& parts) {
    std::string body;
    for (const auto& part : parts) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + HeaderQuoted(part.Name) + "\"";
        if (!part.FileName.empty()) body += "; filename=\"" + HeaderQuoted(WideToUtf8(part.FileName)) + "\"";
        body += "\r\n";
        if (!part.ContentType.empty()) body += "Content-Type: " + part.ContentType + "\r\n";
        body += "\r\n";
        body += part.Data;
        body += "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

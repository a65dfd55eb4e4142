#pragma once
// The support site's addresses, the poll answer, the rules that decide which
// pages get the user's parameters, the page callbacks and the upload body.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Window messages of the support center.
constexpr unsigned kSupportCountMsg = 0xD94;   // poll thread -> main window: unread count
constexpr unsigned kSupportUploadMsg = 0x956;  // upload -> support window: 0 begun, 1 ended

constexpr uint64_t kMaxUploadBytes = 5242880;  // 5 MB; exactly this much is allowed
inline constexpr wchar_t kUploadFailureAnswer[] = L"{\"err\":\"upload failure\"}";
inline constexpr wchar_t kUploadUserAgent[] = L"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; Maxthon)";
constexpr unsigned kUploadReadTimeoutMs = 10000;

// UTF-8, percent-escaped, a blank as "+": a value of a form or a query.
std::wstring FormEncode(std::wstring_view value);

// What the site is told about the user on its pages.
struct TSupportUser {
    std::wstring GUID;
    int32_t Product = 0;
    std::wstring Version;
    std::wstring OsVer;
    bool Vip = false;
};
// "&guid=..&product_id=..&version=..&system_info=..&vip=0|1", every value encoded.
std::wstring UserParams(const TSupportUser& user);

// `site` is the support site's page ("https://host/talvane_feedback/index.php").
std::wstring SupportPage(const std::wstring& site, std::wstring_view to);
std::wstring PollAddress(const std::wstring& site, const std::wstring& guid);
std::wstring UploadAddress(const std::wstring& site);
// "to=home" without unread answers, "to=question&id=N" with one, "to=my-feedback" with more.
std::wstring FirstPageAddress(const std::wstring& site, const std::vector<int32_t>& unreadIds);

// The ids of a poll answer: a JSON array of objects, of each the integer "id"
// (0 when missing); anything else gives none.
std::vector<int32_t> ParseUnreadIds(const std::wstring& text);

// A page of the site that must first get the user's parameters: no "guid" in it,
// and the question form or a question page by prefix, or the list of the user's
// questions exactly (ignoring case).
bool IsBareSupportPage(const std::wstring& url, const std::wstring& site);

enum class TPseudoLink { plNone, plScreenshot, plAddImage, plAddFile };
TPseudoLink PseudoLinkOf(std::wstring_view url);
// The file-open dialog's filter of the two file services.
inline constexpr wchar_t kImageFilter[] = L"|*.png;*.jpg;*.jpeg;*.gif|";
inline constexpr wchar_t kArchiveFilter[] = L"|*.zip;*.rar;*.7z|";

// The name after the last "\" or "/", and its extension with the dot ("" without one).
std::wstring FileNameOf(std::wstring_view path);
std::wstring ExtensionOf(std::wstring_view path);

// The text as the inside of a JavaScript string in double quotes.
std::wstring JsStringText(std::wstring_view text);
// "uploadBegain(\"name\", \".ext\")" for the file being sent.
std::wstring UploadBeginScript(const std::wstring& path);
// "uploadCallback(\"name\", \"encoded answer\")".
std::wstring UploadCallbackScript(const std::wstring& path, const std::wstring& answer);

// The content type of a file part by its extension.
std::string ContentTypeOf(std::wstring_view fileName);

struct TMultipartPart {
    std::string Name;      // the form field ("file")
    std::wstring FileName; // empty for a text field
    std::string ContentType;
    std::string Data;
};
// "multipart/form-data; boundary=..." and the body with every part.
std::string MultipartContentType(const std::string& boundary);
std::string MultipartBody(const std::string& boundary, const std::vector<TMultipartPart>& parts);

#include "online/News.h"

#include "online/OnlineJson.h"
#include "online/WebAddress.h"
#include "system/TextUtil.h"

namespace {

bool ReadDigits(std::wstring_view text, size_t& i, size_t maxDigits, int& value) {
    size_t start = i;
    value = 0;
    while (i < text.size() && i - start < maxDigits && text[i] >= L'0' && text[i] <= L'9') {
        value = value * 10 + (text[i] - L'0');
        ++i;
    }
    return i > start;
}

std::wstring UpperCase(std::wstring_view text) {
    std::wstring out(text);
    for (auto& c : out) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 32);
    }
    return out;
}

}  // namespace

bool ParseNewsDate(std::wstring_view text, TDateTime& date) {
    size_t i = 0;
    int year, month, day;
    if (!ReadDigits(text, i, 4, year) || i >= text.size() || text[i++] != L'-') return false;
    if (!ReadDigits(text, i, 2, month) || i >= text.size() || text[i++] != L'-') return false;
    if (!ReadDigits(text, i, 2, day) || i != text.size()) return false;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month)) return false;
    date = EncodeDate(year, month, day);
    return true;
}

bool IsMsgIDSeen(std::wstring_view msgIds, int32_t id) {
    const std::wstring wanted = std::to_wstring(id);
    size_t start = 0;
    while (start <= msgIds.size()) {
        size_t comma = msgIds.find(L',', start);
        std::wstring_view piece = msgIds.substr(start, comma == std::wstring_view::npos ? msgIds.npos : comma - start);
        if (!piece.empty() && piece == wanted) return true;
        if (comma == std::wstring_view::npos) break;
        start = comma + 1;
    }
    return false;
}

bool IsNewsLangMatch(std::wstring_view code, std::wstring_view langCodes) {
    const std::wstring wanted = UpperCase(code);
    const std::wstring codes = UpperCase(langCodes);
    size_t start = 0;
    for (;;) {
        size_t bar = codes.find(L'|', start);
        if (codes.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start) == wanted) return true;
        if (bar == std::wstring::npos) return false;
        start = bar + 1;
    }
}

TNewsAnswer ReadNewsAnswer(const std::wstring& answer) {
    TNewsAnswer result;
    if (answer.empty()) return result;
    auto parsed = ParseJsonObject(answer);
    if (!parsed) return result;
    const auto& root = *parsed;
    auto serverTimeKey = root.find("servertime");
    result.ServerTime = serverTimeKey == root.end() ? std::wstring() : JsonAsText(*serverTimeKey);
    if (result.ServerTime.empty()) return result;
    auto news = root.find("news");
    if (news == root.end() || !news->is_array()) return result;
    auto intKey = [](const nlohmann::json& o, const char* key) {
        auto it = o.find(key);
        return it == o.end() ? 0 : JsonAsInt(*it);
    };
    auto textKey = [](const nlohmann::json& o, const char* key) {
        auto it = o.find(key);
        return it == o.end() ? std::wstring() : JsonAsText(*it);
    };
    for (const auto& item : *news) {
        // A message that is no object ends the list, as a reading error would.
        if (!item.is_object()) break;
        TNewsAnswer::TItem read;
        TNewsInfo& info = read.Info;
        info.id = intKey(item, "id");
        read.Expired = textKey(item, "expired");
        info.langcode = textKey(item, "lang");
        info.mtype = intKey(item, "type");
        info.title = textKey(item, "title");
        info.url = textKey(item, "url");
        info.width = intKey(item, "FormWidth");
        info.height = intKey(item, "FormHeight");
        info.color = intKey(item, "color");
        result.Items.push_back(std::move(read));
    }
    return result;
}

TNewsResult FilterNews(const TNewsAnswer& answer, const TNewsFilter& filter) {
    TNewsResult result;
    if (answer.ServerTime.empty()) return result;
    TDateTime serverTime;
    if (!ParseNewsDate(answer.ServerTime, serverTime)) serverTime = filter.Now;
    for (const auto& read : answer.Items) {
        TNewsInfo info = read.Info;
        if (IsMsgIDSeen(filter.MsgIDs, info.id)) continue;
        if (!ParseNewsDate(read.Expired, info.expired)) continue;
        if (info.expired < serverTime) continue;  // still shown on its last day
        if (!info.langcode.empty() && !IsNewsLangMatch(info.langcode, filter.LangCodes)) continue;
        if (info.mtype == 0 && filter.IsPro) continue;
        // The page opens in the program's own browser: a web page, never a file or a script.
        if (!IsWebPageAddress(info.url)) continue;
        result.push_back(std::move(info));
    }
    return result;
}

std::wstring AppendSeenMsgID(const std::wstring& msgIds, int32_t id, size_t limit) {
    std::wstring list = msgIds + L"," + std::to_wstring(id);
    // Drop whole entries from the front; the last entry, the new one, has no comma
    // after it and so always stays.
    while (list.size() >= limit) {
        size_t next = list.find(L',', 1);
        if (next == std::wstring::npos) break;
        list.erase(0, next);
    }
    return list;
}

std::wstring FormatScaleFactor(unsigned dpi, std::wstring_view decimalSeparator) {
    // dpi / 96 in at most 6 decimals, trailing zeros dropped.
    const uint64_t micro = (static_cast<uint64_t>(dpi) * 1000000 + 48) / 96;
    std::wstring text = std::to_wstring(micro / 1000000);
    std::wstring fraction = std::to_wstring(1000000 + micro % 1000000).substr(1);
    while (!fraction.empty() && fraction.back() == L'0') fraction.pop_back();
    if (!fraction.empty()) text += std::wstring(decimalSeparator) + fraction;
    return text;
}

std::wstring NewsPageAddress(const std::wstring& url, unsigned dpi, std::wstring_view decimalSeparator) {
    return url + L"&d=" + FormatScaleFactor(dpi, decimalSeparator);
}

bool TGetNews::Create(uintptr_t wnd, const std::wstring& newsUrl, const std::wstring& msgIds, bool isPro,
                      TSeams seams, std::function<void(TGetNews*)> onDone) {
    auto* thread = new TGetNews();
    thread->FWnd = wnd;
    thread->FNewsUrl = newsUrl;
    thread->FMsgIDs = msgIds;
    thread->FIsPro = isPro;
    thread->FSeams = std::move(seams);
    thread->FOnDone = std::move(onDone);
    if (!StartWorker(thread->FSeams.Threads, [thread] { thread->Execute(); }, TWorkerPriority::wpNormal)) {
        delete thread;
        return false;
    }
    return true;
}

void TGetNews::Execute() {
    FBusy = true;
    // Read here, on the worker: the UI thread only filters what was read.
    FAnswer = ReadNewsAnswer(FSeams.Http->GetText(FNewsUrl, kNewsAnswerLimits));
    FBusy = false;
    FSeams.Ui->SendToWindow(FWnd, kNewsArrivedMsg, reinterpret_cast<uintptr_t>(this), 0);
    if (FOnDone) FSeams.Ui->Synchronize([this] { FOnDone(this); });
    delete this;
}

TNewsResult TGetNews::DoFinish(const std::wstring& langCodes, TDateTime now) const {
    return FilterNews(FAnswer, TNewsFilter{FMsgIDs, FIsPro, langCodes, now});
}

TNewsInfo TGetNews::GetFirstNews(const std::wstring& langCodes, TDateTime now) const {
    TNewsResult list = DoFinish(langCodes, now);
    return list.empty() ? TNewsInfo{} : list.front();
}

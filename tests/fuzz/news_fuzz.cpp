// The news service's answer over arbitrary bytes, through the filter, and the
// seen list the shown messages are added to.
#include <cstdlib>

#include "online/News.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring answer = FuzzUtf8Text(data, size);
    TNewsFilter filter;
    filter.MsgIDs = L",3,7";
    filter.LangCodes = L"en-US|EN";
    filter.Now = 46000.5;
    std::wstring seen = filter.MsgIDs;
    for (const auto& news : FilterNews(ReadNewsAnswer(answer), filter)) {
        if (IsMsgIDSeen(filter.MsgIDs, news.id)) std::abort();
        seen = AppendSeenMsgID(seen, news.id);
        if (seen.size() > kMsgIDsLimit || !IsMsgIDSeen(seen, news.id)) std::abort();
    }
    // The same text as a date and as a seen list.
    TDateTime date = 0;
    (void)ParseNewsDate(answer, date);
    (void)IsMsgIDSeen(answer, 7);
    (void)IsNewsLangMatch(answer, filter.LangCodes);
    return 0;
}

// The support service's poll answer: the unread ids and the first page they choose,
// and the page rules over any address.
#include "support/SupportPages.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring text = FuzzUtf8Text(data, size);
    const std::wstring site = L"https://online.dormero.app/talvane_feedback/index.php";
    (void)FirstPageAddress(site, ParseUnreadIds(text));
    (void)IsBareSupportPage(text, site);
    (void)PseudoLinkOf(text);
    (void)JsStringText(text);
    return 0;
}

// The update service's answer over arbitrary bytes.
#include <cstdlib>

#include "online/UpdateCheck.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TUpdateFields fields;
    TUpdateRead read = ReadUpdateAnswer(FuzzUtf8Text(data, size), fields);
    // Lines never carry their breaks.
    for (const auto& line : fields.VerInfo) {
        if (line.find_first_of(L"\r\n") != std::wstring::npos) std::abort();
    }
    if (read != TUpdateRead::urComplete && !fields.VerInfo.empty()) std::abort();
    return 0;
}

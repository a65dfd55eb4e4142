// The services' JSON answers: the lenient reading of any object and each of its
// values, nested ones included.
#include <cstdlib>

#include "online/HttpLimits.h"
#include "online/OnlineJson.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

void Walk(const nlohmann::json& value, int depth) {
    (void)JsonAsInt(value);
    (void)JsonAsText(value);
    // Nothing deeper than the bound is ever parsed.
    if (value.is_structured() && depth >= kMaxJsonDepth) std::abort();
    if (!value.is_structured()) return;
    for (const auto& item : value) Walk(item, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parsed = ParseJsonObject(FuzzUtf8Text(data, size));
    if (parsed) Walk(*parsed, 0);
    return 0;
}

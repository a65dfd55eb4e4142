#include "online/OnlineJson.h"

#include <cmath>
#include <limits>

#include "online/HttpLimits.h"
#include "system/TextUtil.h"

namespace {

// In double, not long double: the cross build's long double is not the native one.
int32_t Clamp32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace

std::optional<nlohmann::json> ParseJsonObject(const std::wstring& answer) {
    // Millions of nested brackets would take the memory before the parser could refuse them.
    if (!IsJsonDepthWithin(answer, kMaxJsonDepth)) return std::nullopt;
    auto parsed = nlohmann::json::parse(WideToUtf8(answer), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

int32_t JsonAsInt(const nlohmann::json& value) {
    if (value.is_number_integer() && !value.is_number_unsigned()) return Clamp32(value.get<int64_t>());
    if (value.is_number_unsigned()) {
        const uint64_t u = value.get<uint64_t>();
        return u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                              : static_cast<int32_t>(u);
    }
    if (value.is_number_float()) return Clamp32(std::trunc(value.get<double>()));
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_string()) {
        std::wstring text = Trim(Utf8ToWide(value.get<std::string>()));
        size_t i = (!text.empty() && (text[0] == L'-' || text[0] == L'+')) ? 1 : 0;
        if (i == text.size()) return 0;
        double v = 0;
        for (size_t k = i; k < text.size(); ++k) {
            if (text[k] < L'0' || text[k] > L'9') return 0;
            if (v < 1e12) v = v * 10 + (text[k] - L'0');
        }
        return Clamp32(text[0] == L'-' ? -v : v);
    }
    return 0;
}

std::wstring JsonAsText(const nlohmann::json& value) {
    if (value.is_string()) return Utf8ToWide(value.get<std::string>());
    if (value.is_number() || value.is_boolean()) return Utf8ToWide(value.dump());
    return {};
}

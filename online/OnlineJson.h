#pragma once
// Reading the services' JSON answers leniently, the way their fields are used:
// a missing or odd value reads as 0 or as empty text instead of failing.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The answer as a JSON object; nothing when it is not JSON or not an object.
std::optional<nlohmann::json> ParseJsonObject(const std::wstring& answer);

// Numbers (fractions cut, clamped to 32 bits), true/false, decimal text; 0 otherwise.
int32_t JsonAsInt(const nlohmann::json& value);
// Text as it is; numbers and booleans written out; empty for null, arrays, objects.
std::wstring JsonAsText(const nlohmann::json& value);

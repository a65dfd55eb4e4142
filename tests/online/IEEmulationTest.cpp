#include <gtest/gtest.h>

#include "online/IEEmulation.h"

namespace {

TEST(IEEmulation, MajorVersionToValue) {
    struct Case {
        int major;
        std::optional<uint32_t> value;
    } cases[] = {
        {0, std::nullopt}, {7, std::nullopt}, {8, 8000u},  {9, 9000u},
        {10, 10000u},      {11, 11000u},      {12, 12000u}, {13, std::nullopt}, {-1, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(IEEmulationValue(c.major), c.value) << c.major;
}

}  // namespace

#include "online/IEEmulation.h"

std::optional<uint32_t> IEEmulationValue(int ieMajorVersion) {
    if (ieMajorVersion < 8 || ieMajorVersion > 12) return std::nullopt;
    return static_cast<uint32_t>(ieMajorVersion) * 1000;
}

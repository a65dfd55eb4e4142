#pragma once
// The Win32 side of TextCodec.h.

#include "settings/TextCodec.h"

// The ANSI code page of the system (CP_ACP).
class TAnsiCodePageConverter final : public ICodePageConverter {
public:
    std::wstring Decode(std::string_view bytes) const override;
};

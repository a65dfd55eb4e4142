#pragma once
// The registry readers the program uses: one value as text, and the values of
// one key for the portable readers (IRegistryValues).

#include <windows.h>

#include <string>

#include "system/Registry.h"

// One key under a root, opened read-only in the 64-bit view at each read, so
// that values changed while the program runs are seen.
class TRegistryKeyValues final : public IRegistryValues {
public:
    TRegistryKeyValues(HKEY root, std::wstring keyPath) : FRoot(root), FKeyPath(std::move(keyPath)) {}
    bool ReadValue(const std::wstring& name, uint32_t& type, std::string& bytes) override;

private:
    HKEY FRoot;
    std::wstring FKeyPath;
};

uint32_t RegistryAccessFlags(const std::wstring& keyPath, bool readOnly, bool useView);
// True when the key opened; `text` is then the value's text (empty when the value
// is missing). When the key does not open, `text` is left as it was.
bool ReadRegValueText(HKEY root, const std::wstring& keyPath, const std::wstring& valueName, bool useView,
                      std::wstring& text);

#pragma once
// What the power actions need of the main window's user interface: the text
// lookup of the language files and the kit's message box.

#include <string>

#include "system/ModalResult.h"
#include "system/LangLookup.h"

class IPowerUi {
public:
    enum class TIcon { Warning, Error, Information, Confirmation };
    enum class TButtons { Ok, YesNo };

    virtual ~IPowerUi() = default;
    virtual std::wstring GetLangText(const std::wstring& section, const std::wstring& key,
                                     const std::wstring& englishDefault) = 0;
    std::wstring GetLangText(const TLangKey& k) { return GetLangText(k.Section, k.Key, k.Default); }
    // The modal result; 0 when the box could not be shown.
    virtual int MsgDlg(const std::wstring& title, const std::wstring& msg, TIcon icon, TButtons buttons) = 0;
};

#pragma once
// The about window: the product, the running executable's version, the support
// address and the maker's pages. Shown modally over the main window, one at a time.

#include <functional>
#include <string>

#include "QorUI/QorForms.h"
#include "reminder/ReminderEnv.h"
#include "system/FileVersion.h"

struct TAboutLinks {
    std::wstring SupportEmail;  // shown and opened as "mailto:<address>"
    std::wstring WebSiteName;   // shown; a click opens the home page
    // Opens a page of the maker's web site by its path.
    std::function<void(const std::wstring& path)> OpenWebPage;
    // Opens any other address (the mail link).
    std::function<void(const std::wstring& address)> OpenAddress;
};

class TFrmASAbout : public TQorDDForm {
public:
    TFrmASAbout(const TReminderEnv& env, TAboutLinks links, const TFixedFileInfo& version);

    TFixedFileInfo x;  // the executable's version record

    TQorImage& imgAbout = Add<TQorImage>(L"imgAbout");
    TQorLabel& lbl1 = Add<TQorLabel>(L"lbl1");
    TQorLabel& lblver = Add<TQorLabel>(L"lblver");
    TQorLabel& lblverinfo = Add<TQorLabel>(L"lblverinfo");
    TQorLabel& lblemail = Add<TQorLabel>(L"lblemail");
    TQorLabel& lblsupport = Add<TQorLabel>(L"lblsupport");
    TQorLabel& lblhome = Add<TQorLabel>(L"lblhome");
    TQorLabel& lblweb = Add<TQorLabel>(L"lblweb");
    TQorLabel& lblPolicy = Add<TQorLabel>(L"lblPolicy");
    TQorLabel& lblUninstall = Add<TQorLabel>(L"lblUninstall");
    TQorLabel& lblEula = Add<TQorLabel>(L"lblEula");
    TQorLabel& lblthank = Add<TQorLabel>(L"lblthank");
    TQorLabel& lbl = Add<TQorLabel>(L"lbl");
    TQorLabel& lblcopyright = Add<TQorLabel>(L"lblcopyright");

    void FormShow();
    void Localize();

private:
    const TReminderEnv FEnv;
    const TAboutLinks FLinks;
};

// Shows the about window modally and returns when it has closed.
void ShowAboutWindow(const TReminderEnv& env, const TAboutLinks& links, const TFixedFileInfo& version);

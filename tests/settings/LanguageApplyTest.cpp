// Translating the main window: keys, kept texts, the armed Start button, the
// re-placement after translation and the order of the steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "settings/LanguageApply.h"
#include "tests/settings/LanguageTestFiles.h"

namespace {

// One component of the fake window. Kind decides whether the translation sets its caption and
// hint, only copies the font, or leaves it alone.
struct TFakeControl {
    std::wstring Name;
    TLangControlKind Kind;
    std::wstring Caption, Hint;
    bool FontCopied = false;
};

// Records each call whose order matters as a Log entry, which RunsItsStepsInOrder compares by
// position. Unknown slots answer an empty text, and unknown controls answer empty bounds.
class TFakeMainWindow final : public ILanguageWindow {
public:
    std::vector<TFakeControl> Controls;
    std::map<TLangSlot, std::wstring> Texts;
    // std::less<> allows Bounds to look up a wstring_view key without building a wstring.
    std::map<std::wstring, TLangBounds, std::less<>> Places;
    std::vector<std::wstring> Log;
    TLangFont Font;
    bool Armed = false;
    int StartPicture = -1;
    int Dpi = 96;

    void SetWindowFont(const TLangFont& font) override {
        Font = font;
        Log.push_back(L"font");
    }
    void CopyFontToMenusAndMessageBox() override { Log.push_back(L"menu fonts"); }
    std::wstring Text(TLangSlot slot) const override {
        auto it = Texts.find(slot);
        return it == Texts.end() ? L"" : it->second;
    }
    void SetText(TLangSlot slot, const std::wstring& text) override { Texts[slot] = text; }
    size_t ComponentCount() const override { return Controls.size(); }
    std::wstring ComponentName(size_t i) const override { return Controls[i].Name; }
    TLangControlKind ComponentKind(size_t i) const override { return Controls[i].Kind; }
    void CopyFontFace(size_t i) override { Controls[i].FontCopied = true; }
    std::wstring Caption(size_t i) const override { return Controls[i].Caption; }
    void SetCaption(size_t i, const std::wstring& c) override {
        Controls[i].Caption = c;
        Log.push_back(L"caption " + Controls[i].Name);
    }
    std::wstring Hint(size_t i) const override { return Controls[i].Hint; }
    void SetHint(size_t i, const std::wstring& h) override { Controls[i].Hint = h; }
    bool IsTaskArmed() const override { return Armed; }
    void SetStartButtonPicture(int skin) override { StartPicture = skin; }
    TLangBounds Bounds(std::wstring_view control) const override {
        auto it = Places.find(control);
        return it == Places.end() ? TLangBounds{} : it->second;
    }
    void SetBounds(std::wstring_view control, const TLangBounds& b) override {
        Places[std::wstring(control)] = b;
        Log.push_back(L"place " + std::wstring(control));
    }
    // Integer scaling from 96 dpi. At 144 dpi, 3 becomes 432/96 = 4 and 30 becomes 45.
    int Scale(int design) const override { return design * Dpi / 96; }
    void ShowTaskInfo() override { Log.push_back(L"status line"); }
    void BuildMenus() override { Log.push_back(L"menus"); }
    void Repaint() override { Log.push_back(L"repaint"); }

    // Throws on an unknown name, so a misspelt control fails the test instead of reading garbage.
    const TFakeControl& Control(const std::wstring& name) const {
        for (const auto& c : Controls)
            if (c.Name == name) return c;
        throw std::out_of_range("no control");
    }
};

TFakeMainWindow MakeWindow() {
    TFakeMainWindow w;
    w.Controls = {
        {L"RbShutdown", TLangControlKind::CheckBox, L"Shutdown", L""},
        {L"ckdaily", TLangControlKind::CheckBox, L"Daily", L""},
        {L"ckPsw", TLangControlKind::CheckBox, L"Password protection", L"old hint"},
        {L"lblcustom", TLangControlKind::Label, L"Kept caption", L""},
        {L"pkdaily", TLangControlKind::FontOnly, L"11:24:32", L""},
        {L"tmr1", TLangControlKind::Other, L"", L""},
        {L"btnstart", TLangControlKind::Button, L"Start Task", L""},
    };
    w.Texts[TLangSlot::FrameTitle] = L"Dormero";
    // The panel is 400 wide. The sleep choice ends at 390, which leaves no room for its 12-pixel
    // button. The hibernate choice ends at 180 and fits.
    w.Places = {
        {L"OrvaPanel1", {0, 0, 400, 60}},      {L"rbsleep", {250, 10, 140, 20}},  {L"img1", {0, 0, 12, 12}},
        {L"rbHibernation", {100, 10, 80, 20}}, {L"img2", {0, 0, 12, 12}},         {L"ckPsw", {20, 400, 130, 20}},
        {L"edtPsw", {0, 400, 120, 24}},        {L"ckremind", {20, 370, 110, 20}}, {L"fxpnl1", {0, 370, 80, 24}},
        {L"ckdaily", {20, 100, 60, 20}},       {L"ckweekly", {0, 100, 70, 20}},   {L"ckmonthly", {0, 100, 75, 20}},
    };
    return w;
}

// (section, key) → text; everything else answers the default, as when both files lack the key.
TLangTextLookup Lookup(std::map<std::wstring, std::wstring> texts) {
    // Captures the map by value so the lookup outlives its argument. Each key is joined as
    // "section/key".
    return [texts](std::wstring_view section, std::wstring_view key, std::wstring_view def) {
        auto it = texts.find(std::wstring(section) + L"/" + std::wstring(key));
        return it == texts.end() ? std::wstring(def) : it->second;
    };
}

TEST(ApplyLanguage, TranslatesEveryControlByItsNameAndKeepsTheRest) {
    TFakeMainWindow w = MakeWindow();
    ApplyLanguage(w,
                  Lookup({{L"Translation/FrmASMain.caption", L"Dormero DE"},
                          {L"Translation/FrmASMain.RbShutdown.caption", L"Herunterfahren"},
                          {L"Translation/FrmASMain.ckPsw.hint", L"Kennwort"},
                          {L"Translation/FrmASMain.btnstart.caption", L"Aufgabe starten"},
                          {L"Translation/FrmASMain.pkdaily.caption", L"never"},
                          {L"GUI/ButtonOK", L"Jawohl"},
                          {L"Message/SleepHint", L"Schlafen"},
                          {L"Message/EnterPassword", L"Kennwort eingeben"}}),
                  TLangFont{L"Tahoma", 0, 9});

    EXPECT_EQ(w.Font.Size, 9);
    EXPECT_EQ(w.Texts[TLangSlot::FrameTitle], L"Dormero DE");
    EXPECT_EQ(w.Control(L"RbShutdown").Caption, L"Herunterfahren");
    EXPECT_EQ(w.Control(L"ckdaily").Caption, L"Daily") << "missing in both files: kept";
    EXPECT_EQ(w.Control(L"ckPsw").Hint, L"Kennwort");
    EXPECT_EQ(w.Control(L"RbShutdown").Hint, L"");
    EXPECT_EQ(w.Control(L"lblcustom").Caption, L"Kept caption");
    EXPECT_EQ(w.Control(L"pkdaily").Caption, L"11:24:32") << "pickers take the font only";
    EXPECT_TRUE(w.Control(L"pkdaily").FontCopied);
    EXPECT_FALSE(w.Control(L"tmr1").FontCopied);
    EXPECT_EQ(w.Control(L"btnstart").Caption, L"Aufgabe starten");
    // The task is not armed, so the idle picture is set.
    EXPECT_EQ(w.StartPicture, kStartSkinIdle);

    // Fixed texts: translated, or the English default when both files lack them.
    EXPECT_EQ(w.Texts[TLangSlot::MsgBoxOk], L"Jawohl");
    EXPECT_EQ(w.Texts[TLangSlot::MsgBoxYes], L"Yes");
    EXPECT_EQ(w.Texts[TLangSlot::MinimizeHint], L"Minimize");
    EXPECT_EQ(w.Texts[TLangSlot::SupportHint], L"Feedback");
    EXPECT_EQ(w.Texts[TLangSlot::NewsHint], L"Messages");
    EXPECT_EQ(w.Texts[TLangSlot::ReminderMinutes], L"Minute(s)");
    EXPECT_EQ(w.Texts[TLangSlot::SleepInfoHint], L"Schlafen");
    EXPECT_EQ(w.Texts[TLangSlot::HibernateInfoHint], L"") << "no built-in text";
    EXPECT_EQ(w.Texts[TLangSlot::PasswordPlaceholder], L"Kennwort eingeben");
}

TEST(ApplyLanguage, AnArmedTaskShowsCancelOnTheStartButton) {
    TFakeMainWindow w = MakeWindow();
    w.Armed = true;
    ApplyLanguage(w, Lookup({{L"Translation/FrmASMain.btncanceltask.caption", L"Aufgabe abbrechen"}}), {});
    // When armed, the start button shows the cancel caption, not the start caption.
    EXPECT_EQ(w.Texts[TLangSlot::StartButton], L"Aufgabe abbrechen");
    EXPECT_EQ(w.StartPicture, kStartSkinArmed);
}

TEST(ApplyLanguage, PlacesControlsAfterTheirTranslatedNeighbours) {
    TFakeMainWindow w = MakeWindow();
    w.Dpi = 144;
    ApplyLanguage(w, Lookup({}), {});
    // 3 and 30 design pixels are 4 and 45 at 150 %.
    EXPECT_EQ(w.Places[L"edtPsw"], (TLangBounds{20 + 130 + 4, 400, 120, 24}));
    EXPECT_EQ(w.Places[L"fxpnl1"], (TLangBounds{20 + 110 + 4, 370, 80, 24}));
    // ckweekly follows ckdaily: 20 + 60 + 45 = 125. ckmonthly then follows ckweekly: 125 + 70 + 45
    // = 240.
    EXPECT_EQ(w.Places[L"ckweekly"].Left, 20 + 60 + 45);
    EXPECT_EQ(w.Places[L"ckmonthly"].Left, 125 + 70 + 45);
    // The sleep choice is cut to leave room for its button; the hibernate one fits.
    EXPECT_EQ(w.Places[L"rbsleep"], (TLangBounds{250, 10, 400 - 12 - 250 - 2, 20}));
    // The 136-pixel choice ends at 386, the button goes 2 pixels beyond at 388, and the top is the
    // choice's 10 plus 4.
    EXPECT_EQ(w.Places[L"img1"], (TLangBounds{250 + 136 + 2, 14, 12, 12}));
    EXPECT_EQ(w.Places[L"rbHibernation"], (TLangBounds{100, 10, 80, 20}));
    // The hibernate choice ends at 180, so its button starts at 182.
    EXPECT_EQ(w.Places[L"img2"], (TLangBounds{182, 14, 12, 12}));
}

TEST(ApplyLanguage, KindsStackedInAColumnKeepTheirPlaces) {
    TFakeMainWindow w = MakeWindow();
    w.Places[L"ckweekly"] = {20, 130, 150, 20};
    w.Places[L"ckmonthly"] = {20, 160, 150, 20};
    ApplyLanguage(w, Lookup({}), {});
    // With weekly and monthly moved to rows of their own under ckdaily, the chaining above leaves
    // them where they are.
    EXPECT_EQ(w.Places[L"ckweekly"], (TLangBounds{20, 130, 150, 20}));
    EXPECT_EQ(w.Places[L"ckmonthly"], (TLangBounds{20, 160, 150, 20}));
}

TEST(ApplyLanguage, RunsItsStepsInOrder) {
    TFakeMainWindow w = MakeWindow();
    ApplyLanguage(w, Lookup({}), {});
    // Answers Log.size() for an entry never logged, so a missing step compares as last.
    auto at = [&](const std::wstring& entry) { return std::find(w.Log.begin(), w.Log.end(), entry) - w.Log.begin(); };
    EXPECT_LT(at(L"font"), at(L"menu fonts"));
    EXPECT_LT(at(L"menu fonts"), at(L"caption RbShutdown"));
    EXPECT_LT(at(L"caption RbShutdown"), at(L"caption btnstart"));
    EXPECT_LT(at(L"caption btnstart"), at(L"place rbsleep"));
    EXPECT_LT(at(L"place fxpnl1"), at(L"status line"));
    EXPECT_LT(at(L"status line"), at(L"place ckweekly"));
    EXPECT_LT(at(L"place ckmonthly"), at(L"menus"));
    EXPECT_EQ(w.Log.back(), L"repaint");
}

TEST(PlaceInfoButton, CutsTheChoiceOnlyWhenTheButtonWouldNotFit) {
    struct Case {
        TLangBounds choice;
        int panel;
        int width, buttonLeft;
    } cases[] = {
        {{10, 0, 100, 20}, 200, 100, 112},                                   // fits
        {{10, 0, 178, 20}, 200, 178, 190},                                   // right edge exactly at the button's room
        {{10, 0, 179, 20}, 200, 176, 188},                                   // one pixel too wide
        {{10, 0, 500, 20}, 200, 176, 188}, {{300, 0, 50, 20}, 200, 0, 302},  // no room at all: never negative
    };
    // The button is 12 wide and the choice is kept while its right edge is at most panel - 12 (10
    // + 178 = 188). Otherwise its width becomes panel - 12 - left - 2, e.g. 200 - 12 - 10 - 2 =
    // 176, and never less than 0. The button goes 2 pixels after the choice and 4 below its top,
    // so 300 + 0 + 2 = 302 in the last case.
    for (const auto& c : cases) {
        TInfoButtonPlacement p = PlaceInfoButton(c.choice, {0, 0, 12, 12}, c.panel);
        EXPECT_EQ(p.Choice.Width, c.width);
        EXPECT_EQ(p.Button.Left, c.buttonLeft);
        EXPECT_EQ(p.Button.Top, 4);
    }
}

}  // namespace

namespace {

TEST(ApplyLanguage, TheProgramsLanguageTranslatesWithItsFont) {
    auto host = std::make_unique<TFakeLanguageHost>();
    host->AddFile(L"C:\\App\\Languages\\German.ini", {{L"Translation", L"FrmASMain.ckdaily.caption", L"Täglich"},
                                                      {L"Translation", L"DefaultFont", L"Arial"},
                                                      {L"Translation", L"DefaultFontSize", L"10"}});
    // Installs a host whose only file is the German one, so LoadLanguage reads its texts and its
    // DefaultFont and DefaultFontSize entries.
    InstallLanguageHost(std::move(host));
    std::wstring language, langFile;
    TFakeMainWindow w = MakeWindow();
    // The one-argument ApplyLanguage runs when a language has loaded and takes its texts and font
    // from that load.
    Languages().OnLanguageLoaded = [&w] { ApplyLanguage(w); };
    ASSERT_TRUE(Languages().LoadLanguage(L"C:\\App\\", L"German", language, langFile));
    EXPECT_EQ(w.Control(L"ckdaily").Caption, L"Täglich");
    EXPECT_EQ(w.Font.Name, L"Arial");
    EXPECT_EQ(w.Font.Size, 10);
    // Puts back an empty host so later tests do not see the German file.
    InstallLanguageHost(std::make_unique<TFakeLanguageHost>());
}

}  // namespace

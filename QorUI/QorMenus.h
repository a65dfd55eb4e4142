#pragma once
// Popup menus built at run time: items with captions, check marks, radio groups,
// separators ("-") and sub-menus.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QorUI/QorControls.h"

class TQorPopupMenu;

class TQorMenuItem : public TQorComponent {
public:
    TQorMenuItem(TQorPopupMenu& menu, TQorMenuItem* parent, std::wstring name)
        : TQorComponent(std::move(name)), FMenu(menu), FParent(parent) {}

    std::wstring Caption;
    bool IsSeparator() const { return Caption == L"-"; }
    std::wstring ShortCut;  // text shown beside the caption ("F1")
    bool Checked() const { return FChecked; }
    // Checking a radio item (RadioItem with a GroupIndex other than -1) unchecks its group.
    void SetChecked(bool value);
    bool AutoCheck = false;
    bool RadioItem = false;
    int GroupIndex = -1;
    int ImgIndex = -1;
    bool Enabled = true;
    bool Visible = true;
    TNotifyEvent OnClick;

    TQorMenuItem& AddItem(std::wstring name = L"");
    int GetCount() const { return static_cast<int>(FItems.size()); }
    TQorMenuItem* GetItem(int index) const;
    // The sub-items the menu shows: the visible ones, without a separator at either
    // end or next to another (hidden items may leave two together).
    std::vector<TQorMenuItem*> ShownItems() const { return ShownOf(FItems); }
    TQorMenuItem* ParentItem() const { return FParent; }
    TQorPopupMenu& Menu() const { return FMenu; }

private:
    friend class TQorPopupMenu;
    static std::vector<TQorMenuItem*> ShownOf(const std::vector<std::unique_ptr<TQorMenuItem>>& items);
    TQorPopupMenu& FMenu;
    TQorMenuItem* FParent;
    bool FChecked = false;
    std::vector<std::unique_ptr<TQorMenuItem>> FItems;
};

// Shows menus on the screen: TrackPopupMenu on Windows, a recorder in tests.
class IQorMenuService {
public:
    virtual ~IQorMenuService() = default;
    // Shows the open menu; the choice comes back through TQorPopupMenu::ChooseItem
    // or CloseUp (Windows answers before returning, tests later).
    virtual void ShowPopupMenu(TQorPopupMenu& menu, int x, int y) = 0;
    virtual void ClosePopupMenu(TQorPopupMenu& menu) = 0;
};

struct TQorMenuSetting {
    TFont MenuFont;
    int ItemHeight = 24, MinWidth = 160, Margin = 5, ShadowSize = 6;
};

class TQorPopupMenu : public TQorComponent {
public:
    using TQorComponent::TQorComponent;
    ~TQorPopupMenu() override;

    void Clear();
    TQorMenuItem& AddItem(std::wstring name = L"");
    int GetCount() const { return static_cast<int>(FItems.size()); }
    TQorMenuItem* Get(int index) const;
    // The items the menu shows, as TQorMenuItem::ShownItems.
    std::vector<TQorMenuItem*> ShownItems() const { return TQorMenuItem::ShownOf(FItems); }

    // Closes an open menu, asks OnBeforPopup, raises OnPopup, and shows the menu
    // at screen coordinates when it has items.
    void Popup(int x, int y, bool getFocus = true);
    bool IsOpen() const { return FOpen; }
    // The user chose an item: a check item toggles first, the menu closes, then OnClick.
    // An item with sub-items only opens them; disabled items and separators do nothing.
    void ChooseItem(TQorMenuItem& item);
    // The menu closed without a choice.
    void CloseUp();
    // Rebuilds the cached look after a colour change.
    void ReBliudMenu();
    unsigned LookVersion() const { return FLookVersion; }

    TQorMenuSetting MenuSetting;
    TQorColorManager* ColorManager = nullptr;
    TQorSkinManager* SkinManager = nullptr;

    std::function<void(TQorComponent* Sender, bool& CanShow)> OnBeforPopup;
    TNotifyEvent OnPopup;

private:
    friend class TQorMenuItem;
    std::vector<std::unique_ptr<TQorMenuItem>> FItems;
    bool FOpen = false;
    unsigned FLookVersion = 0;
};

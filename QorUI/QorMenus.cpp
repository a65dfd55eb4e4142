#include "QorUI/QorMenus.h"

#include "QorUI/QorForms.h"

void TQorMenuItem::SetChecked(bool value) {
    if (value == FChecked) return;
    FChecked = value;
    if (value && RadioItem && GroupIndex != -1) {
        const auto& siblings = FParent ? FParent->FItems : FMenu.FItems;
        for (const auto& other : siblings)
            if (other.get() != this && other->RadioItem && other->GroupIndex == GroupIndex) other->FChecked = false;
    }
}

TQorMenuItem& TQorMenuItem::AddItem(std::wstring name) {
    FItems.push_back(std::make_unique<TQorMenuItem>(FMenu, this, std::move(name)));
    return *FItems.back();
}

std::vector<TQorMenuItem*> TQorMenuItem::ShownOf(const std::vector<std::unique_ptr<TQorMenuItem>>& items) {
    std::vector<TQorMenuItem*> shown;
    for (const auto& item : items) {
        if (!item->Visible) continue;
        if (item->IsSeparator() && (shown.empty() || shown.back()->IsSeparator())) continue;
        shown.push_back(item.get());
    }
    if (!shown.empty() && shown.back()->IsSeparator()) shown.pop_back();
    return shown;
}

TQorMenuItem* TQorMenuItem::GetItem(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return FItems[static_cast<size_t>(index)].get();
}

TQorPopupMenu::~TQorPopupMenu() {
    if (FOpen && QorApplication().Host) QorApplication().Host->ClosePopupMenu(*this);
}

void TQorPopupMenu::Clear() { FItems.clear(); }

TQorMenuItem& TQorPopupMenu::AddItem(std::wstring name) {
    FItems.push_back(std::make_unique<TQorMenuItem>(*this, nullptr, std::move(name)));
    return *FItems.back();
}

TQorMenuItem* TQorPopupMenu::Get(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return FItems[static_cast<size_t>(index)].get();
}

void TQorPopupMenu::Popup(int x, int y, bool) {
    if (FOpen) CloseUp();
    bool canShow = true;
    if (OnBeforPopup) OnBeforPopup(this, canShow);
    if (!canShow) return;
    if (OnPopup) OnPopup(this);
    if (GetCount() == 0) return;
    FOpen = true;
    if (QorApplication().Host) QorApplication().Host->ShowPopupMenu(*this, x, y);
}

void TQorPopupMenu::ChooseItem(TQorMenuItem& item) {
    if (&item.Menu() != this || !item.Enabled || item.IsSeparator() || item.GetCount() > 0) return;
    if (item.AutoCheck) item.SetChecked(!item.Checked());
    CloseUp();
    if (item.OnClick) item.OnClick(&item);
}

void TQorPopupMenu::CloseUp() {
    if (!FOpen) return;
    FOpen = false;
    if (QorApplication().Host) QorApplication().Host->ClosePopupMenu(*this);
}

void TQorPopupMenu::ReBliudMenu() { ++FLookVersion; }

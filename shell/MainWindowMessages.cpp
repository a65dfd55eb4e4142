// The main window's messages: the system's (resume, clock change, end of the
// session), a second start's hand-over, and the keys of the menus.
#include "shell/FrmASMain.h"

bool TFrmASMain::HandleMessage(unsigned msg, uintptr_t wParam, intptr_t /*lParam*/, intptr_t& result) {
    switch (msg) {
        case WM_EDITOR_CHANGED:
            OnEditorChanged();
            return true;
        case WM_HANDOVER:
            // Sent by a second start from its own process: the window is shown from
            // the loop, not inside that call, where the controls' own notifications
            // would be taken for foreign ones and the controls drawn plain.
            if (IQorHost* host = QorApplication().Host)
                host->PostFormMessage(*this, WM_BRING_TO_FRONT, kFromOwnLoop, 0);
            else
                ShowMainWindow();
            return true;
        case WM_BRING_TO_FRONT:
            // Sent by another process too: shown from the loop, as the hand-over is.
            if (IQorHost* host = QorApplication().Host; host && wParam != kFromOwnLoop) {
                host->PostFormMessage(*this, WM_BRING_TO_FRONT, kFromOwnLoop, 0);
                return true;
            }
            ShowMainWindow();
            return true;
        case WM_LANGUAGE_CHOSEN:
            if (FDeps.SwitchLanguage && !FChosenLanguage.empty()) FDeps.SwitchLanguage(Config, FChosenLanguage);
            FChosenLanguage.clear();
            return true;
        case WM_END_AT_ONCE:
            RemoveTrayIcon();
            FDeps.Power->EndOwnProcess();
            return true;
        // Only the button that shows the dot is drawn again, not the window and its children.
        case WM_NEWS_ARRIVED:
            btnNews->Repaint();
            return true;
        case WM_SUPPORT_COUNT:
            btnsupports->Repaint();
            return true;
        case WM_POWERBROADCAST_:
            if (wParam == kPbtApmResumeAutomatic) {
                FService.Resumed();
            }
            result = 1;
            return true;
        case WM_QUERYENDSESSION_:
            result = 1;
            // After a gentle request the program waits for the answer: another program may still say no.
            if (FService.IsEndRequested()) return true;
            FService.SessionEnding();
            tmr1->SetEnabled(false);
            Close();
            return true;
        case WM_ENDSESSION_:
            if (!FService.IsEndRequested()) return false;
            if (wParam == 0) {
                FService.SessionEndCancelled();
            } else {
                FService.SessionEnding();
                tmr1->SetEnabled(false);
                Close();
            }
            result = 0;
            return true;
        case WM_TIMECHANGE_:
            FService.ClockChanged();
            return true;
        case WM_SETTINGCHANGE_:
            // What changed is not read from the message: the apps setting is asked again.
            if (Config.Theme == TThemeChoice::AsWindows) FollowTheme();
            return false;
        case WM_HELP_:
            RunShortCut(L"F1");
            result = 1;
            return true;
        default:
            return false;
    }
}

void TFrmASMain::RunShortCut(const std::wstring& key) {
    for (TQorPopupMenu* menu : {pmsys, pmtray}) {
        for (int i = 0; i < menu->GetCount(); ++i) {
            TQorMenuItem* item = menu->Get(i);
            if (item->ShortCut != key || !item->Enabled || !item->Visible || !item->OnClick) continue;
            item->OnClick(item);
            return;
        }
    }
}

int TFrmASMain::TActionHost::MsgDlg(const std::wstring& title, const std::wstring& msg, TIcon icon,
                                    TButtons buttons) {
    TMsgDlgType type = TMsgDlgType::mtInformation;
    switch (icon) {
        case TIcon::Warning: type = TMsgDlgType::mtWarning; break;
        case TIcon::Error: type = TMsgDlgType::mtError; break;
        case TIcon::Information: type = TMsgDlgType::mtInformation; break;
        case TIcon::Confirmation: type = TMsgDlgType::mtConfirmation; break;
    }
    return F.wsmsgbx1->MsgDlg(title, msg, type, buttons == TButtons::YesNo ? (mbYes | mbNo) : mbOK);
}

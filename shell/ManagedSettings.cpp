#include "shell/ManagedSettings.h"

#include "shell/FrmASMain.h"

void ShowManagedSettings(TFrmASMain& form) {
    const TPolicies& p = form.Config.Policies;
    if (p.NewsOff) form.btnNews->SetVisible(false);
    if (p.SupportOff) form.btnsupports->SetVisible(false);
    if (!p.Task.On) return;
    TLangLookup lang = form.ReminderEnv().Lang;
    form.btnstart->SetHint(LangText(lang, lk::ManagedTask));
}

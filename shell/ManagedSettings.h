#pragma once
// What the administrator's policies change in the main window: the buttons of
// the web services a policy turned off are gone, and an enforced task says
// that it is managed and refuses every cancel.

#include "app/TaskService.h"

class TFrmASMain;

// After the settings are loaded (the policies are in Config.Policies).
void ShowManagedSettings(TFrmASMain& form);

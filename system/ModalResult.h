#pragma once
// The modal results every dialog and message box answers with; 8 is the
// message box's own close button.

enum : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7, mrClose = 8 };

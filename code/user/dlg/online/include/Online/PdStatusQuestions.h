// The questions an editor asks the user while it starts status: kept apart from the online
// services' types so that an editor's host can ask them without taking those in.
#pragma once

#include <afx/CString.h>

class CWnd;

// Shows the time-stamp mismatch dialog; TRUE when the user lets status start anyway.
BOOL PdConfirmTimestampMismatch(CWnd* pParent, BOOL bExecutionStatus);
// Shows the Enter Password dialog; on OK `password` holds what the user typed and the
// dialog's own copy is wiped. FALSE when the user cancelled.
BOOL PdAskControllerPassword(CWnd* pParent, CString& password);

// The questions an editor asks the user while it starts status: kept apart from the online
// services' types so that an editor's host can ask them without taking those in.
#pragma once

#include <afx/CString.h>

class CWnd;

// Shows the time-stamp mismatch dialog with the controller's times of its program; TRUE when
// the user lets status start anyway. Execution status compares the project's compared times
// (those of its last download or upload) with the controller's, so the dialog shows those.
BOOL PdConfirmTimestampMismatch(CWnd* pParent, BOOL bExecutionStatus, const SYSTEMTIME& plcCreated,
                                const SYSTEMTIME& plcModified);
// Shows the Enter Password dialog; on OK `password` holds what the user typed and the
// dialog's own copy is wiped. FALSE when the user cancelled.
BOOL PdAskControllerPassword(CWnd* pParent, CString& password);

// PdFindData: the process-wide find target: the editor window that the find, replace and go-to
// sheet works on, and its kind. Editors register themselves when they gain the focus; the
// project tree and the frame clear the registration.
#pragma once

#include <functional>

class CWnd;

// The kinds of find target.
enum PdFindTargetKind
{
    PD_FIND_NONE = 0,
    PD_FIND_PROGRAM = 1,
    PD_FIND_LOCAL_VARS = 2,
    PD_FIND_SYMBOLS = 3,
    PD_FIND_CHART = 4,
    PD_FIND_DATA_BLOCK = 5,
    PD_FIND_CROSS_REFERENCE = 7,
    PD_FIND_BYTE_USAGE = 8,
    PD_FIND_BIT_USAGE = 9,
    PD_FIND_EDGE_USAGE = 10,
};

class PdFindData
{
public:
    // Only reads the registration.
    PdFindData() = default;
    // Registers a target (null with kind 0 clears it). A change of target tells the sheet
    // through the change hook before the new values are stored.
    PdFindData(CWnd* pTarget, int nKind);

    int GetKind() const;
    CWnd* GetTarget() const;

    // What runs when another window registers (the frame posts the sheet its relayout).
    static void SetChangeHook(std::function<void()> hook);
};

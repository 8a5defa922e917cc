// PdViewCommands: the main frame's View menu: the editors (components) and the System Block,
// the program editor's language, symbolic addressing, the output window, the toolbars and the
// docking bars, and bringing an editor forward at a place of the project.
#pragma once

#include <Eventkeep/Eventkeep.h>

#include <win/WinTypes.h>

class PdFrameHost;

class PdViewCommands
{
public:
    explicit PdViewCommands(PdFrameHost& frame) : m_frame(frame) {}

    // Binds the commands, rules and frame messages of the area.
    void Bind();

    // Brings up the editor frame of an editor kind (1 program editor, 2 data block, 3 status
    // chart, 4 symbol table, 5 cross reference; 0: none, the frame falls back to its own
    // menu). For the program editor a view kind (0 keep, 1 FBD, 2 LAD, 6 STL) switches its
    // language first.
    void ActivateEditor(int nEditorKind, int nViewKind);
    // Shows the editor frame of an editor kind (1-5) and makes it the active one.
    void BringUpEditor(int nEditorKind);
    // Says in the status bar and a message that the editor of a kind (0-4) is not available.
    void ShowEditorNotAvailable(int nKind);
    // The program editor code a language request leads to (5: none can be determined).
    static int GetTargetEditorCode(int nCurrent, int nViewKind, int bEnableStl, int nProgrammingMode);
    // Switches the program editor's language, recompiling the program; throws the status of a
    // refused step.
    void SwitchEditor(int nEditorCode);
    // A switch compiles every program unit, which ends their undo lists: when a unit has
    // steps to undo the user is asked first. True when the switch may go on.
    bool ConfirmUndoEnds();
    // Builds the networks of every program unit again from their instructions; 0 or the
    // status of the unit that failed.
    LONG ReverseCompileAll();
    // Stores the editor windows' stacking order for the next opening of the project.
    void SaveEditorWindowOrder();
    // Brings the editor of an event's location forward and lets it show the place.
    void ShowObjectLocation(const EVENT_PATH_UNION* pRecord, LPARAM lValue);
    void OnGoToLocation(const EVENT_PATH_UNION* pRecord);
    // The System Block sheet, opened on the topic of the block index (0 the ports).
    void OnSystemBlock(int nInitialBlock);
    void ToggleSymbolicAddressing();
    void ApplySymbols();

private:
    PdFrameHost& m_frame;
};

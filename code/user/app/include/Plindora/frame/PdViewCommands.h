// PdViewCommands: the main frame's View menu: the editors (components) and the System Block,
// the program editor's language, symbolic addressing, the output window, the toolbars and the
// docking bars, and bringing an editor forward at a place of the project.
#pragma once

#include <Eventkeep/Eventkeep.h>
#include <ExecgateInterfaces/ProjectSettings.h>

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
    // menu). For the program editor a language other than none switches its language first.
    void ActivateEditor(int nEditorKind, LANGUAGE view);
    // Shows the editor frame of an editor kind (1-5) and makes it the active one.
    void BringUpEditor(int nEditorKind);
    // Says in the status bar and a message that the editor of a kind (0-4) is not available.
    void ShowEditorNotAvailable(int nKind);
    // The program editor a language request leads to (none when none can be determined): the
    // current editor for no language, else the language's editor of the current editor's set
    // (the IEC set where the statement list is enabled and the mode is the IEC one).
    static PROGRAMMING_EDITOR GetTargetEditorCode(PROGRAMMING_EDITOR current, LANGUAGE view, BOOL enableStl,
                                                  PROGRAMMING_MODE mode);
    // Switches the program editor's language, recompiling the program; throws the status of a
    // refused step.
    void SwitchEditor(PROGRAMMING_EDITOR editor);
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

// The status chart and cross reference editors joined to the main program: their document
// templates, and the table editors' shell (trend, chart view type, edit-in-RUN, language,
// the controller password) answered by the shell's helpers.
#pragma once

#include <Plindora/app/PdPlindoraApp.h>

#include <memory>

// Installs the program's table-editor shell (once, at start-up).
void PdInstallTableEditorShell();
class CMainFrame;

// Binds the chart commands the main frame carries out when no chart view takes them.
void PdBindChartEditorCommands(CMainFrame& frame);
// The status chart editor's template (resource 263) and the cross reference's (267).
std::unique_ptr<PdMultiDocTemplate> PdMakeStatusChartTemplate();
std::unique_ptr<PdMultiDocTemplate> PdMakeCrossReferenceTemplate();

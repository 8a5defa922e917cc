// The editors joined to the main program: the host and model access the editor framework
// and the table editors call, and the document templates of the editors.
#pragma once

#include <Plindora/app/PdPlindoraApp.h>

#include <memory>

// Installs the program's editor host and symbol-table access (once, at start-up).
void PdInstallEditorServices();
// The symbol table editor's template (resource 264).
std::unique_ptr<PdMultiDocTemplate> PdMakeSymbolTableTemplate();
// The data block editor's template (resource 104).
std::unique_ptr<PdMultiDocTemplate> PdMakeDataBlockTemplate();

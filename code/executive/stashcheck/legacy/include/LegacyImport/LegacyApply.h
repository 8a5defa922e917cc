// Applying decoded legacy records to a new project through the project object manager:
// the project itself (name, folder, editor, address mode, device ids) and its system block.
// Program units, symbols, data block and chart go through the service verbs and are not
// applied here: the caller hands them in as a content step.
#pragma once

#include "LegacyImport/PlinDOSDecode.h"
#include "LegacyImport/Pre30Decode.h"

#include <functional>

class EXSBData;
class PdPrjObjMgr;

// Write the settings that the file holds into the system block; the others keep their values.
void ApplyPre30Config(const Pre30Config& config, EXSBData& data);
void ApplyPlinDOSSystemBlock(const PlinDOSSystemBlock& block, EXSBData& data);

// The settings steps of a conversion, each on the current project: the editor, the system
// block and the device ids. They throw their status as a CStatusException.
void ApplyPre30Editor(PdPrjObjMgr& prj, const Pre30Project& project);
void ApplyPre30SystemBlock(PdPrjObjMgr& prj, const Pre30Project& project);
void ApplyPre30Model(PdPrjObjMgr& prj, const Pre30Project& project);
void ApplyPlinDOSSettings(PdPrjObjMgr& prj, const PlinDOSProject& project);

// The part of a conversion that fills the new, current project with its objects (program
// units, symbols, data block, chart). It throws its status as a CStatusException.
using LegacyContentStep = std::function<void()>;

// Creates the project of a decoded set, makes it current and applies the records. Without a
// content step the settings steps above run; a content step of a pre-3.0 set runs in their
// place (it calls them in its own order), one of a PlinDOS set after the editor. The handle receives the new project's
// handle. When a step fails the project is removed again, so that no half-built project
// stays current, and the project that was current before becomes current again; the handle
// is then 0.
LONG ApplyPre30Project(PdPrjObjMgr& prj, const CString& path, const Pre30Project& project, WORD& handle);
LONG ApplyPlinDOSProject(PdPrjObjMgr& prj, const CString& path, const PlinDOSProject& project, WORD& handle);
LONG ApplyPre30Project(PdPrjObjMgr& prj, const CString& path, const Pre30Project& project,
                       const LegacyContentStep& content, WORD& handle);
LONG ApplyPlinDOSProject(PdPrjObjMgr& prj, const CString& path, const PlinDOSProject& project,
                         const LegacyContentStep& content, WORD& handle);

// Reads, decodes and applies a whole set; a set that cannot be decoded creates no project.
LONG ConvertPre30Project(PdPrjObjMgr& prj, const CString& path, WORD& handle);
LONG ConvertPlinDOSProject(PdPrjObjMgr& prj, const CString& path, WORD& handle);

// PdNetCompiler: the program compilers as the document managers call them. The compilers of
// Netcompile are installed when the library loads (PdNetcompileCompilers); tests may install
// a fake. Without any, every call gives SC_DW_NO_COMPILER, and so does a language whose
// compiler is not there.
#pragma once

#include <Datawarden/network/DatawardenStatus.h>
#include <Ifaceset/object/Pd_ID.h>
#include <Sysbase/project/PdProject.h>
#include <win/WinTypes.h>

inline constexpr STATUSCODE SC_DW_NO_COMPILER = ZelResult(0xE0000AF5);

class PdNetCompiler
{
public:
    virtual ~PdNetCompiler() = default;
    // Compiles one network with the compiler of the language (1 FBD, 2 LAD, 6 STL): the LAD
    // and FBD compilers take (unit, network, errors, size, stamp, last), the STL compiler
    // (unit, network, errors, size, stamp). Errors in the user's program are counted in
    // errors and written to the event log; a non-zero result is an internal failure.
    virtual LONG Compile(LANGUAGE language, const Pd_ID& unit, WORD network, WORD& errors, WORD& size, int stamp,
                         int last) = 0;
    // Rebuilds the network's picture in the language from its instructions: LAD and FBD
    // with (unit, network, 1, 0, 0, 0, 1), STL with (unit, network, 0, 0, 0). The compiler
    // may keep the network in its own language.
    virtual LONG ReverseCompile(LANGUAGE language, const Pd_ID& unit, WORD network) = 0;
};

// The installed compilers (not owned): Netcompile's, until another is installed.
void PdSetNetCompiler(PdNetCompiler* pCompiler);
PdNetCompiler* PdGetNetCompiler();
// The compilers of Netcompile.
PdNetCompiler& PdNetcompileCompilers();

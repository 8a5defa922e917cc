// PdNetcompileCompilers: the program compilers of Netcompile behind the interface that the
// document managers call, installed when the library loads.
#include "Datawarden/network/PdNetCompiler.h"

#include <Netcompile/Netcompile.h>
#include <Sysbase/code/PdNetwork.h>

namespace
{

class NetcompileCompilers final : public PdNetCompiler
{
public:
    LONG Compile(LANGUAGE language, const Pd_ID& unit, WORD network, WORD& errors, WORD& size, int stamp,
                 int last) override
    {
        int errorCount = 0;
        int codeSize = 0;
        LONG status = SC_DW_NO_COMPILER;
        if (language == PD_LANG_LAD)
            status = g_LadCompiler.CompileNetwork(unit, network, errorCount, codeSize, stamp, last);
        else if (language == PD_LANG_FBD)
            status = g_FbdCompiler.CompileNetwork(unit, network, errorCount, codeSize, stamp, last);
        else if (language == PD_LANG_STL)
            status = g_StlCompiler.CompileNetwork(unit, network, errorCount, codeSize, stamp);
        errors = static_cast<WORD>(errorCount);
        size = static_cast<WORD>(codeSize);
        return status;
    }

    LONG ReverseCompile(LANGUAGE language, const Pd_ID& unit, WORD network) override
    {
        if (language == PD_LANG_LAD)
            return g_LadCompiler.ReverseCompileNetwork(unit, network, 1, 0, 0, 0, 1);
        if (language == PD_LANG_FBD)
            return g_FbdCompiler.ReverseCompileNetwork(unit, network, 1, 0, 0, 0, 1);
        if (language == PD_LANG_STL)
            return g_StlCompiler.ReverseCompileNetwork(unit, network, 0, 0, 0);
        return SC_DW_NO_COMPILER;
    }
};

} // namespace

PdNetCompiler& PdNetcompileCompilers()
{
    static NetcompileCompilers s_Compilers;
    return s_Compilers;
}

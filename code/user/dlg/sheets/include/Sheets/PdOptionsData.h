// PdOptionsData: the working copy of every setting the Options sheet edits (language, mnemonic
// set, programming mode, default editor, regional formats, editor display choices, project
// defaults, tree and symbol-table switches, STL status switches). The values are process-wide:
// every instance sees the same ones. They are loaded when the sheet opens (BeginEdit), set to
// defaults by Reset All (ResetToDefaults) and written only by Apply.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

class PdOptionsData
{
public:
    struct PreviewOperand
    {
        CString text1;
        CString text2;
        CString text3;
        LONG value1 = 0;
        LONG value2 = 0;
    };

    // The first construction in the process loads the values; later ones do nothing.
    PdOptionsData();
    ~PdOptionsData();

    void LoadFromRegistry();
    void BeginEdit();
    void ResetToDefaults();
    void Apply();

    const CString& GetProjectDirectory() const { return ProjectDirectory; }
    void SetProjectDirectory(const CString& directory) { ProjectDirectory = directory; }
    void SetDefaultPlc(const CString& type, const CString& version)
    {
        DefaultPlcType = type;
        DefaultPlcVersion = version;
    }
    void SetPreviewOperand(int nIndex, const CString& text1, const CString& text2, const CString& text3, LONG value1,
                           LONG value2);
    PreviewOperand GetPreviewOperand(int nIndex) const;

    // A value read and written by its registry name ("EditParamFirst", "ShowZero", ...).
    int GetValue(const char* name) const;
    void SetValue(const char* name, int value);
    // The names in the order Apply writes them.
    static const std::vector<std::string>& ValueNames();
    static int DefaultOf(const char* name);

    // Forgets the loaded values (tests).
    static void Unload();

    static WORD LanguageIndex;
    static WORD LanguageIndexAtOpen;
    static int Mnemonic;
    static int ProgrammingMode;
    static int ProgrammingModeAtOpen;
    static int DefaultEditor;
    static WORD MeasurementSystem;
    static WORD DecimalFormat;
    static WORD TimeFormat;
    static WORD DateFormat;
    static CString ProjectDirectory;
    static int UseLastPlcType;
    static CString DefaultPlcType;
    static CString DefaultPlcVersion;
    static int AddressMode;
    static int SymbolicAddressing;
    static int StatusOperandLocation;
    static int CellWidth;
    static int MnemonicChanged;
    static int FontChanged;
    static int ResetAllDone;
    // Reset All asks for the ladder and FBD cell widths back at 100; Apply writes them.
    static int CellWidthsReset;
    static PreviewOperand PreviewOperands[6];

    // The project's current editor as the options read it: 0 ladder, 1 FBD, 2 STL.
    static int CurrentEditorKind();
    // The project's program editor code (0 LAD, 1 STL, 2 FBD, 3 and 4 their IEC forms); a
    // failure is reported and gives 5. Tests give their own.
    static int ProjectEditor();
    static std::function<int()> s_editorOf;

private:
    static std::map<std::string, int> s_values;
    static int s_loaded;
};

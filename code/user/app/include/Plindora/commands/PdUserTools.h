// PdUserTools: the user tools of the Tools menu and their file "tools.dat" in the user's
// configuration folder. A tool starts as a program with an argument list, never through a
// shell.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <QStringList>

#include <vector>

struct PdUserTool
{
    CString m_strMenuText;
    CString m_strCommand;
    // The arguments as the user typed them: blanks separate them, double quotes keep blanks
    // inside one argument.
    CString m_strArguments;
    CString m_strDirectory;
};

class PdUserTools
{
public:
    // "<configuration folder>/Plindora/tools.dat" ($XDG_CONFIG_HOME, else ~/.config).
    static CString GetToolsPath();
    // Splits an argument text into the program's arguments; no character has any meaning
    // beyond blanks and double quotes.
    static QStringList SplitArguments(const CString& text);

    // Reads the file; a missing file leaves no tools, a damaged line is skipped.
    void Load();
    // Writes the tools (an empty list deletes the file); FALSE when the file cannot be written.
    BOOL Save() const;

    int GetCount() const { return static_cast<int>(m_tools.size()); }
    const PdUserTool& GetAt(int nIndex) const { return m_tools[static_cast<size_t>(nIndex)]; }
    void Add(const PdUserTool& tool) { m_tools.push_back(tool); }
    void RemoveAt(int nIndex);
    void RemoveAll() { m_tools.clear(); }
    // Starts the tool detached; FALSE when there is no such tool or it cannot start.
    BOOL Run(int nIndex) const;
    // The index of the tool with that menu text; -1 when none.
    int Find(const CString& menuText) const;

private:
    std::vector<PdUserTool> m_tools;
};

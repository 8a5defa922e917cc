// The user tools list and its file.
#include <Plindora/commands/PdUserTools.h>

#include <win/OwnFile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <cstdlib>

namespace
{

// One tool per line, its four fields separated by tabs; a backslash escapes a tab, a line
// feed or itself.
QString EscapeToolField(const CString& text)
{
    QString out;
    // Latin-1 maps each byte to one character and back, so text in any local encoding passes
    // through the file unchanged.
    for (QChar c : QString::fromLatin1(text.GetString(), text.GetLength()))
    {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else
            out += c;
    }
    return out;
}

// Undoes EscapeToolField. There is always at least one field, and empty ones are kept: "Edit",
// tab, "vi", tab, tab gives four fields, the last two empty.
std::vector<CString> SplitToolLine(const QString& line)
{
    std::vector<CString> fields(1);
    for (qsizetype i = 0; i < line.size(); ++i)
    {
        const QChar c = line[i];
        if (c == QLatin1Char('\t'))
        {
            fields.emplace_back();
            continue;
        }
        // A backslash before any other character gives that character, which covers the doubled
        // backslash; one at the very end of the line stands for itself.
        if (c == QLatin1Char('\\') && i + 1 < line.size())
        {
            const QChar n = line[++i];
            fields.back() += n == QLatin1Char('t')   ? '\t'
                             : n == QLatin1Char('n') ? '\n'
                                                     : static_cast<char>(n.toLatin1());
            continue;
        }
        fields.back() += static_cast<char>(c.toLatin1());
    }
    return fields;
}

} // namespace

// An unset or empty XDG_CONFIG_HOME falls back to .config in the home directory.
CString PdUserTools::GetToolsPath()
{
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return CString((base + QStringLiteral("/Plindora/tools.dat")).toLocal8Bit().constData());
}

// Splits at white space outside double quotes and drops the quotes: -n "my file" "" gives -n, my
// file and an empty argument, and a"b c"d gives ab cd. There is no escape for a quote.
QStringList PdUserTools::SplitArguments(const CString& text)
{
    QStringList args;
    QString current;
    bool quoted = false;
    // Tells an empty quoted argument, which counts, from a run of spaces, which does not.
    bool any = false;
    for (QChar c : QString::fromLocal8Bit(text.GetString()))
    {
        if (c == QLatin1Char('"'))
        {
            quoted = !quoted;
            any = true;
            continue;
        }
        if (c.isSpace() && !quoted)
        {
            if (any)
                args << current;
            current.clear();
            any = false;
            continue;
        }
        current += c;
        any = true;
    }
    // The last argument has no space after it; an unclosed quote runs to the end of the text.
    if (any)
        args << current;
    return args;
}

void PdUserTools::Load()
{
    // Cleared before the file is opened, so a missing file means an empty list.
    m_tools.clear();
    QFile file(QString::fromLocal8Bit(GetToolsPath().GetString()));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    // The file is Latin-1 from its first byte: a menu text that starts with the bytes of a
    // Unicode byte order mark ("\xfe\xff", say) is no sign of another encoding.
    in.setEncoding(QStringConverter::Latin1);
    in.setAutoDetectUnicode(false);
    while (!in.atEnd())
    {
        const QString line = in.readLine();
        if (line.isEmpty())
            continue;
        const std::vector<CString> fields = SplitToolLine(line);
        // A tool needs a menu text and a command; arguments and directory may be empty. Lines that
        // fail are skipped and so are gone after the next Save.
        if (fields.size() != 4 || fields[0].IsEmpty() || fields[1].IsEmpty())
            continue;
        m_tools.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
}

BOOL PdUserTools::Save() const
{
    const QString path = QString::fromLocal8Bit(GetToolsPath().GetString());
    // An empty list is stored as no file at all, and having none to remove is success too.
    if (m_tools.empty())
        return !QFile::exists(path) || QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray bytes;
    for (const PdUserTool& tool : m_tools)
    {
        // The field order must stay that of Load, which fills the tool by position.
        const QString line = EscapeToolField(tool.m_strMenuText) + QLatin1Char('\t') +
                             EscapeToolField(tool.m_strCommand) + QLatin1Char('\t') +
                             EscapeToolField(tool.m_strArguments) + QLatin1Char('\t') +
                             EscapeToolField(tool.m_strDirectory) + QLatin1Char('\n');
        bytes += line.toLatin1();
    }
    // Written whole beside the list and renamed over it; a link or another user's file at its
    // name is left as it is.
    return ZelReplaceOwnFile(QFile::encodeName(path).constData(), bytes.constData(),
                             static_cast<size_t>(bytes.size())) == 0
               ? TRUE
               : FALSE;
}

// Changes the list in memory only; an index out of range is ignored.
void PdUserTools::RemoveAt(int nIndex)
{
    if (nIndex >= 0 && nIndex < GetCount())
        m_tools.erase(m_tools.begin() + nIndex);
}

BOOL PdUserTools::Run(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    const PdUserTool& tool = GetAt(nIndex);
    // No shell is involved, so the arguments reach the program as split here. TRUE means it was
    // started, not that it succeeded, and an empty directory leaves it in this program's own.
    return QProcess::startDetached(QString::fromLocal8Bit(tool.m_strCommand.GetString()),
                                   SplitArguments(tool.m_strArguments),
                                   QString::fromLocal8Bit(tool.m_strDirectory.GetString()))
               ? TRUE
               : FALSE;
}

// With equal menu texts the first tool is found; -1 means none.
int PdUserTools::Find(const CString& menuText) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetAt(i).m_strMenuText == menuText)
            return i;
    return -1;
}

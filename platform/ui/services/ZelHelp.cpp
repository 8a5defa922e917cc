// The help service: a context map read from the book's folder, pages shown in the help window.
#include <ui/services/ZelHelp.h>
#include <ui/services/ZelHelpWindow.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <map>
#include <mutex>

namespace
{

// Finds the help page for a context number or page name and opens it, through the caller's opener
// if one is set, else in ZelHelpWindow. One process-wide state holds the book folder, the context
// map and the opener, all under its lock. SetBook comes first; the map is read on the first PageOf
// after it. Page names pass through ResolveHelpPage before OpenHelpPage shows them.
struct ZelHelpState
{
    std::mutex lock;
    QString book;
    bool loaded = false;
    std::map<DWORD, QString> pages;
    ZelHelp::Opener opener;
};

ZelHelpState& HelpServiceState()
{
    static ZelHelpState state;
    return state;
}

// "0x1F" gives 31 and "42" gives 42; 4294967296 is one past the 32-bit range and is refused. On
// failure id is not written.
bool ParseHelpContextId(const QString& text, DWORD& id)
{
    bool ok = false;
    const QString t = text.trimmed();
    const qulonglong value =
        t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toULongLong(&ok, 16) : t.toULongLong(&ok, 10);
    if (!ok || value > 0xFFFFFFFFull)
        return false;
    id = static_cast<DWORD>(value);
    return true;
}

void LoadHelpContextMap(ZelHelpState& state)
{
    state.pages.clear();
    // Set before the file is opened, so a book without a readable map is not tried again on every
    // lookup, only after the next SetBook. The caller holds the lock.
    state.loaded = true;
    QFile file(QDir(state.book).filePath(QStringLiteral("contexts.tsv")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    while (!in.atEnd())
    {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int tab = line.indexOf(QLatin1Char('\t'));
        DWORD id = 0;
        // A tab position of -1 means no tab and 0 means an empty number; both lines are skipped.
        if (tab <= 0 || !ParseHelpContextId(line.left(tab), id))
            continue;
        // emplace() keeps the first entry when a number appears twice.
        state.pages.emplace(id, line.mid(tab + 1).trimmed());
    }
}

// The full path of a page inside the book, or empty: a page may not leave the book's folder.
// A page may name a place in it ("page.html#anchor"); the anchor stays on the path.
QString ResolveHelpPage(const QString& book, const QString& page)
{
    const int hash = page.indexOf(QLatin1Char('#'));
    const QString file = hash < 0 ? page : page.left(hash);
    if (book.isEmpty() || file.isEmpty() || QDir::isAbsolutePath(file))
        return QString();
    const QString root = QFileInfo(book).canonicalFilePath();
    const QFileInfo info(QDir(book).filePath(file));
    const QString full = info.canonicalFilePath();
    // Canonical paths have ".." and symbolic links resolved and are empty for missing files. The
    // added slash keeps a sibling such as /docs/help2 from passing as part of /docs/help.
    if (root.isEmpty() || full.isEmpty() || !info.isFile() || !full.startsWith(root + QLatin1Char('/')))
        return QString();
    return hash < 0 ? full : full + page.mid(hash);
}

BOOL OpenHelpPage(const QString& path)
{
    if (path.isEmpty())
        return FALSE;
    ZelHelp::Opener opener;
    QString book;
    {
        std::lock_guard guard(HelpServiceState().lock);
        opener = HelpServiceState().opener;
        book = HelpServiceState().book;
    }
    // Called on a copy with the lock released, so an opener may call back into ZelHelp without
    // blocking on the non-recursive mutex.
    if (opener)
        return opener(CString(path.toLocal8Bit().constData()));
    return ZelHelpWindow::Instance()->ShowPage(book, path);
}

} // namespace

namespace ZelHelp
{

void SetBook(const CString& folder)
{
    std::lock_guard guard(HelpServiceState().lock);
    HelpServiceState().book = QString::fromLocal8Bit(folder.GetString());
    HelpServiceState().loaded = false;
}

CString GetBook()
{
    std::lock_guard guard(HelpServiceState().lock);
    return CString(HelpServiceState().book.toLocal8Bit().constData());
}

CString PageOf(DWORD dwContext)
{
    ZelHelpState& state = HelpServiceState();
    std::lock_guard guard(state.lock);
    if (!state.loaded)
        LoadHelpContextMap(state);
    const auto it = state.pages.find(dwContext);
    if (it == state.pages.end())
        return CString();
    return CString(ResolveHelpPage(state.book, it->second).toLocal8Bit().constData());
}

BOOL ShowContext(DWORD dwContext)
{
    const CString page = PageOf(dwContext);
    return OpenHelpPage(QString::fromLocal8Bit(page.GetString()));
}

BOOL ShowContents()
{
    QString page;
    {
        // The inner block ends the lock before OpenHelpPage takes it again.
        std::lock_guard guard(HelpServiceState().lock);
        page = ResolveHelpPage(HelpServiceState().book, QStringLiteral("index.html"));
    }
    return OpenHelpPage(page);
}

BOOL ShowPage(const CString& page)
{
    QString path;
    {
        std::lock_guard guard(HelpServiceState().lock);
        path = ResolveHelpPage(HelpServiceState().book, QString::fromLocal8Bit(page.GetString()));
    }
    return OpenHelpPage(path);
}

BOOL ShowContextOrContents(DWORD dwContext)
{
    // The contents page also steps in when the context's page is known but cannot be opened.
    return ShowContext(dwContext) || ShowContents();
}

void SetOpener(Opener opener)
{
    std::lock_guard guard(HelpServiceState().lock);
    HelpServiceState().opener = std::move(opener);
}

} // namespace ZelHelp

// Opening link targets safely.
#include <Controls/PdShellOpen.h>

#include <ui/windows/UiTypes.h>

#include <QDesktopServices>
#include <QFileInfo>

namespace
{

// The static is built on the first call and handed out by reference, so PdSetUrlOpener can replace
// it in place.
PdUrlOpener& Opener()
{
    static PdUrlOpener opener;
    return opener;
}

} // namespace

// An empty URL means refused. A target that fits no branch, such as an ftp address or an http one
// without a host, keeps the initial PD_SHELL_ACCESS_DENIED.
QUrl PdShellTargetUrl(const CString& target, int* pRefusal)
{
    int refusal = PD_SHELL_ACCESS_DENIED;
    QString text = ZelQString(target).trimmed();
    QUrl url;
    if (!text.isEmpty())
    {
        QUrl parsed(text, QUrl::StrictMode);
        QString scheme = parsed.scheme().toLower();
        if (parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
            !parsed.host().isEmpty())
        {
            url = parsed;
        }
        else if (parsed.isValid() && scheme == QLatin1String("mailto") && !parsed.path().isEmpty())
        {
            url = parsed;
        }
        else if (scheme == QLatin1String("file") || scheme.isEmpty() || QFileInfo(text).isAbsolute())
        {
            // A local file: only one that exists, and only as a file to be opened.
            QString path = scheme == QLatin1String("file") ? parsed.toLocalFile() : text;
            // On Windows a path like "C:/a.txt" parses with scheme "c" and gets here through the
            // isAbsolute test. Bare text such as "readme.txt" has no scheme and is looked up
            // relative to the current directory.
            QFileInfo info(path);
            if (!path.isEmpty() && info.exists() && info.isFile())
                url = QUrl::fromLocalFile(info.absoluteFilePath());
            else
                refusal = PD_SHELL_FILE_NOT_FOUND;
        }
    }
    if (pRefusal)
        *pRefusal = url.isEmpty() ? refusal : 0;
    return url;
}

int PdShellOpen(const CString& target)
{
    int refusal = 0;
    QUrl url = PdShellTargetUrl(target, &refusal);
    if (url.isEmpty())
        return refusal;
    bool opened = Opener() ? Opener()(url) : QDesktopServices::openUrl(url);
    return opened ? PD_SHELL_OPENED : PD_SHELL_NO_ASSOCIATION;
}

PdUrlOpener PdSetUrlOpener(PdUrlOpener opener)
{
    // Copied before the assignment, so the caller gets the previous opener and can restore it
    // later; setting an empty one sends PdShellOpen back to QDesktopServices.
    PdUrlOpener old = Opener();
    Opener() = std::move(opener);
    return old;
}

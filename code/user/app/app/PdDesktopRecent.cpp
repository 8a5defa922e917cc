// The desktop's recently used files: the XML bookmark list read, changed and written whole.
#include <Plindora/app/PdDesktopRecent.h>

#include <win/OwnFile.h>

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace
{

const QString kBookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
const QString kProgram = QStringLiteral("Plindora");

QDomElement FirstChildNS(const QDomElement& parent, const QString& ns, const QString& name)
{
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        if (child.namespaceURI() == ns && child.localName() == name)
            return child;
    return {};
}

QDomElement FirstChild(const QDomElement& parent, const QString& name)
{
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        if (child.namespaceURI().isEmpty() && (child.localName() == name || child.tagName() == name))
            return child;
    return {};
}

QDomElement Child(QDomDocument& doc, QDomElement parent, const QString& name)
{
    QDomElement found = FirstChild(parent, name);
    if (found.isNull())
        found = parent.appendChild(doc.createElement(name)).toElement();
    return found;
}

QDomElement ChildNS(QDomDocument& doc, QDomElement parent, const QString& ns, const QString& qualified)
{
    QDomElement found = FirstChildNS(parent, ns, qualified.mid(qualified.indexOf(QLatin1Char(':')) + 1));
    if (found.isNull())
        found = parent.appendChild(doc.createElementNS(ns, qualified)).toElement();
    return found;
}

} // namespace

QString PdDesktopRecentFile()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/recently-used.xbel");
}

bool PdAddToDesktopRecent(const QString& path, const QString& mimeType)
{
    if (path.isEmpty())
        return false;
    const QString file = PdDesktopRecentFile();
    QDomDocument doc;
    if (QFile existing(file); existing.exists())
    {
        // Another program's list that this one cannot read is not replaced by one of its own.
        if (!existing.open(QIODevice::ReadOnly) || !doc.setContent(&existing, true))
            return false;
    }
    QDomElement root = doc.documentElement();
    if (root.isNull())
    {
        doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                        QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        root = doc.createElement(QStringLiteral("xbel"));
        root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        root.setAttribute(QStringLiteral("xmlns:bookmark"), kBookmarkNs);
        root.setAttribute(QStringLiteral("xmlns:mime"), kMimeNs);
        doc.appendChild(root);
    }
    else if (root.tagName() != QStringLiteral("xbel"))
    {
        return false;
    }
    const QString href = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    QDomElement bookmark;
    for (QDomElement b = root.firstChildElement(QStringLiteral("bookmark")); !b.isNull();
         b = b.nextSiblingElement(QStringLiteral("bookmark")))
        if (b.attribute(QStringLiteral("href")) == href)
            bookmark = b;
    if (bookmark.isNull())
    {
        bookmark = root.appendChild(doc.createElement(QStringLiteral("bookmark"))).toElement();
        bookmark.setAttribute(QStringLiteral("href"), href);
        bookmark.setAttribute(QStringLiteral("added"), now);
    }
    bookmark.setAttribute(QStringLiteral("modified"), now);
    bookmark.setAttribute(QStringLiteral("visited"), now);
    QDomElement metadata = Child(doc, Child(doc, bookmark, QStringLiteral("info")), QStringLiteral("metadata"));
    metadata.setAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
    ChildNS(doc, metadata, kMimeNs, QStringLiteral("mime:mime-type")).setAttribute(QStringLiteral("type"), mimeType);
    QDomElement applications = ChildNS(doc, metadata, kBookmarkNs, QStringLiteral("bookmark:applications"));
    QDomElement application;
    for (QDomElement a = applications.firstChildElement(); !a.isNull(); a = a.nextSiblingElement())
        if (a.localName() == QStringLiteral("application") && a.attribute(QStringLiteral("name")) == kProgram)
            application = a;
    if (application.isNull())
    {
        application = applications.appendChild(doc.createElementNS(kBookmarkNs, QStringLiteral("bookmark:application")))
                          .toElement();
        application.setAttribute(QStringLiteral("name"), kProgram);
        application.setAttribute(QStringLiteral("exec"), QStringLiteral("'Plindora %u'"));
        application.setAttribute(QStringLiteral("count"), 0);
    }
    application.setAttribute(QStringLiteral("modified"), now);
    application.setAttribute(QStringLiteral("count"), application.attribute(QStringLiteral("count")).toInt() + 1);

    // The reader takes some damaged lists (control characters in a name, say) that it then
    // writes as a list nobody can read: such a list too is left as it was.
    const QByteArray bytes = doc.toByteArray(2);
    if (QDomDocument written; !written.setContent(bytes, true))
        return false;
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Written whole beside the list and renamed over it, so that a reader never sees half; a
    // link or another user's file at its name is left as it is.
    return ZelReplaceOwnFile(QFile::encodeName(file).constData(), bytes.constData(), static_cast<size_t>(bytes.size()),
                             0600) == 0;
}

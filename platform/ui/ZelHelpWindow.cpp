// The help window: a help book's pages on Qt's text browser, inside the program.
#include <ui/ZelHelpWindow.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

// Shows the pages of a help book in one window that is used again for each request. ShowPage and
// FollowLink both pass the wanted file through FileInBook before the browser loads it. The
// browser's signals then update the title and the Back and Forward buttons. ShowPage also sets
// m_book, the folder that later links and the Contents button are checked against, so it has to
// come first. s_pWindow is a QPointer and turns null when the window is destroyed, also when its
// owner destroys it.
QPointer<ZelHelpWindow> ZelHelpWindow::s_pWindow;

namespace
{

// The full path of a file inside the book, else empty: a page may not leave the book.
QString FileInBook(const QString& book, const QString& file)
{
    // Canonical paths have links and .. resolved, so a link inside the book that points outside
    // fails the test. The slash added to the root keeps /help/book2 from passing as part of
    // /help/book.
    const QString root = QFileInfo(book).canonicalFilePath();
    const QFileInfo info(file);
    const QString full = info.canonicalFilePath();
    if (root.isEmpty() || full.isEmpty() || !info.isFile() || !full.startsWith(root + QLatin1Char('/')))
        return QString();
    return full;
}

} // namespace

// The window becomes a child of the active modal dialog because Qt blocks input to windows outside
// that dialog's own children. With no modal dialog it has no parent.
ZelHelpWindow* ZelHelpWindow::Instance()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (s_pWindow && s_pWindow->parentWidget() != modal)
    {
        // Another owner: the window moves to it and keeps its page and history.
        const QByteArray geometry = s_pWindow->saveGeometry();
        // Qt::Window has to be given again, or the window would be embedded in its new parent. The
        // change of parent hides it until ShowPage calls show().
        s_pWindow->setParent(modal, Qt::Window);
        s_pWindow->restoreGeometry(geometry);
    }
    if (!s_pWindow)
        s_pWindow = new ZelHelpWindow(modal);
    return s_pWindow;
}

ZelHelpWindow* ZelHelpWindow::Shown()
{
    return s_pWindow && s_pWindow->isVisible() ? s_pWindow.data() : nullptr;
}

ZelHelpWindow::ZelHelpWindow(QWidget* pParent) : QWidget(pParent, Qt::Window)
{
    setObjectName(QStringLiteral("ZelHelpWindow"));
    // An open help window never keeps the program running after its main window closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Help"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    auto button = [&](const char* text, QStyle::StandardPixmap icon, const char* name)
    {
        auto* b = new QToolButton(this);
        b->setText(QString::fromLatin1(text));
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setObjectName(QString::fromLatin1(name));
        bar->addWidget(b);
        return b;
    };
    m_pBack = button("&Back", QStyle::SP_ArrowBack, "back");
    m_pForward = button("&Forward", QStyle::SP_ArrowForward, "forward");
    m_pContents = button("&Contents", QStyle::SP_DirHomeIcon, "contents");
    bar->addStretch();
    m_pBrowser = new QTextBrowser(this);
    m_pBrowser->setObjectName(QStringLiteral("page"));
    // Links are followed here, never handed to the desktop.
    m_pBrowser->setOpenLinks(false);
    m_pBrowser->setOpenExternalLinks(false);
    layout->addWidget(m_pBrowser, 1);
    m_pNote = new QLabel(this);
    m_pNote->setObjectName(QStringLiteral("note"));
    layout->addWidget(m_pNote);

    // With setOpenLinks off the browser only reports a click, which leaves FollowLink to decide.
    connect(m_pBrowser, &QTextBrowser::anchorClicked, this, &ZelHelpWindow::FollowLink);
    connect(m_pBrowser, &QTextBrowser::sourceChanged, this, [this] { UpdateState(); });
    connect(m_pBrowser, &QTextBrowser::backwardAvailable, m_pBack, &QWidget::setEnabled);
    connect(m_pBrowser, &QTextBrowser::forwardAvailable, m_pForward, &QWidget::setEnabled);
    connect(m_pBack, &QToolButton::clicked, m_pBrowser, &QTextBrowser::backward);
    connect(m_pForward, &QToolButton::clicked, m_pBrowser, &QTextBrowser::forward);
    connect(m_pContents, &QToolButton::clicked, this,
            [this]
            {
                // If m_book is empty or has no index.html, the click does nothing.
                const QString index = FileInBook(m_book, QDir(m_book).filePath(QStringLiteral("index.html")));
                if (!index.isEmpty())
                    m_pBrowser->setSource(QUrl::fromLocalFile(index));
            });
    m_pBack->setEnabled(false);
    m_pForward->setEnabled(false);
    resize(720, 600);
}

ZelHelpWindow::~ZelHelpWindow() = default;

// The path may carry an anchor: /book/a.html#top is the file /book/a.html with the fragment top.
// On FALSE the window, its page and m_book are unchanged.
BOOL ZelHelpWindow::ShowPage(const QString& book, const QString& path)
{
    const int hash = path.indexOf(QLatin1Char('#'));
    const QString file = FileInBook(book, hash < 0 ? path : path.left(hash));
    if (file.isEmpty())
        return FALSE;
    m_book = book;
    QUrl url = QUrl::fromLocalFile(file);
    if (hash >= 0 && hash + 1 < path.size())
        url.setFragment(path.mid(hash + 1));
    m_pNote->clear();
    // The page shown already stays (a reload would go back to the place first shown in it).
    if (m_pBrowser->source() != url)
        m_pBrowser->setSource(url);
    // Scrolls also when the page was already shown, since the reader may have moved away from the
    // anchor.
    if (!url.fragment().isEmpty())
        m_pBrowser->scrollToAnchor(url.fragment());
    show();
    raise();
    activateWindow();
    return TRUE;
}

QString ZelHelpWindow::CurrentFile() const
{
    return m_pBrowser->source().toLocalFile();
}

QString ZelHelpWindow::CurrentAnchor() const
{
    return m_pBrowser->source().fragment();
}

void ZelHelpWindow::FollowLink(const QUrl& link)
{
    // A relative link is resolved against the page now shown, not against the book's folder.
    const QUrl target = m_pBrowser->source().resolved(link);
    if (target.isLocalFile())
    {
        const QString file = FileInBook(m_book, target.toLocalFile());
        if (!file.isEmpty())
        {
            // Built from the canonical path as in ShowPage, which compares its own address with
            // source().
            QUrl url = QUrl::fromLocalFile(file);
            url.setFragment(target.fragment());
            m_pNote->clear();
            m_pBrowser->setSource(url);
            return;
        }
        // FileInBook also rejects a page that does not exist, and such a file has no canonical
        // path. The cleaned path is compared instead, to tell a missing page of the book from a
        // link that leads out.
        const QString root = QFileInfo(m_book).canonicalFilePath();
        if (!root.isEmpty() && QDir::cleanPath(target.toLocalFile()).startsWith(root + QLatin1Char('/')))
        {
            m_pNote->setText(QStringLiteral("The help has no page %1.").arg(link.toDisplayString()));
            return;
        }
    }
    m_pNote->setText(
        QStringLiteral("This link leads out of the help and is not followed: %1").arg(link.toDisplayString()));
}

void ZelHelpWindow::UpdateState()
{
    const QString title = m_pBrowser->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
}

// The help window: a help book's pages on Qt's text browser, inside the program.
#include <ui/services/ZelHelpWindow.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Shows the pages of a help book in a single reusable window, with history, links, a contents
// button and a word search. Instance creates the window or moves it to the current modal dialog;
// ShowPage then sets the book, which links, contents and search rely on afterwards. File paths
// from callers, links and the search walk pass through FileInBook before they are loaded. The
// browser keeps the history, and its signals drive the buttons and the window title. The search
// fills the result list and opens its first hit through ShowResult.
QPointer<ZelHelpWindow> ZelHelpWindow::s_pWindow;

namespace
{

// The full path of a file inside the book, else empty: a page may not leave the book.
QString FileInBook(const QString& book, const QString& file)
{
    const QString root = QFileInfo(book).canonicalFilePath();
    const QFileInfo info(file);
    const QString full = info.canonicalFilePath();
    // canonicalFilePath() resolves ".." and symbolic links and is empty for a missing file, so a
    // link inside the folder that points outside it is refused too. The slash after root keeps
    // /docs/help2 from counting as part of /docs/help.
    if (root.isEmpty() || full.isEmpty() || !info.isFile() || !full.startsWith(root + QLatin1Char('/')))
        return QString();
    return full;
}

// A page of the book as the search reads it: its title and its text without the markup.
struct BookPage
{
    QString file;
    QString title;
    QString text;
};

BookPage ReadPage(const QString& file)
{
    BookPage page;
    page.file = file;
    QFile in(file);
    // A file that cannot be read comes back with its path but no title or text, so no search word
    // matches it.
    if (!in.open(QIODevice::ReadOnly))
        return page;
    QTextDocument document;
    document.setHtml(QString::fromUtf8(in.readAll()));
    page.title = document.metaInformation(QTextDocument::DocumentTitle);
    // A page without a title element is listed under its file name: "print.html" becomes "print".
    if (page.title.isEmpty())
        page.title = QFileInfo(file).completeBaseName();
    page.text = document.toPlainText();
    return page;
}

} // namespace

ZelHelpWindow* ZelHelpWindow::Instance()
{
    QWidget* modal = QApplication::activeModalWidget();
    // A modal dialog blocks input to windows that are not its children, so help opened from a
    // dialog has to belong to it. Without a modal widget the window goes back to having no parent.
    if (s_pWindow && s_pWindow->parentWidget() != modal)
    {
        // Another owner: the window moves to it and keeps its page and history.
        const QByteArray geometry = s_pWindow->saveGeometry();
        // setParent() hides the window, so the caller has to show it again, as ShowPage does.
        s_pWindow->setParent(modal, Qt::Window);
        s_pWindow->restoreGeometry(geometry);
    }
    // The QPointer turns null when an owner is destroyed and takes the window with it; the next
    // call then makes a new one, without the old page and history.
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
    // The buttons get this window as parent, and Qt deletes them with it. The object names let
    // them be found with findChild.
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
    auto* searchLabel = new QLabel(QStringLiteral("&Search:"), this);
    bar->addWidget(searchLabel);
    m_pSearch = new QLineEdit(this);
    m_pSearch->setObjectName(QStringLiteral("search"));
    m_pSearch->setPlaceholderText(QStringLiteral("Words to find in the help"));
    m_pSearch->setAccessibleName(QStringLiteral("Search the help"));
    m_pSearch->setClearButtonEnabled(true);
    m_pSearch->setMinimumWidth(180);
    searchLabel->setBuddy(m_pSearch);
    bar->addWidget(m_pSearch);
    m_pResults = new QListWidget(this);
    m_pResults->setObjectName(QStringLiteral("results"));
    m_pResults->setAccessibleName(QStringLiteral("Pages found"));
    m_pResults->setMaximumHeight(120);
    m_pResults->hide();
    layout->addWidget(m_pResults);
    m_pBrowser = new QTextBrowser(this);
    m_pBrowser->setObjectName(QStringLiteral("page"));
    // Links are followed here, never handed to the desktop.
    m_pBrowser->setOpenLinks(false);
    m_pBrowser->setOpenExternalLinks(false);
    layout->addWidget(m_pBrowser, 1);
    m_pNote = new QLabel(this);
    m_pNote->setObjectName(QStringLiteral("note"));
    layout->addWidget(m_pNote);

    // With link opening switched off the browser still reports clicks, so FollowLink decides about
    // each one.
    connect(m_pBrowser, &QTextBrowser::anchorClicked, this, &ZelHelpWindow::FollowLink);
    connect(m_pBrowser, &QTextBrowser::sourceChanged, this, [this] { UpdateState(); });
    // The browser reports changes in its history and the buttons follow. No report has come at the
    // start, so both are disabled by hand below.
    connect(m_pBrowser, &QTextBrowser::backwardAvailable, m_pBack, &QWidget::setEnabled);
    connect(m_pBrowser, &QTextBrowser::forwardAvailable, m_pForward, &QWidget::setEnabled);
    connect(m_pBack, &QToolButton::clicked, m_pBrowser, &QTextBrowser::backward);
    connect(m_pForward, &QToolButton::clicked, m_pBrowser, &QTextBrowser::forward);
    connect(m_pContents, &QToolButton::clicked, this,
            [this]
            {
                // With no book set, or no index.html in it, the result is empty and the button
                // does nothing.
                const QString index = FileInBook(m_book, QDir(m_book).filePath(QStringLiteral("index.html")));
                if (!index.isEmpty())
                    m_pBrowser->setSource(QUrl::fromLocalFile(index));
            });
    connect(m_pSearch, &QLineEdit::returnPressed, this, [this] { Search(m_pSearch->text()); });
    // Down from the field goes to the pages found; Return or a click there shows the page.
    m_pSearch->installEventFilter(this);
    // Where one click also activates an item, both signals arrive; the second call finds the page
    // already loaded and only repeats the word selection.
    connect(m_pResults, &QListWidget::itemActivated, this, &ZelHelpWindow::ShowResult);
    connect(m_pResults, &QListWidget::itemClicked, this, &ZelHelpWindow::ShowResult);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this,
            [this]
            {
                m_pSearch->setFocus();
                m_pSearch->selectAll();
            });
    m_pBack->setEnabled(false);
    m_pForward->setEnabled(false);
    resize(720, 600);
}

ZelHelpWindow::~ZelHelpWindow() = default;

BOOL ZelHelpWindow::ShowPage(const QString& book, const QString& path)
{
    const int hash = path.indexOf(QLatin1Char('#'));
    // The path is checked against the book passed in, not m_book, which is replaced only after the
    // check. A refused call thus leaves the window, its page and its book unchanged.
    const QString file = FileInBook(book, hash < 0 ? path : path.left(hash));
    if (file.isEmpty())
        return FALSE;
    m_book = book;
    QUrl url = QUrl::fromLocalFile(file);
    // For "a.html#" the hash is at 6 and the length is 7, so no fragment is set and the address
    // equals that of plain "a.html".
    if (hash >= 0 && hash + 1 < path.size())
        url.setFragment(path.mid(hash + 1));
    m_pNote->clear();
    // The page shown already stays (a reload would go back to the place first shown in it).
    if (m_pBrowser->source() != url)
        m_pBrowser->setSource(url);
    // Needed even when the page was not loaded again: the reader may have scrolled away from the
    // anchor since.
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
    // Relative links count from the page shown: on guide/a.html, "../b.html#top" leads to b.html
    // in the book's folder with the fragment "top", and a bare "#top" stays on guide/a.html.
    const QUrl target = m_pBrowser->source().resolved(link);
    if (target.isLocalFile())
    {
        const QString file = FileInBook(m_book, target.toLocalFile());
        if (!file.isEmpty())
        {
            QUrl url = QUrl::fromLocalFile(file);
            url.setFragment(target.fragment());
            m_pNote->clear();
            // setSource() adds the page to the history, so Back returns to where the link was.
            m_pBrowser->setSource(url);
            return;
        }
        const QString root = QFileInfo(m_book).canonicalFilePath();
        // FileInBook gives an empty path both for a missing page and for one outside the book. The
        // cleaned path is compared as text, which needs no existing file, to choose between the
        // two messages.
        if (!root.isEmpty() && QDir::cleanPath(target.toLocalFile()).startsWith(root + QLatin1Char('/')))
        {
            m_pNote->setText(QStringLiteral("The help has no page %1.").arg(link.toDisplayString()));
            return;
        }
    }
    m_pNote->setText(
        QStringLiteral("This link leads out of the help and is not followed: %1").arg(link.toDisplayString()));
}

int ZelHelpWindow::Search(const QString& text)
{
    // Puts the words in the field when the search is started from code. setText() does not emit
    // returnPressed, so this does not start a second search.
    m_pSearch->setText(text);
    m_pResults->clear();
    // simplified() trims the text and turns runs of white space into single spaces, so "  print
    // page " gives the two words "print" and "page".
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Only the first word is kept, for ShowResult to select on the page.
    m_searchedWord = words.isEmpty() ? QString() : words.front();
    if (words.isEmpty())
    {
        m_pResults->hide();
        m_pNote->clear();
        return 0;
    }
    const QString root = QFileInfo(m_book).canonicalFilePath();
    std::vector<BookPage> found;
    if (!root.isEmpty())
    {
        QDirIterator pages(root, {QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (pages.hasNext())
        {
            BookPage page = ReadPage(FileInBook(m_book, pages.next()));
            // A file that FileInBook refuses, such as a symbolic link leading out of the folder,
            // is left out of the results.
            if (page.file.isEmpty())
                continue;
            // The line break keeps a word from matching across the end of the title and the start
            // of the text. Each word may match in either part and inside longer words: "print
            // page" finds a page titled "Printing" whose text has "pages".
            const QString haystack = page.title + QLatin1Char('\n') + page.text;
            const bool all =
                std::all_of(words.begin(), words.end(),
                            [&](const QString& word) { return haystack.contains(word, Qt::CaseInsensitive); });
            if (all)
                found.push_back(std::move(page));
        }
    }
    // The contents first, then by title: the same search lists the same pages in one order.
    std::sort(found.begin(), found.end(),
              [](const BookPage& a, const BookPage& b)
              {
                  // Only the file name is compared, so an index.html in a subfolder also sorts
                  // ahead of the other pages.
                  const bool aIndex = QFileInfo(a.file).fileName() == QStringLiteral("index.html");
                  const bool bIndex = QFileInfo(b.file).fileName() == QStringLiteral("index.html");
                  if (aIndex != bIndex)
                      return aIndex;
                  return QString::localeAwareCompare(a.title, b.title) < 0;
              });
    for (const BookPage& page : found)
    {
        // Giving the list as parent adds the item and makes the list its owner; the clear() of the
        // next search deletes it.
        auto* item = new QListWidgetItem(page.title, m_pResults);
        // The path travels with the item, because titles need not be unique; ShowResult reads it
        // back from the same role.
        item->setData(Qt::UserRole, page.file);
    }
    if (found.empty())
    {
        m_pResults->hide();
        m_pNote->setText(QStringLiteral("No page of the help holds \"%1\".").arg(text.simplified()));
        return 0;
    }
    // The count goes in before the search text, so a "%1" typed by the user is not taken for a
    // place to fill.
    m_pNote->setText(
        found.size() == 1
            ? QStringLiteral("1 page holds \"%1\".").arg(text.simplified())
            : QStringLiteral("%1 pages hold \"%2\".").arg(static_cast<int>(found.size())).arg(text.simplified()));
    m_pResults->show();
    m_pResults->setCurrentRow(0);
    // Selecting a row emits neither itemActivated nor itemClicked, so the first page is opened by
    // a direct call.
    ShowResult(m_pResults->item(0));
    return static_cast<int>(found.size());
}

void ZelHelpWindow::ShowResult(QListWidgetItem* pItem)
{
    if (pItem == nullptr)
        return;
    const QUrl url = QUrl::fromLocalFile(pItem->data(Qt::UserRole).toString());
    // Setting the same source again would load the page anew for nothing. The stored path has no
    // fragment, so a page last shown at an anchor counts as different and is loaded.
    if (m_pBrowser->source() != url)
        m_pBrowser->setSource(url);
    // The first place of the word on the page, selected and scrolled to.
    m_pBrowser->moveCursor(QTextCursor::Start);
    // find() looks forward from the cursor, so without the move to the start a second visit would
    // go on to the next match. If the word stands only in the title, nothing is found and the page
    // stays at its top.
    if (!m_searchedWord.isEmpty())
        m_pBrowser->find(m_searchedWord);
}

bool ZelHelpWindow::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Down is taken only while results are visible; otherwise the key stays with the search field.
    // Returning true keeps the field from handling it as well.
    if (pWatched == m_pSearch && pEvent->type() == QEvent::KeyPress && m_pResults->isVisible() &&
        static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Down)
    {
        m_pResults->setFocus();
        return true;
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

// Runs on every change of source, including Back and Forward, so the title follows the page
// however it was reached.
void ZelHelpWindow::UpdateState()
{
    const QString title = m_pBrowser->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
}

// The help window: the pages of a help book shown inside the program on Qt's text browser,
// with Back, Forward, Contents and a search over the book's pages, so that help never depends
// on a desktop launcher.
#pragma once

#include <win/WinTypes.h>

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTextBrowser;
class QToolButton;

class ZelHelpWindow final : public QWidget
{
public:
    // The window of the process, made on first use. While a modal dialog is up it becomes that
    // dialog's own window, so that the help can be read and clicked beside it.
    static ZelHelpWindow* Instance();
    // The window when one is shown, else null (what tests look at).
    static ZelHelpWindow* Shown();

    // Shows the page at `path` (a file of `book`, with an optional "#anchor") and brings the
    // window to the front. FALSE when the page is not a file inside the book.
    BOOL ShowPage(const QString& book, const QString& path);

    // The file of the page shown (without its anchor) and the anchor, empty when none.
    QString CurrentFile() const;
    QString CurrentAnchor() const;
    QTextBrowser* Browser() const { return m_pBrowser; }

    // Searches every page of the book for the words of `text` (all of them, in any case) and
    // lists the pages that hold them, by their titles; the list's first page is shown at its
    // first match. The number of pages found.
    int Search(const QString& text);

    ~ZelHelpWindow() override;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    explicit ZelHelpWindow(QWidget* pParent);
    // A link clicked in a page: pages of the book open here, anything else is not followed
    // (a help page never starts another program); the note says so.
    void FollowLink(const QUrl& link);
    void UpdateState();
    // Shows a page the search found, at the first place that holds the search's first word.
    void ShowResult(QListWidgetItem* pItem);

    QString m_book;
    QTextBrowser* m_pBrowser = nullptr;
    QToolButton* m_pBack = nullptr;
    QToolButton* m_pForward = nullptr;
    QToolButton* m_pContents = nullptr;
    QLabel* m_pNote = nullptr;
    QLineEdit* m_pSearch = nullptr;
    QListWidget* m_pResults = nullptr;
    QString m_searchedWord;

    static QPointer<ZelHelpWindow> s_pWindow;
};

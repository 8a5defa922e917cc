// The pictures of a data transfer between two controllers: a small controller for each side and
// the arrow between them that points the way the data goes. Painted in the palette's colours, on
// the page's own background.
#pragma once

#include <ui/windows/CWnd.h>

#include <QWidget>

class QPaintEvent;

namespace pdwiz
{

enum class PdTransferDirection
{
    Read, // from the remote controller into this one: the arrow points left
    Write // from this controller to the remote one: the arrow points right
};

class PdControllerPicture final : public QWidget
{
public:
    explicit PdControllerPicture(QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class PdTransferArrow final : public QWidget
{
public:
    PdTransferArrow(QWidget* parent, PdTransferDirection direction);
    PdTransferDirection Direction() const { return m_direction; }
    void SetDirection(PdTransferDirection direction);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PdTransferDirection m_direction;
};

// This controller, the arrow and the remote controller in a row, each under its control id.
QWidget* TransferPictures(QWidget* parent, int nLocalId, int nArrowId, int nRemoteId,
                          PdTransferDirection direction = PdTransferDirection::Read);
// Points the arrow of that id for a write or a read; a window without it is left alone.
void SetTransferDirection(CWnd& wnd, int nArrowId, bool bWrite);

} // namespace pdwiz

// CPanelView: the keypad view: paints the panel, its pictures, the display window, the grid
// and the buttons, and turns mouse and keys into edits of the keypad document.
#pragma once

#include "Padwright/KeyPadGridCells.h"
#include "Padwright/PanelDocument.h"
#include "Padwright/SelectionTracker.h"
#include "Padwright/TimerScheduler.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <memory>

class CPanelApp;
class CEditLC;
class QPainter;

namespace Padwright
{

// Tools of the palette (command ids).
inline constexpr int kToolNone = 0;
inline constexpr int kToolEditText = 32774;
inline constexpr int kToolDrawButtons = 32775;
inline constexpr int kToolEraseButtons = 32776;
inline constexpr int kToolEditImages = 32788;

} // namespace Padwright

class CPanelView final : public QWidget
{
    Q_OBJECT
public:
    CPanelView(CPanelApp& app, QWidget* pParent);
    ~CPanelView() override;

    // Fills the cells from the document's buttons and recomputes borders, marks and labels.
    void OnUpdate();
    void RecomputeGrid();
    void ClearCells();
    void CreateDefaultButtons();
    // Paints the keypad as the screen shows it into the painter (also used for golden images).
    void PaintPanel(QPainter& painter, bool bPrinting);
    // The printed overlay at the pixel size of the panel image (of the family's image size
    // without one): background, panel image, pictures, the display area left blank and the
    // outlines the print settings ask for; no grid, faces or names.
    QImage PrintPageBitmap(bool bButtonOutlines, bool bDisplayOutline, bool bPanelOutline);
    // The pixel size of the printed page bitmap, and its display window.
    QSize PrintPageSize() const;
    QRect PrintDisplayRect(QSize page) const;
    // The printed outlines in the page bitmap's pixels: one device pixel wide for lineWidth 0
    // (in the bitmap), otherwise lineWidth page pixels wide as vector lines (on paper and in
    // the preview, where a bitmap's one-pixel line would vanish when the page is shown small).
    void DrawPrintOutlines(QPainter& painter, QSize page, bool bButtonOutlines, bool bDisplayOutline,
                           bool bPanelOutline, qreal lineWidth);
    const Padwright::GridCell& CellAt(int nRow, int nColumn) const;
    bool IsBlinking() const { return m_blink.m_bActive; }
    // Clears the marked flag of every button.
    void DeselectAllButtons();
    // The TD Q5c grid lines: every button's outline.
    void DrawButtonOutlines(QPainter& painter);
    // Draws the faces of the buttons that have a function onto the picture, scaled.
    // The cells' printed borders (GridCell::DrawForPrint) in view units.
    void DrawCellsForPrint(QPainter& painter, qreal lineWidth = 0);
    void StampButtonFaces(Padwright::CPicture& picture, float fScaleX, float fScaleY);
    bool IsEditingLabel() const { return m_editing; }
    CEditLC* LabelEditor() const { return m_labelEditor; }
    Padwright::SelectionTracker& Tracker() { return m_Tracker; }

signals:
    void hoverCellChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void keyReleaseEvent(QKeyEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // The blink of thin runs and split buttons: every 750 ms the phase turns over.
    class Blink final : public Padwright::Timer
    {
    public:
        explicit Blink(CPanelView& view) : m_pView(&view) {}
        void Fire() override;
        int IntervalMs() const override { return 750; }
        bool m_bActive = false;
        bool m_bPhase = false;
        CPanelView* m_pView;
    };

    void StartBlink();
    void StopBlink();
    int Tool() const;
    void UpdateHit(QPoint point);
    void ApplyTool();
    void MarkHover(int nTool);
    void ClearHover();
    int SmallestFreeId() const;
    void OpenLabelEditor(const Padwright::ButtonLabel& label);
    void CloseLabelEditor(bool bTakeText);
    void ShowContextMenu(QPoint point, bool bPictureMenu);
    static unsigned TrackFlags(Qt::KeyboardModifiers modifiers);

    CPanelApp& m_App;
    Padwright::SelectionTracker m_Tracker;
    std::array<Padwright::GridCell, 128> m_cells{};
    Blink m_blink{*this};
    bool m_dragging = false;
    bool m_editing = false;
    std::int32_t m_drawId = 0;
    Padwright::KeyCellList m_changedKeys;
    bool m_hitValid = false;
    int m_hitColumn = 0;
    int m_hitRow = 0;
    bool m_blockValid = false;
    int m_blockColumn1 = 0;
    int m_blockRow1 = 0;
    int m_blockColumn2 = 0;
    int m_blockRow2 = 0;
    std::int32_t m_nEditedLabel = 0;
    CEditLC* m_labelEditor = nullptr;
};

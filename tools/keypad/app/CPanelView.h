// CPanelView: the keypad view: paints the panel, its pictures, the display window, the grid
// and the buttons, and turns mouse and keys into edits of the keypad document.
#pragma once

#include "Padwright/KeyPadGridCells.h"
#include "Padwright/PanelDocument.h"
#include "Padwright/SelectionTracker.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

class CPanelApp;
class QLineEdit;

namespace Padwright {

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
    const Padwright::GridCell& CellAt(int nRow, int nColumn) const;
    bool IsBlinking() const { return m_Blink.isActive(); }
    bool IsEditingLabel() const { return m_bEditing; }
    QLineEdit* LabelEditor() const { return m_pLabelEditor; }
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
    std::array<Padwright::GridCell, 128> m_Cells{};
    QTimer m_Blink;
    bool m_bBlinkPhase = false;
    bool m_bDragging = false;
    bool m_bEditing = false;
    std::int32_t m_nDrawId = 0;
    Padwright::KeyCellList m_ChangedKeys;
    bool m_bHitValid = false;
    int m_nHitColumn = 0;
    int m_nHitRow = 0;
    bool m_bBlockValid = false;
    int m_nBlockColumn1 = 0;
    int m_nBlockRow1 = 0;
    int m_nBlockColumn2 = 0;
    int m_nBlockRow2 = 0;
    std::int32_t m_nEditedLabel = 0;
    QLineEdit* m_pLabelEditor = nullptr;
};

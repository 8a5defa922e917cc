// Drag and drop between windows of the program (and from other programs): a data source
// that offers named formats and text, the data object a drop target reads, and the drop
// target a window registers to hear of drags over it.
#pragma once

#include <afx/CString.h>
#include <ui/windows/UiTypes.h>

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

class CWnd;
class QMimeData;
class CZelDropFilter;

using DROPEFFECT = DWORD;
inline constexpr DROPEFFECT DROPEFFECT_NONE = 0;
inline constexpr DROPEFFECT DROPEFFECT_COPY = 1;
inline constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
inline constexpr DROPEFFECT DROPEFFECT_LINK = 4;
// Added to the effect while the target scrolls under the dragged data.
inline constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000u;
// Plain text as a format id (model text in the project's code page on our side).
inline constexpr UINT CF_TEXT = 1;

// What is being dragged or dropped, read by format id (CF_TEXT or a registered format).
class COleDataObject
{
public:
    COleDataObject() = default;
    explicit COleDataObject(const QMimeData* pData) : m_pData(pData) {}
    void Attach(const QMimeData* pData) { m_pData = pData; }
    BOOL IsDataAvailable(UINT nFormat) const;
    // The bytes of a format; FALSE when the data has no such format.
    BOOL GetData(UINT nFormat, std::string& bytes) const;
    CString GetText() const;
    const QMimeData* GetMimeData() const { return m_pData; }
    // Whether the drag started in this process (a drag from another program has no source
    // here); targets that move model objects accept only their own drags.
    BOOL IsFromThisProcess() const { return m_bOwnDrag; }
    void SetFromThisProcess(BOOL bOwn) { m_bOwnDrag = bOwn; }

private:
    const QMimeData* m_pData = nullptr;
    BOOL m_bOwnDrag = FALSE;
};

// The data a drag offers.
class COleDataSource
{
public:
    COleDataSource();
    ~COleDataSource();
    void CacheData(UINT nFormat, const std::string& bytes);
    void CacheText(const CString& text);
    void Empty();
    // Starts the drag from `pSource` and waits until it ends; answers the effect the target
    // chose (DROPEFFECT_NONE when the drag was cancelled or had nothing to carry).
    DROPEFFECT DoDragDrop(QWidget* pSource, DROPEFFECT dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE);
    // Hands the data over (the drag or the clipboard then owns it); the source is empty after.
    QMimeData* Detach();

private:
    std::unique_ptr<QMimeData> m_pData;
};

// A window's drop target: Register it with the window, and the virtual functions hear of
// drags over the window. Points are in the window's coordinates (the viewport's for a
// scrolling view). The target must outlive the registration.
class COleDropTarget
{
public:
    COleDropTarget();
    virtual ~COleDropTarget();
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    BOOL Register(CWnd* pWnd);
    void Revoke();
    BOOL IsRegistered() const { return m_pWnd != nullptr; }

    // The effect the drop would have at that point (DROPEFFECT_NONE refuses it); `dwKeyState`
    // carries MK_CONTROL and MK_SHIFT as the user holds them.
    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave(CWnd* pWnd) {}
    // The data was dropped with that effect; answer whether it was taken.
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    // The drop with the effects the source allows; (DROPEFFECT)-1 (the default) means the
    // target does not handle it here and OnDrop runs instead.
    virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                                CPoint point);
    // Asked before every drag-over: a target that scrolls under the dragged data answers the
    // effect with DROPEFFECT_SCROLL; DROPEFFECT_NONE (the default) lets OnDragOver decide.
    virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

private:
    friend class CZelDropFilter;
    CWnd* m_pWnd = nullptr;
    QPointer<QWidget> m_pTarget;
    std::unique_ptr<CZelDropFilter> m_pFilter;
};

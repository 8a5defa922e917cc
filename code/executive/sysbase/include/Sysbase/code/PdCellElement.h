// PdCellElement: one cell of a graphical network's grid, with its drawing record and texts.
#pragma once

#include <ExecgateInterfaces/GridRecords.h>
#include <Sysbase/code/PdElement.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdString.h>
#include <afx/CArray.h>

#include <optional>
#include <span>
#include <vector>

extern const GUID g_pdCellElementID;

// A cell's regions: up to three (what a drawn cell has) held in the cell itself, more in
// storage of their own. Indices are checked as the framework's arrays check them.
class PdCellRegions
{
public:
    PdCellRegions() = default;
    PdCellRegions(const PdCellRegions&) = default;
    // Exhausted memory throws CMemoryException* and leaves the regions as they were.
    PdCellRegions& operator=(const PdCellRegions& other);

    int GetSize() const { return m_nSize; }
    // The regions in order, or null for none. Valid until the size changes.
    GRID_REGION* GetData() { return m_nSize == 0 ? nullptr : Data(); }
    const GRID_REGION* GetData() const { return m_nSize == 0 ? nullptr : Data(); }
    GRID_REGION& operator[](int index) { return Data()[Checked(index)]; }
    const GRID_REGION& operator[](int index) const { return Data()[Checked(index)]; }

    // New regions are blank; regions past the size are dropped.
    void SetSize(int nSize);
    void Add(const GRID_REGION& region);
    void RemoveAll();

private:
    static constexpr int kInline = 3;

    bool Spilled() const { return m_nSize > kInline; }
    GRID_REGION* Data() { return Spilled() ? m_Spilled.data() : m_aInline; }
    const GRID_REGION* Data() const { return Spilled() ? m_Spilled.data() : m_aInline; }
    int Checked(int index) const;

    int m_nSize = 0;
    GRID_REGION m_aInline[kInline];
    // Every region, once there are more than the cell holds; empty otherwise.
    std::vector<GRID_REGION> m_Spilled;
};

class PdCellElement : public PdElement
{
public:
    explicit PdCellElement(PdObject* pContainer = nullptr);
    PdCellElement(const PdCellElement& other);
    ~PdCellElement() override;

    PdCellElement& operator=(const PdCellElement& other);
    PdObject& operator=(const PdObject* pSource) override;
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    static PdObject* Factory();

    WORD Row() const { return m_nRow; }
    WORD Col() const { return m_nCol; }
    WORD& Row() { return m_nRow; }
    WORD& Col() { return m_nCol; }
    void SetRowCol(WORD row, WORD col)
    {
        m_nRow = row;
        m_nCol = col;
    }
    void SetSubId(WORD subId) override { m_nSubId = subId; }
    int GetSubId() const override { return m_nSubId; }
    void SetInstructionId(WORD id, WORD subId)
    {
        SetInstId(id);
        m_nSubId = subId;
    }
    void GetInstructionId(WORD& id, WORD& subId) const
    {
        id = GetInstId();
        subId = m_nSubId;
    }
    GRID_GRAPHIC GetGraphicType() const { return m_eGraphic; }
    void SetGraphicType(GRID_GRAPHIC graphic) { m_eGraphic = graphic; }
    GRID_VERTICAL GetVertType() const { return m_eVertical; }
    void SetVertType(GRID_VERTICAL vertical) { m_eVertical = vertical; }
    GRID_CELL_LINE GetBoxTop() const { return m_eBoxTop; }
    GRID_CELL_LINE GetBoxBottom() const { return m_eBoxBottom; }
    void SetBoxLines(GRID_CELL_LINE top, GRID_CELL_LINE bottom)
    {
        m_eBoxTop = top;
        m_eBoxBottom = bottom;
    }
    int GetSize() const { return m_aRegions.GetSize(); }
    // The region at the index; a bad index throws the internal index code.
    const GRID_REGION& GetRegion(int index) const;
    void AddRegion(const GRID_REGION& region) { m_aRegions.Add(region); }
    LONG GetStatusWord(int index) const;
    void SetStatusWord(int index, LONG value);
    LONG GetExtra() const { return m_nExtra; }
    void SetExtra(LONG value) { m_nExtra = value; }

    // Whether Store writes the same bytes for both cells, found without storing their records
    // (the operands are compared in their stored form); false when either cannot be stored.
    bool StoresAs(const PdCellElement& other) const;
    // StoresAs with the cell that SetMatrixElement(element) and copies of the operands, in
    // their slots (null: an empty slot), would make of a cell like this one in the same
    // place, answered from the record's fields and the address operands' fields without
    // making that cell. Nothing when only the stored bytes can tell (an operand of another
    // kind, or operands that differ): then make the cell and ask StoresAs.
    std::optional<bool> StoresAs(const GRID_MATRIX_ELEMENT& element,
                                 std::span<const CBaseOperand* const> operands) const;
    // The same with the first `count` slots of the list (count at most its size).
    std::optional<bool> StoresAs(const GRID_MATRIX_ELEMENT& element, const COperandList& operands, int count) const;
    // Whether the status words, the extra one with them, are those SetMatrixElement(element)
    // sets.
    bool HasStatusOf(const GRID_MATRIX_ELEMENT& element) const;

    GRID_MATRIX_ELEMENT GetMatrixElement() const;
    // Leaves exactly three regions; texts are terminated within their fields.
    int SetMatrixElement(const GRID_MATRIX_ELEMENT& element);
    int IsTopElement(LANGUAGE language) const;
    void GetBoxMnemonic(PdString& mnemonic) const;
    void SetBoxMnemonic(const PdString& mnemonic);

    int ReplaceOperand(WORD index, const CBaseOperand* pOperand) override;
    void RenameCall(const CString& oldName, const CString& newName) override;
    void RenumberCall(const Pd_ID& oldId, const Pd_ID& newId) override;
    void ExitStatus() override;

    // The sub-id and the region count have one byte each in the stored form: a value that
    // does not fit refuses the save with SC_STREAM_TOO_LONG.
    void Store(CCompMemFile& file) const override;
    // Versions 0 to 3.
    void Retrieve(CCompMemFile& file) override;
    // The fix-ups of a replaced operand (also run by the map on a replaced cell).
    void FixOperands();

private:
    // The record's part of StoresAs with a record: true where the operands decide.
    std::optional<bool> StoresRecord(const GRID_MATRIX_ELEMENT& element) const;

    WORD m_nRow = 0;
    WORD m_nCol = 0;
    WORD m_nSubId = 0;
    GRID_GRAPHIC m_eGraphic = NO_ELEMENT;
    GRID_VERTICAL m_eVertical = 0;
    GRID_CELL_LINE m_eBoxTop = 0;
    GRID_CELL_LINE m_eBoxBottom = 0;
    PdCellRegions m_aRegions;
    LONG m_aStatus[4] = {};
    LONG m_nExtra = 0;
};

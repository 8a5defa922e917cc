// PdLineElementList: the lines of one textual network by index; an entry may be empty.
#pragma once

#include <Templates/CDataBlockPool.h>
#include <Templates/CVector.h>
#include <Sysbase/code/PdLineElement.h>

extern const GUID g_pdLineElementListID;

// The list owns its lines (from its pool); each line's container is the list.
class PdLineElementList : public PdObject
{
public:
    explicit PdLineElementList(PdObject* pContainer = nullptr);
    PdLineElementList(const PdLineElementList& other);
    ~PdLineElementList() override;

    PdLineElementList& operator=(const PdLineElementList& other);
    PdObject& operator=(const PdObject* pSource) override;
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();

    int GetSize() const { return m_aLines.GetSize(); }
    int GetLast() const { return GetSize() - 1; }
    // 0 for an index outside the list; else 1 and the entry (perhaps null).
    int GetAt(WORD index, PdLineElement*& pLine) const;
    // The line at the index; an empty entry or the entry just past the end gets a new line.
    // An index further out throws the internal index code.
    PdLineElement& operator[](WORD index);
    int Add(const PdLineElement* pLine) { return InsertAt(static_cast<WORD>(GetSize()), pLine); }
    // A copy (null: an empty entry) before the entry at the index, numbered with the index.
    // 0 for an index past the end or a full list.
    int InsertAt(WORD index, const PdLineElement* pLine);
    int ReplaceAt(WORD index, const PdLineElement* pLine);
    int RemoveAt(WORD index);

    void SwitchToSymbol(const PdPou& pou, int mode);
    void SwitchToValue(const PdPou& pou, int mode);
    void FixLitPouOps();
    void RenameCall(const CString& oldName, const CString& newName);
    void RenumberCall(const Pd_ID& oldId, const Pd_ID& newId);
    void ExitRunModeEdit();
    void ExitStatus();
    void ShallowCopy(const PdLineElementList& source);
    // The index of the line of instruction k (from 0); the last index when there are k or
    // fewer instruction lines.
    int MapLineIdxToInstIdx(int k) const;

    template <class Fn> void ForEachLine(Fn&& fn) const
    {
        for (int i = 0; i < GetSize(); ++i)
        {
            if (PdLineElement* pLine = m_aLines.ElementAt(i))
                fn(*pLine);
        }
    }

    // Version 1.
    void Store(CCompMemFile& file) const;
    // Versions 0 and 1.
    void Retrieve(CCompMemFile& file);

protected:
    virtual PdLineElement* New();
    virtual PdLineElement* MakeCopy(const PdLineElement* pLine);
    virtual void FreeCopy(PdLineElement* pLine);

private:
    CVector<PdLineElement*, PdLineElement*> m_aLines{8, 8};
    // A line's constructor sets every member: its block need not be zero-filled.
    CDataBlockPool<PdLineElement> m_Pool{8, false, false};
};

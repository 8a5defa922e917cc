// PdStrDelin: run list building and its stored form.
#include "Ifaceset/object/PdStrDelin.h"

#include "Ifaceset/object/IRecordStream.h"

namespace
{
constexpr int kMaxStoredRuns = 0xFFFF;
}

PdStrDelin::PdStrDelin() : CVector(8, 8) {}

PdStrDelin::PdStrDelin(const STR_DELIN& run) : CVector(8, 8)
{
    Add(run);
}

PdStrDelin::PdStrDelin(const PdStrDelin& other) : CVector(other) {}

PdStrDelin::~PdStrDelin() = default;

PdStrDelin& PdStrDelin::operator=(const STR_DELIN& run)
{
    Init(run);
    return *this;
}

PdStrDelin& PdStrDelin::operator=(const PdStrDelin& other)
{
    CVector::operator=(other);
    return *this;
}

PdStrDelin& PdStrDelin::operator+=(const STR_DELIN& run)
{
    Add(run);
    return *this;
}

PdStrDelin& PdStrDelin::operator+=(const PdStrDelin& other)
{
    if (this == &other)
        return *this;
    for (int i = 0; i < other.GetSize(); ++i)
        Add(other.ElementAt(i));
    return *this;
}

void PdStrDelin::Init(const STR_DELIN& run)
{
    RemoveAll();
    Add(run);
}

void PdStrDelin::Add(const STR_DELIN& run)
{
    STR_DELIN copy = run;
    CVector::Add(copy);
}

int PdStrDelin::GetLast() const
{
    return GetSize() - 1;
}

void PdStrDelin::Store(IRecordStream& stream) const
{
    // The count is 16 bits wide: runs beyond it are not stored, so that the record stays
    // readable.
    const int nCount = GetSize() < kMaxStoredRuns ? GetSize() : kMaxStoredRuns;
    stream.WriteByte(0);
    stream.WriteWord(static_cast<WORD>(nCount));
    for (int i = 0; i < nCount; ++i)
    {
        const STR_DELIN& run = ElementAt(i);
        stream.WriteLong(run.nLength);
        stream.WriteLong(run.nColor);
        stream.WriteLong(run.nAttribute);
    }
}

void PdStrDelin::Retrieve(IRecordStream& stream)
{
    RemoveAll();
    stream.ReadByte(); // version, not used
    const WORD nCount = stream.ReadWord();
    if (nCount == 0)
        return;
    SetSize(nCount, 8, 8);
    for (int i = 0; i < nCount; ++i)
    {
        STR_DELIN& run = ElementAt(i);
        run.nLength = stream.ReadLong();
        run.nColor = stream.ReadLong();
        run.nAttribute = stream.ReadLong();
    }
}

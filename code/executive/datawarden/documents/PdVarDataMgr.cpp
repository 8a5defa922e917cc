// PdVarDataMgr: the local variable tables and their address assignment.
#include <Datawarden/documents/PdVarDataMgr.h>

#include <Datawarden/network/DatawardenStatus.h>
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Sysbase/code/PdPou.h>

using namespace PdVarTypes;

namespace
{

// Edits the local variable tables of program units and gives each valid row an address in area L.
// Callers count rows as displayed, and AdjustRowIndex turns that number into the stored index that
// the PdVarObjMgr calls expect. The editing methods pass their change as a function to Recorded,
// which wraps it in an undo record if asked and takes it back if it fails. Inside such a function
// errors travel as exceptions raised by Check and come back as status codes. Edits that can move
// or resize variables end in Finish, which settles data types, then addresses, then commits the
// table.
void Check(LONG status)
{
    if (status < 0)
        THROW_STATUS(status);
}

// The EN input of a subroutine: its first row, which the user never fills in.
bool IsEnableRow(const Pd_ID& id, WORD row, const PdLocal& local)
{
    // The row must be the stored index, after AdjustRowIndex, because the enable input stands at
    // stored row 0 even where the display leaves it out. The name alone is not enough: a row
    // called EN that the user defined is editable and fails this test.
    return id.type == PD_IDTYPE_SBR && row == 0 && !local.IsEditable() && local.GetVarType() == VAR_IN &&
           local.GetName().m_Text == "EN";
}

// An open row that the user starts to fill in becomes a defined row; what is still missing
// (its name or its data type) is marked illegal until it is typed.
void OpenRow(PdLocal& local)
{
    // Both marks are set from what the row holds now, so callers store the new name or type
    // afterwards and then settle the mark that belongs to it. A row opened by its name thus keeps
    // the data type mark and does not yet count as valid.
    local.SetEditable(1);
    if (local.GetName().m_Text.IsEmpty())
        local.SetIllegalSyntaxName(1);
    if (local.GetDataType() == 0)
        local.SetIllegalDataType(1);
}

// Decides which rows take part in typing and addressing. Open rows and the EN row are not
// editable, so they use no local memory and the Adjust methods pass over them; an illegal value
// mark does not disqualify a row.
bool IsValidRow(const PdLocal& local)
{
    return local.IsEditable() && !local.IsIllegalDataType() && !local.IsIllegalUseName() &&
           !local.IsIllegalSyntaxName();
}

// Combined types such as Word | Int have the size of their parts. A type that is not listed takes
// the size of the row before it, which for the first row is OPSIZE_RESERVED.
OPERAND_SIZE SizeOf(DWORD type, OPERAND_SIZE previous)
{
    switch (type)
    {
    case Bool:
    case EnBool:
        return OPSIZE_BIT;
    case Byte:
    case Char:
    case Char | Byte:
        return OPSIZE_BYTE;
    case Word:
    case Int:
    case Word | Int:
        return OPSIZE_WORD;
    case DWord:
    case DInt:
    case DWord | DInt:
    case Real:
    case String:
        return OPSIZE_DWORD;
    default:
        return previous;
    }
}

// The offset counts bits when the size is OPSIZE_BIT and bytes otherwise, the same units that
// GetOffset works in.
ADDRESS_STRUCT LocalAddress(OPERAND_SIZE size, DWORD offset)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = size;
    address.m_eArea = AREA_L;
    address.m_ulOffset = offset;
    return address;
}

// Compares just the four fields that LocalAddress fills in, so AdjustAddresses can tell whether a
// row really moved.
bool SameAddress(const ADDRESS_STRUCT& a, const ADDRESS_STRUCT& b)
{
    return a.m_eMode == b.m_eMode && a.m_eSize == b.m_eSize && a.m_eArea == b.m_eArea && a.m_ulOffset == b.m_ulOffset;
}

} // namespace

DWORD PdVarDataMgr::GetMemArea(VAR_TYPE kind, DWORD dataType)
{
    // VAR_IN_OUT and VAR_TEMP share the middle column, since every kind other than input and
    // output falls through to 1.
    const int column = kind == VAR_IN ? 0 : kind == VAR_OUT ? 2 : 1;
    // The lines must stay in the order of the numbers assigned in the switch below, and the
    // columns in the order input, in-out, output. STRING has a mask for inputs only; AdjustTypes
    // turns a String of another kind into DWord.
    static const DWORD table[][3] = {
        {0x2EF3, 0x2EF3, 0x2EF3},  // BOOL
        {0x17E33, 0x7E33, 0x7E33}, // BYTE, CHAR
        {0x17EF7, 0x7EF3, 0x7EFB}, // WORD, INT
        {0x1FFF3, 0x7EF3, 0x7EF3}, // DWORD, DINT
        {0x17FF3, 0x7EF3, 0x7EF3}, // REAL
        {0x16010, 0, 0},           // STRING
        {0x2E33, 0x2E33, 0x2E33},  // any other
    };
    int line = 6;
    switch (dataType)
    {
    case Bool:
    case EnBool:
        line = 0;
        break;
    case Byte:
    case Char:
    case Char | Byte:
        line = 1;
        break;
    case Word:
    case Int:
    case Word | Int:
        line = 2;
        break;
    case DWord:
    case DInt:
    case DWord | DInt:
        line = 3;
        break;
    case Real:
        line = 4;
        break;
    case String:
        line = 5;
        break;
    default:
        break;
    }
    return table[line][column];
}

// Derives the display format from the type. The current format matters for combined types, which
// do not say by themselves whether the value is signed, and for unlisted types, EnBool among them,
// which keep what they had.
STATUS_FORMAT PdVarDataMgr::GetStatusFormat(DWORD dataType, STATUS_FORMAT current)
{
    switch (dataType)
    {
    case Bool:
        return STATUS_FORMAT_BINARY;
    case Byte:
    case Word:
    case DWord:
        return STATUS_FORMAT_UNSIGNED;
    case Int:
    case DInt:
    case Char:
        return STATUS_FORMAT_SIGNED;
    case Word | Int:
    case DWord | DInt:
    case Char | Byte:
        // Keeps a signed choice alive after AdjustTypes has merged the type. If the user picks
        // Int, the format becomes signed; once the type is Word | Int, a later AdjustStatus still
        // finds signed here and leaves it.
        return current != STATUS_FORMAT_SIGNED ? STATUS_FORMAT_UNSIGNED : STATUS_FORMAT_SIGNED;
    case Real:
        return STATUS_FORMAT_FLOAT;
    case String:
        return STATUS_FORMAT_STRING;
    default:
        return current;
    }
}

// Moves the offset from the start of the previous variable to the start of the next one and tells
// whether the new one fits into 60 bytes. On entry the offset is in the units of the previous
// size, on return in those of the new size. No alignment is applied: a word after a byte at 0
// starts at 1.
bool PdVarDataMgr::GetOffset(OPERAND_SIZE previous, OPERAND_SIZE size, DWORD& offset)
{
    switch (previous)
    {
    case OPSIZE_BIT:
        // A bit after a bit takes the next bit number. Anything larger starts at the next whole
        // byte: after bit 5 that is 5 / 8 + 1 = 1, after bit 8 it is 2.
        offset = size == OPSIZE_BIT ? offset + 1 : offset / 8 + 1;
        break;
    case OPSIZE_BYTE:
    case OPSIZE_WORD:
    case OPSIZE_DWORD:
        // Steps over the previous variable in bytes, and a bit that follows then needs a bit
        // number. After a byte at 1 the offset is 2, so a bit starts at 16.
        offset += previous == OPSIZE_BYTE ? 1 : previous == OPSIZE_WORD ? 2 : 4;
        if (size == OPSIZE_BIT)
            offset *= 8;
        break;
    // The first variable comes with OPSIZE_RESERVED and keeps the starting offset of 0.
    default:
        break;
    }
    // The limits keep the last byte of the variable below 60: a word may start at 58 and a double
    // word at 56, while bits run up to 479. The offset has already moved when the result is false,
    // so the variables after it do not fit either.
    switch (size)
    {
    case OPSIZE_BIT:
        return offset < 480;
    case OPSIZE_BYTE:
        return offset < 60;
    case OPSIZE_WORD:
        return offset < 59;
    case OPSIZE_DWORD:
        return offset < 57;
    default:
        return true;
    }
}

// Turns a displayed row into a stored one. In a subroutine shown in STL the EN row is left out, so
// displayed row 0 is stored row 1; elsewhere the numbers agree. The result says whether the row
// was shifted. Apply it once per row number, as a second call would shift again.
bool PdVarDataMgr::AdjustRowIndex(const Pd_ID& id, WORD& row) const
{
    if (id.type != PD_IDTYPE_SBR)
        return false;
    LANGUAGE language = PD_LANG_NONE;
    // If the language cannot be read, the row stays unshifted.
    if (g_PrjDataMgr.GetLang(language) < 0 || language != PD_LANG_STL)
        return false;
    ++row;
    return true;
}

// Counts the rows as displayed, whereas GetNumRows counts the stored ones. The probe row only
// serves to ask AdjustRowIndex whether EN is left out: 6 stored rows then give 5.
LONG PdVarDataMgr::GetNumberRows(const Pd_ID& id, WORD& rows) const
{
    const LONG status = GetNumRows(id, rows);
    WORD probe = 0;
    if (status >= 0 && AdjustRowIndex(id, probe) && rows > 0)
        --rows;
    return status;
}

// Takes a displayed row. Code in this class that already holds a stored index calls
// PdVarObjMgr::GetRow directly, because this method would shift it a second time.
LONG PdVarDataMgr::GetRow(const Pd_ID& id, WORD row, PdLocal& local) const
{
    AdjustRowIndex(id, row);
    return PdVarObjMgr::GetRow(id, row, local);
}

// The offered types are the same for every row; the row is read just to make sure it exists. On
// failure the list is left empty.
LONG PdVarDataMgr::GetDataTypes(const Pd_ID& id, WORD row, CDWordArray& types) const
{
    types.RemoveAll();
    PdLocal local;
    const LONG status = GetRow(id, row, local);
    if (status < 0)
        return status;
    for (DWORD type : {Bool, Byte, Word, Int, DWord, DInt, Real, String})
        types.Add(type);
    return 0;
}

// Looks a variable up by its address or by its name, depending on the operand's kind; other kinds
// give SC_VAR_BAD_OPERAND.
LONG PdVarDataMgr::GetLocal(const Pd_ID& id, const COperand& operand, PdLocal& local) const
{
    if (operand.m_nKind == OPERAND_ADDRESS)
        return PdVarObjMgr::GetLocal(id, operand.m_Address, local);
    if (operand.m_nKind == OPERAND_VARIABLE)
        return PdVarObjMgr::GetLocal(id, operand.m_Variable.m_strName, local);
    return SC_VAR_BAD_OPERAND;
}

// Runs an edit so that it either succeeds or, if recorded, is undone. With bUndo 0 nothing is
// rolled back, which suits a step inside an edit that an outer call already records, as DeleteRect
// does with DeleteRow. The rectangle and option are handed to the record for a later Undo.
LONG PdVarDataMgr::Recorded(const Pd_ID& id, int bUndo, const VAR_RECTANGLE& rect, VAR_UNDO_OPTION option,
                            const std::function<void()>& change)
{
    if (bUndo)
    {
        const LONG status = RecordOn(id, rect, option);
        if (status < 0)
            return status;
    }
    // The change may throw; the exception becomes a status here, so that recording is still
    // switched off below.
    const LONG status = ZelCatchStatus(change);
    if (!bUndo)
        return status;
    // Recording has to end before the rollback, which replays the record just closed. The caller
    // gets the status of the failed change, not that of RecordOff or of the rollback.
    const LONG off = RecordOff();
    if (status < 0)
    {
        VAR_RECTANGLE back;
        VAR_UNDO_OPTION backOption = 0;
        PdVarObjMgr::Undo(id, back, backOption, 1);
        return status;
    }
    return off;
}

// Throws on failure, so call it inside a function run by ZelCatchStatus or Recorded. Commit comes
// last because it must see the final types and addresses.
void PdVarDataMgr::Finish(const Pd_ID& id)
{
    Check(AdjustTypes(id));
    Check(AdjustAddresses(id));
    Check(Commit(id));
}

// Puts the EN input in front of all stored rows. It works on stored indexes and does not check for
// an existing EN row; CompleteVarTable does that first.
LONG PdVarDataMgr::AddEnable(const Pd_ID& id)
{
    LONG status = PdVarObjMgr::InsertRow(id, 0, VAR_IN);
    if (status < 0)
        return status;
    PdLocal en;
    status = PdVarObjMgr::GetRow(id, 0, en);
    if (status < 0)
        return status;
    en.SetName(PdString("EN"));
    en.SetVarType(VAR_IN);
    // EnBool has no case in GetStatusFormat, so the binary format is set by hand below.
    en.SetDataType(EnBool);
    en.SetMemArea(GetMemArea(VAR_IN, Bool));
    en.SetStatFormat(STATUS_FORMAT_BINARY);
    COperand zero;
    zero.SetAddress(ADDRESS_STRUCT{});
    en.SetValue(zero);
    // Clears bits 0 and 2 to 5 of the flags and leaves the others as the insertion set them.
    en.SetFlags(static_cast<LOC_FLAGS>(en.GetFlags() & ~0x3D));
    return SetRow(id, 0, en, 1);
}

// Fills a new, empty table: four temporary rows for OB and INT units, EN and one row of each kind
// for a subroutine. Other unit types fail with SC_DW_LANGUAGE. It makes no undo record.
LONG PdVarDataMgr::Initialialize(const Pd_ID& id)
{
    return ZelCatchStatus(
        [&]()
        {
            if (id.type == PD_IDTYPE_OB || id.type == PD_IDTYPE_INT)
            {
                for (int i = 0; i < 4; ++i)
                    Check(PdVarObjMgr::InsertRow(id, 0, VAR_TEMP));
            }
            else if (id.type == PD_IDTYPE_SBR)
            {
                Check(AddEnable(id));
                // Each row goes in at index 1 and pushes the earlier ones down, so the list runs
                // backwards. The result is EN, IN, IN_OUT, OUT, TEMP, the section order that
                // CompleteVarTable relies on.
                for (VAR_TYPE kind : {VAR_TEMP, VAR_OUT, VAR_IN_OUT, VAR_IN})
                    Check(PdVarObjMgr::InsertRow(id, 1, kind));
            }
            else
            {
                THROW_STATUS(SC_DW_LANGUAGE);
            }
            Check(Commit(id));
        });
}

// Brings an existing table into the expected shape: EN first and an open row in each parameter
// section of a subroutine, or at least four rows in other units. Rows are added but none removed,
// and no undo record is made.
LONG PdVarDataMgr::CompleteVarTable(const Pd_ID& id)
{
    return ZelCatchStatus(
        [&]()
        {
            WORD rows = 0;
            Check(GetNumRows(id, rows));
            if (id.type == PD_IDTYPE_SBR)
            {
                PdLocal first;
                // The base GetRow is used because index 0 here means the stored row, whatever the
                // language.
                const bool hasEn = rows > 0 && PdVarObjMgr::GetRow(id, 0, first) >= 0 && !first.IsEditable() &&
                                   first.GetVarType() == VAR_IN && first.GetName().m_Text == "EN";
                if (!hasEn)
                    Check(AddEnable(id));
                // Walks the sections in their fixed order with one running index. With EN, a
                // defined IN, an open IN_OUT and a TEMP, it inserts an IN at 2, accepts the IN_OUT
                // at 3 and inserts an OUT at 4, leaving the TEMP at 5.
                WORD row = 1;
                for (VAR_TYPE kind : {VAR_IN, VAR_IN_OUT, VAR_OUT})
                {
                    Check(GetNumRows(id, rows));
                    PdLocal local;
                    while (row < rows && PdVarObjMgr::GetRow(id, row, local) >= 0 && local.GetVarType() == kind &&
                           local.IsEditable())
                        ++row;
                    // An open row of the kind where its defined rows end.
                    if (!(row < rows && PdVarObjMgr::GetRow(id, row, local) >= 0 && local.GetVarType() == kind))
                        Check(PdVarObjMgr::InsertRow(id, row, kind));
                    // Steps over the open row, whether found or just inserted, to where the next
                    // section should begin.
                    ++row;
                }
                Check(GetNumRows(id, rows));
                // Nothing is left after the parameters, so the temporary section is missing and
                // gets its first row.
                if (row >= rows)
                    Check(PdVarObjMgr::InsertRow(id, rows, VAR_TEMP));
                Check(AdjustMemAreas(id));
            }
            else
            {
                Check(GetNumRows(id, rows));
                for (; rows < 4; ++rows)
                    Check(PdVarObjMgr::InsertRow(id, rows, VAR_TEMP));
            }
            Check(AdjustStatus(id));
            Finish(id);
        });
}

// Takes a stored index. Adds a row only if the given one is valid and is the last of its kind; a
// following row of the same kind, defined or open, is enough to leave the table alone.
LONG PdVarDataMgr::AddOpenRow(const Pd_ID& id, WORD row)
{
    PdLocal local;
    LONG status = PdVarObjMgr::GetRow(id, row, local);
    if (status < 0 || !IsValidRow(local))
        return status;
    WORD rows = 0;
    status = GetNumRows(id, rows);
    if (status < 0)
        return status;
    PdLocal next;
    if (row + 1 < rows)
    {
        status = PdVarObjMgr::GetRow(id, static_cast<WORD>(row + 1), next);
        if (status < 0)
            return status;
        if (next.GetVarType() == local.GetVarType())
            return 0;
    }
    return PdVarObjMgr::InsertRow(id, static_cast<WORD>(row + 1), local.GetVarType());
}

// The new row takes the kind of the row it pushes down. A row number past the end appends instead,
// with the kind of the last row; an empty table offers no kind to copy and fails.
LONG PdVarDataMgr::InsertRow(const Pd_ID& id, WORD row, int bUndo)
{
    // The undo record gets the row as the caller counts it, while the change itself works on the
    // stored index.
    const WORD shown = row;
    AdjustRowIndex(id, row);
    return Recorded(id, bUndo, VAR_RECTANGLE{1, shown, 1, shown}, 3,
                    [&]()
                    {
                        WORD rows = 0;
                        Check(GetNumRows(id, rows));
                        if (rows == 0)
                            THROW_STATUS(SC_OBJ_ROW_FAILED);
                        PdLocal local;
                        Check(PdVarObjMgr::GetRow(id, row < rows ? row : static_cast<WORD>(rows - 1), local));
                        Check(PdVarObjMgr::InsertRow(id, row < rows ? row : rows, local.GetVarType()));
                        Finish(id);
                    });
}

// Takes the kind from the row above the new one, so at the end of a section it extends that
// section, where InsertRow on the next row would extend the following one.
LONG PdVarDataMgr::InsertRowBelow(const Pd_ID& id, WORD row, int bUndo)
{
    const WORD shown = row;
    AdjustRowIndex(id, row);
    return Recorded(id, bUndo, VAR_RECTANGLE{1, shown, 1, shown}, 4,
                    [&]()
                    {
                        PdLocal local;
                        Check(PdVarObjMgr::GetRow(id, row, local));
                        Check(PdVarObjMgr::InsertRow(id, static_cast<WORD>(row + 1), local.GetVarType()));
                        Finish(id);
                    });
}

// Pass bShift 0 if the row is already a stored index. With bUndo 0 neither addresses nor commit
// are done here, so the caller has to run Finish after its last deletion, as DeleteRect does.
LONG PdVarDataMgr::DeleteRow(const Pd_ID& id, WORD row, int bUndo, int bShift)
{
    const WORD shown = row;
    if (bShift)
        AdjustRowIndex(id, row);
    return Recorded(id, bUndo, VAR_RECTANGLE{1, shown, 1, shown}, 5,
                    [&]()
                    {
                        PdLocal local;
                        Check(PdVarObjMgr::GetRow(id, row, local));
                        // Refuses open rows and the EN row; DeleteRect counts on this status to
                        // pass over them.
                        if (!local.IsEditable())
                            THROW_STATUS(SC_VAR_NOT_DEFINED);
                        WORD rows = 0;
                        Check(GetNumRows(id, rows));
                        // The index is an int so that the neighbour above row 0 is -1 and is
                        // rejected, instead of wrapping to a large row number.
                        const auto sameDefined = [&](int at)
                        {
                            PdLocal other;
                            return at >= 0 && at < rows && PdVarObjMgr::GetRow(id, static_cast<WORD>(at), other) >= 0 &&
                                   other.IsEditable() && other.GetVarType() == local.GetVarType();
                        };
                        // Must be worked out before the deletion, after which the same index names
                        // the following row. If no defined row of this kind is adjacent, a fresh
                        // row of the kind replaces the deleted one, so the section does not
                        // vanish.
                        const bool keepSection = !sameDefined(row - 1) && !sameDefined(row + 1);
                        Check(PdVarObjMgr::DeleteRow(id, row));
                        if (keepSection)
                            Check(PdVarObjMgr::InsertRow(id, row, local.GetVarType()));
                        if (bUndo)
                            Finish(id);
                    });
}

// An empty name on an open row and an unchanged name on a defined row return 0 without an undo
// record, while the EN row is refused with SC_VAR_NOT_DEFINED.
LONG PdVarDataMgr::SetName(const Pd_ID& id, WORD row, const CString& name, int bSyntaxError, int bUndo)
{
    const WORD shown = row;
    AdjustRowIndex(id, row);
    PdLocal local;
    LONG status = PdVarObjMgr::GetRow(id, row, local);
    if (status < 0)
        return status;
    // A name typed into a section's open row makes it a defined row (the EN row stays as it
    // is); until it has a data type it is no valid variable.
    const bool opening = !local.IsEditable();
    if (opening && (IsEnableRow(id, row, local) || name.IsEmpty()))
        return IsEnableRow(id, row, local) ? SC_VAR_NOT_DEFINED : 0;
    if (!opening && local.GetName().m_Text == name)
        return 0;
    return Recorded(id, bUndo, VAR_RECTANGLE{1, shown, 1, shown}, 0,
                    [&]()
                    {
                        if (opening)
                            OpenRow(local);
                        local.SetName(PdString(name));
                        local.SetIllegalUseName(0);
                        // Comes after OpenRow, whose mark for a missing name it replaces by the
                        // caller's verdict on the new name.
                        local.SetIllegalSyntaxName(bSyntaxError ? 1 : 0);
                        Check(SetRow(id, row, local, 1));
                        // A row that became valid gets an open row below it.
                        Check(AddOpenRow(id, row));
                        Finish(id);
                    });
}

LONG PdVarDataMgr::SetDataType(const Pd_ID& id, WORD row, DWORD dataType, int bUndo)
{
    const WORD shown = row;
    AdjustRowIndex(id, row);
    PdLocal local;
    LONG status = PdVarObjMgr::GetRow(id, row, local);
    if (status < 0)
        return status;
    // A type chosen for a section's open row makes it a defined row still waiting for its
    // name; the EN row and an unknown type leave it alone.
    const bool opening = !local.IsEditable();
    if (opening && (IsEnableRow(id, row, local) || dataType == 0))
        return 0;
    const STATUS_FORMAT format = GetStatusFormat(dataType, STATUS_FORMAT_NONE);
    // Types are compared by common bits because AdjustTypes may have merged them. On a Char | Byte
    // row shown unsigned, choosing Byte changes nothing, while choosing Char asks for the signed
    // format and goes through.
    if (!opening && (local.GetDataType() & dataType) != 0 && local.GetStatFormat() == format)
        return 0;
    return Recorded(id, bUndo, VAR_RECTANGLE{3, shown, 3, shown}, 1,
                    [&]()
                    {
                        if (opening)
                            OpenRow(local);
                        local.SetDataType(dataType);
                        local.SetStatFormat(format);
                        local.SetMemArea(GetMemArea(local.GetVarType(), dataType));
                        Check(SetRow(id, row, local, 1));
                        Check(AddOpenRow(id, row));
                        Finish(id);
                    });
}

// A comment affects neither type nor address, so this does without Finish. On a row that is not
// editable it does nothing and reports success.
LONG PdVarDataMgr::SetComment(const Pd_ID& id, WORD row, const CString& comment, int bUndo)
{
    const WORD shown = row;
    AdjustRowIndex(id, row);
    return Recorded(id, bUndo, VAR_RECTANGLE{4, shown, 4, shown}, 2,
                    [&]()
                    {
                        PdLocal local;
                        Check(PdVarObjMgr::GetRow(id, row, local));
                        if (!local.IsEditable())
                            return;
                        local.SetComment(PdString(comment));
                        Check(SetRow(id, row, local, 0));
                    });
}

LONG PdVarDataMgr::DeleteRect(const Pd_ID& id, const VAR_RECTANGLE& rect, int bUndo)
{
    VAR_RECTANGLE shifted = rect;
    // The start row is shifted in place, and the end row has to follow by the same step. The undo
    // record keeps the rectangle as it was given.
    if (AdjustRowIndex(id, shifted.startRow))
        ++shifted.endRow;
    return Recorded(id, bUndo, rect, 6,
                    [&]()
                    {
                        // A rectangle over all columns deletes the rows themselves; a narrower one
                        // only empties the covered cells, where 1 is the name, 3 the data type and
                        // 4 the comment.
                        if (shifted.startColumn <= 1 && shifted.endColumn == 4)
                        {
                            // Goes from the bottom up, so a deletion does not move the rows still
                            // to be handled. The counter is an int because it must fall below a
                            // start row of 0 to end the loop.
                            for (int row = shifted.endRow; row >= shifted.startRow; --row)
                            {
                                // The row is already shifted and the outer call holds the undo
                                // record, hence both arguments are FALSE.
                                const LONG status = DeleteRow(id, static_cast<WORD>(row), FALSE, FALSE);
                                if (status < 0 && status != SC_VAR_NOT_DEFINED)
                                    THROW_STATUS(status);
                            }
                        }
                        else
                        {
                            for (int row = shifted.endRow; row >= shifted.startRow; --row)
                            {
                                PdLocal local;
                                Check(PdVarObjMgr::GetRow(id, static_cast<WORD>(row), local));
                                if (!local.IsEditable())
                                    continue;
                                const auto covers = [&](LONG column)
                                { return shifted.startColumn <= column && shifted.endColumn >= column; };
                                if (covers(1))
                                {
                                    local.SetName(PdString(""));
                                    local.SetIllegalSyntaxName(1);
                                    // With its name or type gone the row is no longer valid, so
                                    // AdjustAddresses passes over it and this mark stays until the
                                    // row is placed again.
                                    local.SetIllegalSyntaxValue(1);
                                }
                                if (covers(3))
                                {
                                    local.SetDataType(0);
                                    local.SetIllegalDataType(1);
                                    local.SetIllegalSyntaxValue(1);
                                }
                                if (covers(4))
                                    local.SetComment(PdString(""));
                                Check(SetRow(id, static_cast<WORD>(row), local, 1));
                            }
                        }
                        Finish(id);
                    });
}

// With first at 65530, six rows end at 65535 and pass, while seven are refused. PasteRect asks
// before it starts a record, so a refused paste leaves the table untouched.
LONG PdVarDataMgr::CheckPasteRoom(const Pd_ID& id, WORD start, size_t count) const
{
    WORD first = start;
    AdjustRowIndex(id, first);
    // The pasted rows stand on rows first to first + count - 1, each an index of 16 bits.
    return count > 0 && first + count - 1 > 0xFFFF ? SC_OBJ_ROW_FAILED : 0;
}

// Writes clipboard rows over the table from the rectangle's start and adds rows where needed; the
// rectangle's end does not limit the paste. dataTypeOf turns a cell's text into a type, with 0 for
// an unknown one.
LONG PdVarDataMgr::PasteRect(const Pd_ID& id, const VAR_RECTANGLE& rect, const CClipboardRowArray& rows,
                             const std::function<DWORD(const CString&)>& dataTypeOf, int bUndo)
{
    if (rows.GetSize() == 0)
        return 0;
    if (const LONG status = CheckPasteRoom(id, rect.startRow, static_cast<size_t>(rows.GetSize())); status != 0)
        return status;
    WORD first = rect.startRow;
    AdjustRowIndex(id, first);
    const LONG firstColumn = std::max<LONG>(rect.startColumn, 0);
    return Recorded(id, bUndo, rect, VAR_UNDO_PASTE_RECT,
                    [&]()
                    {
                        // A failure puts the whole record back, so the rows' stores need no
                        // snapshot of the table each.
                        if (bUndo)
                            Check(SetRollbackWhole(TRUE));
                        WORD count = 0;
                        Check(GetNumRows(id, count));
                        if (count == 0)
                            THROW_STATUS(SC_OBJ_ROW_FAILED);
                        int row = first;
                        for (int i = 0; i < rows.GetSize(); ++i, ++row)
                        {
                            if (row > 0xFFFF)
                                THROW_STATUS(SC_OBJ_ROW_FAILED);
                            // Past the last row the table grows by rows of the last row's kind.
                            if (row >= count)
                            {
                                PdLocal last;
                                Check(PdVarObjMgr::GetRow(id, static_cast<WORD>(count - 1), last));
                                Check(PdVarObjMgr::InsertRow(id, count, last.GetVarType()));
                                ++count;
                            }
                            const WORD at = static_cast<WORD>(row);
                            PdLocal local;
                            Check(PdVarObjMgr::GetRow(id, at, local));
                            // The clipboard row that falls on EN is dropped, not moved down to the
                            // next row.
                            if (IsEnableRow(id, at, local))
                                continue;
                            const CClipboardRow& cells = rows[i];
                            bool named = false;
                            bool typed = false;
                            CString name;
                            DWORD dataType = 0;
                            CString comment;
                            bool commented = false;
                            for (int cell = 0; cell < cells.GetColumnCount(); ++cell)
                            {
                                const CString text = cells.GetColumn(cell);
                                // Cells are placed by their distance from the first column:
                                // starting at column 2, the second cell is the type and the third
                                // the comment. Cells falling on other columns are ignored.
                                switch (firstColumn + cell)
                                {
                                case 1:
                                    named = true;
                                    name = text;
                                    break;
                                case 3:
                                    typed = true;
                                    dataType = dataTypeOf(text);
                                    break;
                                case 4:
                                    commented = true;
                                    comment = text;
                                    break;
                                default:
                                    break;
                                }
                            }
                            // An open row becomes a defined row by a name or a known type, as
                            // when they are typed; a comment alone leaves it open.
                            const bool opening = !local.IsEditable();
                            if (opening)
                            {
                                if (!(named && !name.IsEmpty()) && !(typed && dataType != 0))
                                    continue;
                                OpenRow(local);
                            }
                            if (named)
                            {
                                local.SetName(PdString(name));
                                local.SetIllegalUseName(0);
                                local.SetIllegalSyntaxName(name.IsEmpty() ? 1 : 0);
                            }
                            if (typed)
                            {
                                local.SetDataType(dataType);
                                local.SetIllegalDataType(dataType == 0 ? 1 : 0);
                                local.SetStatFormat(GetStatusFormat(dataType, STATUS_FORMAT_NONE));
                                local.SetMemArea(GetMemArea(local.GetVarType(), dataType));
                            }
                            if (commented)
                                local.SetComment(PdString(comment));
                            Check(SetRow(id, at, local, 1));
                            // A section whose open row was filled gets a new open row below it,
                            // which the next pasted row fills in turn.
                            if (opening || IsValidRow(local))
                            {
                                // Unlike AddOpenRow, this also adds a row below one just opened
                                // but not yet valid. Two names pasted onto a single open IN row
                                // thus both become inputs; otherwise the second would land in the
                                // IN_OUT section.
                                PdLocal next;
                                const bool sameBelow = row + 1 < count &&
                                                       PdVarObjMgr::GetRow(id, static_cast<WORD>(row + 1), next) >= 0 &&
                                                       next.GetVarType() == local.GetVarType();
                                if (!sameBelow)
                                {
                                    Check(PdVarObjMgr::InsertRow(id, static_cast<WORD>(row + 1), local.GetVarType()));
                                    // The count must follow each insertion, since it decides when
                                    // the table has to grow and whether a row below exists.
                                    ++count;
                                }
                            }
                        }
                        Finish(id);
                    });
}

LONG PdVarDataMgr::Undo(const Pd_ID& id, VAR_RECTANGLE& rect, VAR_UNDO_OPTION& option)
{
    LONG status = PdVarObjMgr::Undo(id, rect, option, 0);
    if (status < 0)
        return status;
    // The undone table brings back its unit's modification time; committing it again must
    // not stamp the unit anew, or the undo would leave the unit changed.
    return ZelCatchStatus(
        [&]()
        {
            PdPou& pou = PdPouObjMgr::Pou(id);
            // Read after the undo has restored it and before Commit, and held as a copy so that
            // Commit cannot alter it.
            const SYSTEMTIME modified = pou.GetTimeModified();
            Check(AdjustAddresses(id));
            Check(Commit(id));
            pou.SetTimeModified(&modified);
        });
}

// Fits each valid row's type to its position and kind. Bool inputs at the top become EnBool until
// the first other variable. In mode 0, inputs Bool, Word, Bool become EnBool, Word | Int, Bool.
// The sizes stay the same throughout.
LONG PdVarDataMgr::AdjustTypes(const Pd_ID& id)
{
    PROGRAMMING_MODE mode = 0;
    LONG status = g_PrjDataMgr.GetMode(mode);
    if (status < 0)
        return status;
    WORD rows = 0;
    status = GetNumRows(id, rows);
    if (status < 0)
        return status;
    bool pastBools = false;
    for (WORD row = 0; row < rows; ++row)
    {
        PdLocal local;
        status = PdVarObjMgr::GetRow(id, row, local);
        if (status < 0)
            return status;
        if (!IsValidRow(local))
            continue;
        DWORD type = local.GetDataType();
        if ((type & Bool) != 0 && local.GetVarType() == VAR_IN)
        {
            if (!pastBools && type == Bool)
                type = EnBool;
            else if (pastBools)
                type = Bool;
        }
        else
        {
            // Byte and Char merge in every mode, the word and double word types only in mode 0;
            // otherwise those keep the exact type chosen.
            if (type == Byte || type == Char)
                type = Char | Byte;
            else if ((type == Word || type == Int) && mode == 0)
                type = Word | Int;
            else if ((type == DWord || type == DInt) && mode == 0)
                type = DWord | DInt;
            else if (type == String && local.GetVarType() != VAR_IN)
            {
                // The mask and the format belong to the type, so both have to change along with
                // it.
                type = DWord;
                local.SetMemArea(GetMemArea(local.GetVarType(), DWord));
                local.SetStatFormat(GetStatusFormat(DWord, STATUS_FORMAT_NONE));
            }
            pastBools = true;
        }
        local.SetDataType(type);
        status = SetRow(id, row, local, 1);
        if (status < 0)
            return status;
    }
    return 0;
}

LONG PdVarDataMgr::AdjustStatus(const Pd_ID& id)
{
    WORD rows = 0;
    LONG status = GetNumRows(id, rows);
    // The loop condition also ends the loop on a failure, which the continue below carries back to
    // it.
    for (WORD row = 0; status >= 0 && row < rows; ++row)
    {
        PdLocal local;
        status = PdVarObjMgr::GetRow(id, row, local);
        if (status < 0 || !IsValidRow(local))
            continue;
        local.SetStatFormat(GetStatusFormat(local.GetDataType(), local.GetStatFormat()));
        status = SetRow(id, row, local, 1);
    }
    return status < 0 ? status : 0;
}

// Recomputes the masks of subroutine parameters from kind and type. Temporary rows and other units
// keep what they have.
LONG PdVarDataMgr::AdjustMemAreas(const Pd_ID& id)
{
    if (id.type != PD_IDTYPE_SBR)
        return 0;
    WORD rows = 0;
    LONG status = GetNumRows(id, rows);
    for (WORD row = 0; status >= 0 && row < rows; ++row)
    {
        PdLocal local;
        status = PdVarObjMgr::GetRow(id, row, local);
        if (status < 0 || !IsValidRow(local) || local.GetVarType() == VAR_TEMP)
            continue;
        local.SetMemArea(GetMemArea(local.GetVarType(), local.GetDataType()));
        status = SetRow(id, row, local, 1);
    }
    return status < 0 ? status : 0;
}

// Lays the valid rows out one after another from offset 0, in table order. A row that does not
// fit, or a parameter beyond MaxParameters, still gets an address but is marked with an illegal
// use value.
LONG PdVarDataMgr::AdjustAddresses(const Pd_ID& id)
{
    WORD rows = 0;
    LONG status = GetNumRows(id, rows);
    if (status < 0)
        return status;
    DWORD offset = 0;
    OPERAND_SIZE previous = OPSIZE_RESERVED;
    int parameters = 0;
    for (WORD row = 0; row < rows; ++row)
    {
        PdLocal local;
        status = PdVarObjMgr::GetRow(id, row, local);
        if (status < 0)
            return status;
        if (!IsValidRow(local))
            continue;
        const LOC_FLAGS oldFlags = local.GetFlags();
        const ADDRESS_STRUCT oldAddress = local.GetAddress();
        const bool parameter = local.GetVarType() != VAR_TEMP;
        // The parameter limit does not apply to temporary rows, which are still placed after
        // surplus parameters.
        const bool placed = !parameter || parameters < MaxParameters;
        if (parameter)
            ++parameters;
        if (placed)
        {
            const OPERAND_SIZE size = SizeOf(local.GetDataType(), previous);
            const bool fits = GetOffset(previous, size, offset);
            previous = size;
            local.SetIllegalUseValue(fits ? 0 : 1);
            local.SetIllegalSyntaxValue(0);
            local.SetAddress(LocalAddress(size, offset));
        }
        else
        {
            local.SetIllegalUseValue(1);
            // A surplus parameter repeats the last size and offset and does not advance them, so
            // it takes no room from the rows that follow.
            local.SetAddress(LocalAddress(previous, offset));
        }
        // Rows whose flags and address are unchanged are not written again.
        if (placed && local.GetFlags() == oldFlags && SameAddress(local.GetAddress(), oldAddress))
            continue;
        status = SetRow(id, row, local, 1);
        if (status < 0)
            return status;
    }
    return 0;
}

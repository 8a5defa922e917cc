// PdLibPropsAllocateMemoryPage: the page of the Library Memory sheet for one instruction
// library in use: where its block of V memory starts, a suggestion of a free block, and the
// removal of the library's symbols from the project.
#pragma once

#include <Ifaceset/object/EXInstuctionLibProperties.h>
#include <ui/controls/CDialog.h>

class PdLibPropsAllocateMemoryPage final : public CPropertyPage
{
public:
    explicit PdLibPropsAllocateMemoryPage(const EXInstuctionLibProperties& properties);

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    BOOL OnKillActive() override { return TRUE; }

    // Leaving the address edit: the typed start, "VB" added to a plain number.
    void OnAddressLeft();
    void OnSuggestAddress();
    void OnDeleteLibrarySymbols();

    // Whether the user set or checked the address (only such pages are applied).
    BOOL IsChanged() const { return m_bChanged; }
    const EXInstuctionLibProperties& GetProperties() const { return m_props; }
    BOOL UsesVMemory() const { return m_props.m_bFound && m_props.m_nDataLength >= 0; }
    BOOL HasNoAddress() const { return m_props.m_bSymbolError != 0; }
    int GetBytes() const { return m_props.m_nDataLength > 0 ? static_cast<int>(m_props.m_nDataLength) : 0; }

    // Parses an address text into a start offset: a V-memory byte whose block ends inside the
    // controller's V memory. 0 or the status that refused it.
    LONG ParseAddress(const CString& text, int& offset) const;

private:
    // Shows the block in the edit and the range text; marks the page changed.
    LONG ShowBlock();
    void SetRangeText(const CString& text);

    EXInstuctionLibProperties m_props;
    CString m_strAddress;
    int m_nVMemBytes = 0;
    BOOL m_bChanged = FALSE;
    BOOL m_bCompiled = FALSE;
};

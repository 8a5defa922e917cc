// HbListModel: the rows of a report-style list of a property page as the page's model keeps
// them: column titles and widths, row texts, a data word per row and the selected row. The
// window layer shows it in a full-row list view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HbListColumn
{
    std::string title;
    int width = 0;
};

struct HbListRow
{
    std::vector<std::string> texts;
    std::intptr_t data = 0;
};

class HbListModel final
{
public:
    void InsertColumn(const std::string& title, int width) { m_columns.push_back({title, width}); }
    const std::vector<HbListColumn>& Columns() const { return m_columns; }

    // Appends a row with its first text; the row's index.
    int Append(const std::string& text, std::intptr_t data)
    {
        HbListRow row;
        row.texts.assign(m_columns.empty() ? 1 : m_columns.size(), std::string());
        row.texts[0] = text;
        row.data = data;
        m_rows.push_back(std::move(row));
        return static_cast<int>(m_rows.size()) - 1;
    }
    bool SetText(int row, size_t column, const std::string& text)
    {
        if (!IsRow(row) || column >= m_rows[static_cast<size_t>(row)].texts.size())
            return false;
        m_rows[static_cast<size_t>(row)].texts[column] = text;
        return true;
    }
    std::string Text(int row, size_t column) const
    {
        if (!IsRow(row) || column >= m_rows[static_cast<size_t>(row)].texts.size())
            return std::string();
        return m_rows[static_cast<size_t>(row)].texts[column];
    }
    std::intptr_t Data(int row) const { return IsRow(row) ? m_rows[static_cast<size_t>(row)].data : 0; }
    void SetData(int row, std::intptr_t data)
    {
        if (IsRow(row))
            m_rows[static_cast<size_t>(row)].data = data;
    }
    // Deletes the row; the selection follows the rows after it.
    void Delete(int row)
    {
        if (!IsRow(row))
            return;
        m_rows.erase(m_rows.begin() + row);
        if (m_selected == row)
            m_selected = -1;
        else if (m_selected > row)
            --m_selected;
    }
    void Clear()
    {
        m_rows.clear();
        m_selected = -1;
    }
    int Count() const { return static_cast<int>(m_rows.size()); }
    bool IsRow(int row) const { return row >= 0 && row < Count(); }
    int Selected() const { return m_selected; }
    void Select(int row) { m_selected = IsRow(row) ? row : -1; }
    // The row whose data is the given word, or -1.
    int FindData(std::intptr_t data) const
    {
        for (int row = 0; row < Count(); ++row)
        {
            if (m_rows[static_cast<size_t>(row)].data == data)
                return row;
        }
        return -1;
    }

private:
    std::vector<HbListColumn> m_columns;
    std::vector<HbListRow> m_rows;
    int m_selected = -1;
};

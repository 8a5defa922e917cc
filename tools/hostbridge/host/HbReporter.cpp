// HbReporter: failure reports through the host's error log.
#include <Hostbridge/host/HbReporter.h>

#include <Hostbridge/host/HbTrace.h>
#include <Hostbridge/host/HostApi.h>

#include <vector>

namespace
{

struct HelpRange
{
    LONG first;
    LONG last;
    LONG help; // -1: the help id is the message id
};

// Messages whose help id is not the id itself; errors 770 to 828 default to their own id,
// warnings 1794 to 1852 to 0.
constexpr HelpRange kHelpRows[] = {
    {92, 92, -1},      {1861, 1861, 0},   {1864, 1864, -1},  {770, 770, 786},   {778, 779, 0},     {787, 787, 781},
    {789, 792, 0},     {796, 796, 0},     {798, 798, 797},   {804, 805, 0},     {811, 811, 0},     {814, 814, 0},
    {816, 816, 781},   {817, 817, 793},   {818, 818, 781},   {819, 819, 0},     {820, 820, 800},   {822, 822, 800},
    {823, 824, 0},     {827, 828, 0},     {1794, 1794, 786}, {1795, 1795, 771}, {1796, 1796, 772}, {1797, 1797, 773},
    {1798, 1798, 774}, {1799, 1799, 775}, {1800, 1800, 776}, {1801, 1801, 777}, {1802, 1803, 0},   {1804, 1804, 780},
    {1805, 1805, 781}, {1806, 1806, 782}, {1807, 1807, 783}, {1808, 1808, 784}, {1809, 1809, 785}, {1810, 1815, 0},
    {1816, 1816, -1},  {1817, 1817, 793}, {1818, 1820, 0},   {1821, 1822, 797}, {1823, 1827, 0},   {1828, 1829, -1},
    {1830, 1831, 0},   {1832, 1832, -1},  {1833, 1838, 0},   {1839, 1839, 815}, {1840, 1840, 781}, {1841, 1841, 0},
    {1842, 1842, 781}, {1843, 1843, 0},   {1844, 1844, 800}, {1845, 1845, 821}, {1846, 1846, 800}, {1847, 1848, 0},
    {1849, 1849, 825}, {1850, 1850, 826}, {1851, 1852, 0},
};

} // namespace

HbReporter& HbReporter::Instance()
{
    static HbReporter reporter;
    return reporter;
}

LONG HbReporter::HelpId(LONG code)
{
    for (const HelpRange& row : kHelpRows)
    {
        if (code >= row.first && code <= row.last)
            return row.help < 0 ? code : row.help;
    }
    if (code >= 770 && code <= 828)
        return code;
    return 0;
}

LONG HbReporter::MapResult(LONG code)
{
    if (code <= 0)
        return code;
    if (code < 768)
        return -1;
    if (code < 1792)
        return 768 - code;
    return code;
}

LONG HbReporter::Log(LONG code, const std::vector<std::string>& given)
{
    if (code <= 0)
        return code;
    std::vector<const char*> inserts;
    const bool common = code < 768;
    if (common)
        inserts.push_back(kHbModuleName);
    for (const std::string& insert : given)
        inserts.push_back(insert.c_str());
    if (HbHost().LogError != nullptr)
    {
        HbHost().LogError(common ? kHbCommonCatalogue : kHbOwnCatalogue, code, common ? code : HelpId(code), m_mode,
                          inserts.data(), static_cast<LONG>(inserts.size()));
    }
    TraceLineAt(kHbTraceTrouble, "%s: reported %s %ld\n", kHbModuleName, common ? kHbCommonCatalogue : kHbOwnCatalogue,
                static_cast<long>(code));
    return MapResult(code);
}

LONG HbReporter::Report(LONG code)
{
    return Log(code, {});
}

LONG HbReporter::ReportWithText(LONG code, const std::string& text)
{
    return Log(code, {text});
}

LONG HbReporter::ReportWithNumberAndText(LONG code, LONG number, const std::string& text)
{
    return Log(code, {std::to_string(number), text});
}

LONG HbReporter::ReportWithInserts(LONG code, const std::vector<std::string>& inserts)
{
    return Log(code, inserts);
}

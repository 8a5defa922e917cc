// Parser and checker of the device feature file.
#include "FeatFileReader.h"

#include <win/NamedFile.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

namespace featzel
{
namespace
{

const std::vector<std::pair<std::string, int>> kMemoryNames = {
    {"I", 0},       {"Q", 1},        {"M", 2},           {"SM", 3},          {"S", 4},  {"V", 5},   {"V-READABLE", 6},
    {"T", 7},       {"C", 8},        {"AI", 9},          {"AQ", 10},         {"L", 11}, {"SD", 12}, {"PROGRAM-RME", 13},
    {"BLOCKS", 15}, {"PROGRAM", 16}, {"ONBOARD-AI", 20}, {"ONBOARD-AQ", 21},
};

const std::map<std::string, FeatModel> kModels = {
    {"K0", FeatModel::K0}, {"K1", FeatModel::K1}, {"L1", FeatModel::L1},   {"L2", FeatModel::L2},
    {"L3", FeatModel::L3}, {"L4", FeatModel::L4}, {"M1", FeatModel::M1},   {"M2", FeatModel::M2},
    {"M3", FeatModel::M3}, {"M4", FeatModel::M4}, {"M4X", FeatModel::M4X}, {"M3P", FeatModel::M3P},
};

// In the order of FeatFlag.
const char* const kFlagNames[] = {
    "retentive",     "password",      "password-level4",
    "background",    "diag-led",      "rme-selection",
    "im-addressing", "pid-autotune",  "exec-status",
    "stl-status",    "gather-status", "define-status",
    "read-aq",       "reset-scan",    "write-any-mode",
    "force",         "multiple-scan", "powerup-reset",
    "read-tod",      "write-tod",     "dst",
    "read-var",      "write-var",     "write-mc",
    "read-mc-size",  "start",         "stop",
    "upload",        "download",      "data-block",
    "run-mode-edit", "event-log",     "eno",
};
static_assert(std::size(kFlagNames) == static_cast<std::size_t>(FeatFlag::Count));

// In the order of FeatCount.
const char* const kCountNames[] = {
    "output-table",        "aq-output-table", "di-filters",   "ai-filters",          "pulse-catch", "modules",
    "intelligent-modules", "recipes",         "datalogs",     "datalog-record-size", "pids",        "subroutines",
    "interrupts",          "status-buffer",   "status-lines", "pto-speed",           "sdb-comm",    "sdb-difilter",
    "sdb-pulse",
};
static_assert(std::size(kCountNames) == static_cast<std::size_t>(FeatCount::Count));

// Keys given once per record (besides the counts).
const char* const kSingleKeys[] = {"version", "model", "china", "mc-size", "supports", "noopcodes"};

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Parses one record; knows the lines of its keys so that a broken rule is
// reported at the line that sets the value.
class RecordParser
{
public:
    RecordParser(const std::string& file, int line, const std::string& type) : m_file(file), m_line(line)
    {
        m_rec.type = type;
        m_rec.line = line;
        CheckType();
    }

    FeatRecord& Record() { return m_rec; }

    void Key(const std::vector<std::string>& w, int line)
    {
        m_line = line;
        const std::string& key = w[0];
        const auto countIt = std::find(std::begin(kCountNames), std::end(kCountNames), key);
        if (countIt != std::end(kCountNames))
        {
            Once(key);
            Arity(w, 2);
            m_rec.counts[static_cast<std::size_t>(countIt - std::begin(kCountNames))] = Number(w[1], 0, 1L << 30);
            return;
        }
        if (std::find(std::begin(kSingleKeys), std::end(kSingleKeys), key) != std::end(kSingleKeys))
            Once(key);
        if (key == "version")
            Version(w);
        else if (key == "model")
            Model(w);
        else if (key == "china")
            m_rec.china = YesNo(w);
        else if (key == "port")
            Port(w);
        else if (key == "protocol")
            Protocol(w);
        else if (key == "memory")
            Memory(w);
        else if (key == "hsc")
            Hsc(w);
        else if (key == "pto")
            Pto(w);
        else if (key == "timer")
            Timer(w);
        else if (key == "mc-size")
            ForEachListed(w, 0, 7, [&](long v) { m_rec.cartridgeSizes.insert(static_cast<int>(v)); });
        else if (key == "supports")
            Supports(w);
        else if (key == "noopcodes")
            ForEachListed(w, 0, 0xFFFF, [&](long v) { m_rec.missingOpcodes.insert(v); });
        else
            Fail("unknown key '" + key + "'");
    }

    // At `end`: every key present, then the rules that hold across keys.
    void Finish(int line)
    {
        m_line = line;
        for (const char* key : kSingleKeys)
            Require(key);
        for (const char* key : kCountNames)
            Require(key);
        for (const auto& [name, type] : kMemoryNames)
            Require("memory " + name);
        if (m_rec.ports.count(0) == 0)
            Fail("record '" + m_rec.type + "' has no 'port 0'");
        if (m_rec.timers.empty())
            Fail("record '" + m_rec.type + "' has no 'timer' line");
        CheckModelText();
        CheckProtocols();
        CheckPages();
        CheckServices();
        CheckTimers();
    }

private:
    [[noreturn]] void Fail(const std::string& what) const { throw FeatFileError(m_file, m_line, what); }
    [[noreturn]] void FailAt(const std::string& key, const std::string& what)
    {
        auto it = m_keyLines.find(key);
        if (it != m_keyLines.end())
            m_line = it->second;
        Fail(what);
    }

    void Once(const std::string& key)
    {
        if (!m_keyLines.emplace(key, m_line).second)
            Fail("'" + key + "' given twice in record '" + m_rec.type + "'");
    }
    void Require(const std::string& key) const
    {
        if (m_keyLines.count(key) == 0)
            Fail("record '" + m_rec.type + "' lacks '" + key + "'");
    }
    void Arity(const std::vector<std::string>& w, std::size_t n) const
    {
        if (w.size() != n)
            Fail("'" + w[0] + "' takes " + std::to_string(n - 1) + " value(s)");
    }

    long Number(const std::string& text, long low, long high) const
    {
        long value = 0;
        const char* begin = text.data();
        const char* end = begin + text.size();
        int base = 10;
        if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X'))
        {
            base = 16;
            begin += 2;
        }
        auto [ptr, ec] = std::from_chars(begin, end, value, base);
        if (ec != std::errc() || ptr != end || begin == end)
            Fail("bad number '" + text + "'");
        if (value < low || value > high)
            Fail("'" + text + "' is outside " + std::to_string(low) + " to " + std::to_string(high));
        return value;
    }

    // Numbers and ranges "a-b"; "-" alone is the empty list.
    template <class F> void ForEachListed(const std::vector<std::string>& w, long low, long high, F&& take)
    {
        if (w.size() == 2 && w[1] == "-")
            return;
        if (w.size() < 2)
            Fail("'" + w[0] + "' needs values, or '-' for none");
        for (std::size_t i = 1; i < w.size(); ++i)
        {
            const auto dash = w[i].find('-', 1);
            const long first = Number(w[i].substr(0, dash), low, high);
            const long last = dash == std::string::npos ? first : Number(w[i].substr(dash + 1), low, high);
            if (last < first)
                Fail("range '" + w[i] + "' runs backwards");
            for (long v = first; v <= last; ++v)
                take(v);
        }
    }

    bool YesNo(const std::vector<std::string>& w) const
    {
        Arity(w, 2);
        if (w[1] == "yes")
            return true;
        if (w[1] != "no")
            Fail("'" + w[0] + "' is yes or no");
        return false;
    }

    void CheckType() const
    {
        if (m_rec.type.empty())
            Fail("'device' needs the type text");
        if (m_rec.type.size() > 31)
            Fail("type text '" + m_rec.type + "' is longer than 31 characters");
        for (unsigned char c : m_rec.type)
        {
            if (c < 0x20 || c > 0x7E)
                Fail("type text '" + m_rec.type + "' holds a character outside printable ASCII");
        }
        if (m_rec.type.find(" REL") != std::string::npos)
            Fail("type text '" + m_rec.type + "' carries a release; give it as 'version'");
    }

    void Version(const std::vector<std::string>& w)
    {
        Arity(w, 2);
        const std::string& v = w[1];
        if (v.size() != 4 || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }))
            Fail("version '" + v + "' is not four digits");
        m_rec.version = v;
    }

    void Model(const std::vector<std::string>& w)
    {
        Arity(w, 2);
        auto it = kModels.find(w[1]);
        if (it == kModels.end())
            Fail("unknown model '" + w[1] + "'");
        m_rec.model = it->second;
        m_modelName = w[1];
    }

    void Port(const std::vector<std::string>& w)
    {
        if (w.size() < 3)
            Fail("'port' is: port number, then its baud-rate codes");
        const int port = static_cast<int>(Number(w[1], 0, 1));
        if (m_rec.ports.count(port) != 0)
            Fail("port " + w[1] + " given twice");
        auto& rates = m_rec.ports[port];
        for (std::size_t i = 2; i < w.size(); ++i)
        {
            if (!rates.insert(static_cast<int>(Number(w[i], 0, 15))).second)
                Fail("baud-rate code " + w[i] + " given twice");
        }
    }

    void Protocol(const std::vector<std::string>& w)
    {
        Arity(w, 5);
        std::array<int, 4> entry{};
        for (std::size_t i = 0; i < 4; ++i)
            entry[i] = static_cast<int>(Number(w[i + 1], 0, i == 0 ? 1 : 255));
        if (!m_rec.protocols.insert(entry).second)
            Fail("protocol given twice");
        m_protocolLines.emplace_back(entry[0], m_line);
    }

    void Memory(const std::vector<std::string>& w)
    {
        Arity(w, 3);
        auto it =
            std::find_if(kMemoryNames.begin(), kMemoryNames.end(), [&](const auto& m) { return m.first == w[1]; });
        if (it == kMemoryNames.end())
            Fail("unknown memory '" + w[1] + "'");
        Once("memory " + w[1]);
        m_rec.memory[it->second] = Number(w[2], 0, 1L << 30);
    }

    void Hsc(const std::vector<std::string>& w)
    {
        if (w.size() < 3)
            Fail("'hsc' is: counter, then its modes");
        const int counter = static_cast<int>(Number(w[1], 0, 9));
        if (m_rec.hsc.count(counter) != 0)
            Fail("counter " + w[1] + " given twice");
        auto& modes = m_rec.hsc[counter];
        for (std::size_t i = 2; i < w.size(); ++i)
        {
            const auto dash = w[i].find('-', 1);
            const long first = Number(w[i].substr(0, dash), 0, 15);
            const long last = dash == std::string::npos ? first : Number(w[i].substr(dash + 1), 0, 15);
            if (last < first)
                Fail("range '" + w[i] + "' runs backwards");
            for (long m = first; m <= last; ++m)
                modes.insert(static_cast<int>(m));
        }
    }

    void Pto(const std::vector<std::string>& w)
    {
        Arity(w, 3);
        const int output = static_cast<int>(Number(w[1], 0, 3));
        if (w[2] != "linear" && w[2] != "plain")
            Fail("a pulse output is 'linear' or 'plain'");
        if (!m_rec.pto.emplace(output, w[2] == "linear").second)
            Fail("pulse output " + w[1] + " given twice");
    }

    void Timer(const std::vector<std::string>& w)
    {
        Arity(w, 4);
        FeatTimerRange range;
        const auto dash = w[1].find('-', 1);
        range.first = static_cast<int>(Number(w[1].substr(0, dash), 0, 65535));
        range.last =
            dash == std::string::npos ? range.first : static_cast<int>(Number(w[1].substr(dash + 1), 0, 65535));
        if (range.last < range.first)
            Fail("timer range '" + w[1] + "' runs backwards");
        range.milliseconds = static_cast<int>(Number(w[2], 1, 100));
        if (range.milliseconds != 1 && range.milliseconds != 10 && range.milliseconds != 100)
            Fail("a timer resolution is 1, 10 or 100 ms");
        if (w[3] != "retentive" && w[3] != "plain")
            Fail("a timer range is 'retentive' or 'plain'");
        range.retentive = w[3] == "retentive";
        m_rec.timers.push_back(range);
        m_timerLines.push_back(m_line);
    }

    void Supports(const std::vector<std::string>& w)
    {
        if (w.size() == 2 && w[1] == "-")
            return;
        if (w.size() < 2)
            Fail("'supports' needs feature names, or '-' for none");
        for (std::size_t i = 1; i < w.size(); ++i)
        {
            const auto it = std::find(std::begin(kFlagNames), std::end(kFlagNames), w[i]);
            if (it == std::end(kFlagNames))
                Fail("unknown feature '" + w[i] + "'");
            bool& flag = m_rec.flags[static_cast<std::size_t>(it - std::begin(kFlagNames))];
            if (flag)
                Fail("feature '" + w[i] + "' given twice");
            flag = true;
        }
    }

    // The type text names the model ("CPU M3", "CPU M3 DC"), so that texts and model tests agree.
    void CheckModelText()
    {
        const std::string prefix = "CPU " + m_modelName;
        const std::string& t = m_rec.type;
        if (t.compare(0, prefix.size(), prefix) != 0 || (t.size() > prefix.size() && t[prefix.size()] != ' '))
            FailAt("model", "type text '" + t + "' does not begin with '" + prefix + "'");
    }

    void CheckProtocols()
    {
        for (const auto& [port, line] : m_protocolLines)
        {
            if (m_rec.ports.count(port) == 0)
            {
                m_line = line;
                Fail("protocol on port " + std::to_string(port) + ", which the record does not have");
            }
        }
    }

    long CountOf(FeatCount c) const { return m_rec.Count(c); }

    void AtMost(FeatCount c, long limit, const std::string& why)
    {
        if (CountOf(c) > limit)
            FailAt(kCountNames[static_cast<int>(c)], std::string(kCountNames[static_cast<int>(c)]) + " " +
                                                         std::to_string(CountOf(c)) + " exceeds " + why);
    }

    // The limits of the system-block pages and of what they address.
    void CheckPages()
    {
        const long inputBits = 8 * m_rec.Memory(0);
        AtMost(FeatCount::OutputTable, m_rec.Memory(1), "the output bytes (memory Q)");
        AtMost(FeatCount::AqOutputTable, m_rec.Memory(10) / 2, "the analog output words (memory AQ)");
        AtMost(FeatCount::AiFilters, m_rec.Memory(9) / 2, "the analog input words (memory AI)");
        AtMost(FeatCount::DiFilters, inputBits, "the inputs (memory I)");
        AtMost(FeatCount::PulseCatch, inputBits, "the inputs (memory I)");
        if (CountOf(FeatCount::SdbDiFilter) > 1 || CountOf(FeatCount::SdbComm) > 1 || CountOf(FeatCount::SdbPulse) > 1)
        {
            for (FeatCount c : {FeatCount::SdbComm, FeatCount::SdbDiFilter, FeatCount::SdbPulse})
                AtMost(c, 1, "1 (the record versions are 0 and 1)");
        }
        // The short forms of parameters 14 and 143 carry two bytes of inputs.
        if (CountOf(FeatCount::SdbDiFilter) == 0)
            AtMost(FeatCount::DiFilters, 16, "16, the inputs of the short digital-filter parameter");
        if (CountOf(FeatCount::SdbPulse) == 0)
            AtMost(FeatCount::PulseCatch, 16, "16, the inputs of the short pulse-catch parameter");
        AtMost(FeatCount::Modules, 7, "7 module positions");
        AtMost(FeatCount::IntelligentModules, CountOf(FeatCount::Modules), "the module positions ('modules')");
        AtMost(FeatCount::Recipes, 4, "4, the recipes a project keeps");
        AtMost(FeatCount::DataLogs, 4, "4, the data logs a project keeps");
        if ((CountOf(FeatCount::DataLogs) > 0) != (CountOf(FeatCount::DataLogRecordSize) > 0))
            FailAt("datalog-record-size", "datalog-record-size must be above 0 exactly when there are data logs");
        if (m_rec.Memory(20) * 2 > m_rec.Memory(9))
            FailAt("memory ONBOARD-AI", "the on-board analog inputs do not fit memory AI");
        if (m_rec.Memory(21) * 2 > m_rec.Memory(10))
            FailAt("memory ONBOARD-AQ", "the on-board analog outputs do not fit memory AQ");
        if (m_rec.Memory(13) > m_rec.Memory(16))
            FailAt("memory PROGRAM-RME", "program memory with edit in RUN exceeds PROGRAM");
        if (m_rec.Has(FeatFlag::ImAddressing))
        {
            if (CountOf(FeatCount::IntelligentModules) == 0)
                FailAt("supports", "im-addressing without intelligent modules");
            if (m_rec.Memory(3) < 50 * (CountOf(FeatCount::IntelligentModules) + 3))
                FailAt("memory SM", "memory SM does not hold the blocks of the intelligent modules "
                                    "(50 bytes per slot from slot 3)");
        }
        if (m_rec.Has(FeatFlag::PasswordLevel4) && !m_rec.Has(FeatFlag::Password))
            FailAt("supports", "password-level4 without password");
        if (m_rec.Has(FeatFlag::RunModeEdit) && !m_rec.Has(FeatFlag::RmeSelection))
            FailAt("supports", "run-mode-edit without rme-selection");
    }

    void CheckServices()
    {
        const bool status = m_rec.Has(FeatFlag::ExecStatus) || m_rec.Has(FeatFlag::StlStatus);
        if (status && (CountOf(FeatCount::StatusBuffer) == 0 || CountOf(FeatCount::StatusLines) == 0))
            FailAt("supports", "exec-status or stl-status needs status-buffer and status-lines above 0");
        if ((m_rec.Has(FeatFlag::GatherStatus) || m_rec.Has(FeatFlag::DefineStatus)) &&
            !m_rec.Has(FeatFlag::ExecStatus))
            FailAt("supports", "gather-status and define-status need exec-status");
        if (m_rec.Has(FeatFlag::PidAutoTune) && CountOf(FeatCount::Pids) == 0)
            FailAt("supports", "pid-autotune without PID loops");
        if (!m_rec.pto.empty() && CountOf(FeatCount::PtoSpeed) == 0)
            FailAt("pto-speed", "pulse outputs need a pto-speed above 0");
    }

    // Every timer of memory T has exactly one range: its kind and resolution.
    void CheckTimers()
    {
        const long total = m_rec.Memory(7);
        std::vector<int> owner(static_cast<std::size_t>(total), -1);
        for (std::size_t i = 0; i < m_rec.timers.size(); ++i)
        {
            const auto& r = m_rec.timers[i];
            m_line = m_timerLines[i];
            if (r.last >= total)
                Fail("timer " + std::to_string(r.last) + " is beyond the " + std::to_string(total) +
                     " timers (memory T)");
            for (int t = r.first; t <= r.last; ++t)
            {
                if (owner[static_cast<std::size_t>(t)] >= 0)
                    Fail("timer " + std::to_string(t) + " is in two ranges");
                owner[static_cast<std::size_t>(t)] = static_cast<int>(i);
            }
        }
        const auto gap = std::find(owner.begin(), owner.end(), -1);
        if (gap != owner.end())
            FailAt("memory T", "timer " + std::to_string(gap - owner.begin()) + " has no 'timer' range");
    }

    const std::string& m_file;
    int m_line;
    FeatRecord m_rec;
    std::string m_modelName;
    std::map<std::string, int> m_keyLines;
    std::vector<std::pair<int, int>> m_protocolLines;
    std::vector<int> m_timerLines;
};

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size())
    {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

} // namespace

namespace
{

// "file:line: what", or "file: what" without a line. Appended piece by piece:
// GCC 12 warns wrongly (-Wrestrict) about the chained operator+ at -O3.
std::string Located(const std::string& file, int line, const std::string& what)
{
    std::string text = file;
    if (line > 0)
    {
        text += ':';
        text += std::to_string(line);
    }
    text += ": ";
    text += what;
    return text;
}

} // namespace

FeatFileError::FeatFileError(const std::string& file, int line, const std::string& what)
    : std::runtime_error(Located(file, line, what)), m_line(line)
{
}

const std::vector<std::pair<std::string, int>>& FeatFileReader::MemoryNames()
{
    return kMemoryNames;
}

std::vector<FeatRecord> FeatFileReader::Parse(const std::string& text, const std::string& fileName)
{
    const std::vector<std::string> lines = SplitLines(text);
    std::vector<FeatRecord> records;
    std::map<std::pair<std::string, std::string>, int> seen;
    std::unique_ptr<RecordParser> current;
    std::string recordText;
    bool haveFormat = false;
    int lineNo = 0;
    for (const std::string& raw : lines)
    {
        ++lineNo;
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#')
        {
            if (current)
                recordText += raw + "\n";
            continue;
        }
        const std::vector<std::string> w = Words(line);
        if (!haveFormat)
        {
            if (line != kFormatLine)
                throw FeatFileError(fileName, lineNo, std::string("the first line must be '") + kFormatLine + "'");
            haveFormat = true;
            continue;
        }
        if (!current)
        {
            if (w[0] != "device")
                throw FeatFileError(fileName, lineNo, "expected 'device', found '" + w[0] + "'");
            current = std::make_unique<RecordParser>(fileName, lineNo, Trim(line.substr(6)));
            recordText = raw + "\n";
            continue;
        }
        recordText += raw + "\n";
        if (w[0] == "device")
            throw FeatFileError(fileName, lineNo, "record '" + current->Record().type + "' is not closed with 'end'");
        if (w[0] != "end")
        {
            current->Key(w, lineNo);
            continue;
        }
        if (w.size() != 1)
            throw FeatFileError(fileName, lineNo, "'end' takes no values");
        current->Finish(lineNo);
        FeatRecord record = std::move(current->Record());
        current.reset();
        record.text = std::move(recordText);
        recordText.clear();
        const auto key = std::make_pair(record.type, record.version);
        if (!seen.emplace(key, record.line).second)
            throw FeatFileError(fileName, record.line,
                                "'" + record.type + "' version " + record.version + " is already given at line " +
                                    std::to_string(seen[key]));
        records.push_back(std::move(record));
    }
    if (!haveFormat)
        throw FeatFileError(fileName, std::max(lineNo, 1), std::string("the first line must be '") + kFormatLine + "'");
    if (current)
        throw FeatFileError(fileName, lineNo, "record '" + current->Record().type + "' is not closed with 'end'");
    if (records.empty())
        throw FeatFileError(fileName, lineNo, "the file names no controller");
    return records;
}

std::vector<FeatRecord> FeatFileReader::ReadFile(const std::string& path)
{
    // Read only when a regular file is there (never waited on).
    std::string bytes;
    if (ZelReadNamedFile(path.c_str(), bytes) != 0)
        throw FeatFileError(path, 0, "cannot be read");
    std::ostringstream text;
    text << bytes;
    return Parse(text.str(), path);
}

FeatRecord FeatFileReader::ParseOne(const std::string& text, const std::string& sourceName)
{
    std::vector<FeatRecord> records = Parse(text, sourceName);
    if (records.size() != 1)
        throw FeatFileError(sourceName, records[1].line, "a feature list holds one controller");
    return std::move(records.front());
}

std::string FeatFileReader::Serialise(const FeatRecord& record)
{
    return std::string(kFormatLine) + "\n" + record.text;
}

} // namespace featzel

// The seeds of the signature file fuzz target: the shipped file cut into small files of a few
// records each, together with every record they name (their other editors' and lists'
// versions), so that each seed loads. A mutation of a small seed costs what a few records cost
// to read, where one of the whole file cost the parse of all of them.
#include "SigFileReader.h"

#include <fuzz/SeedWriter.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

struct Record
{
    int id = 0;
    std::string text;
    std::vector<int> links;
};

// The records of the file in their order, each with the ids its version fields name.
std::vector<Record> RecordsOf(const std::string& text)
{
    std::vector<Record> records;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("sig ", 0) == 0)
        {
            records.push_back(Record{std::atoi(line.c_str() + 4), line + "\n", {}});
            continue;
        }
        if (records.empty() || line.empty() || line[0] != ' ')
            continue;
        records.back().text += line + "\n";
        std::istringstream fields(line);
        std::string field;
        while (fields >> field)
        {
            for (const char* name : {"stl=", "and=", "or=", "lad=", "fbd="})
            {
                if (field.rfind(name, 0) == 0)
                {
                    const int target = std::atoi(field.c_str() + std::char_traits<char>::length(name));
                    if (target >= 0)
                        records.back().links.push_back(target);
                }
            }
        }
    }
    return records;
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    std::ifstream file(ZEL_SIGNATURE_FILE, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::vector<Record> records = RecordsOf(text);
    std::map<int, const Record*> byId;
    for (const Record& record : records)
        byId.emplace(record.id, &record);
    constexpr std::size_t kRecordsPerSeed = 4;
    for (std::size_t first = 0; first < records.size(); first += kRecordsPerSeed)
    {
        // The window's records and all that they name, in the file's order.
        std::set<int> wanted;
        std::vector<int> open;
        for (std::size_t i = first; i < records.size() && i < first + kRecordsPerSeed; ++i)
            open.push_back(records[i].id);
        while (!open.empty())
        {
            const int id = open.back();
            open.pop_back();
            const auto found = byId.find(id);
            if (found == byId.end() || !wanted.insert(id).second)
                continue;
            open.insert(open.end(), found->second->links.begin(), found->second->links.end());
        }
        std::string seed = "format zelkor-sig 1\n";
        for (const Record& record : records)
        {
            if (wanted.count(record.id) != 0)
                seed += "\n" + record.text;
        }
        try
        {
            sigzel::SigFileReader::Parse(seed, "seed.sig");
        }
        catch (const sigzel::SigFileError& error)
        {
            std::fprintf(stderr, "a seed of records %d.. does not load: %s\n", records[first].id, error.what());
            return 1;
        }
        seeds.Add("records-" + std::to_string(records[first].id) + ".sig", seed);
    }
    return seeds.Finish();
}

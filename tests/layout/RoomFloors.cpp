// Parsing of the layout table and the include check over the source tree.
#include "RoomFloors.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

std::vector<Room> ReadRoomTable(const std::string &readme)
{
    std::vector<Room> rooms;
    // Without that heading the result is empty; reading starts at the heading and ends at the next
    // "## " heading.
    const size_t section = readme.find("## Layout of the code");
    if (section == std::string::npos)
        return rooms;
    std::istringstream lines(readme.substr(section));
    // A row needs a name, a folder in backquotes and a whole-number floor, as in "| Print |
    // `src/print` | 3 | ...", which gives {"Print", "src/print", 3}; the table's header and
    // separator lines do not match and are skipped.
    static const std::regex row(R"(^\|\s*([^|]+?)\s*\|\s*`([^`]+)`\s*\|\s*(\d+)\s*\|.*)");
    std::string line;
    std::getline(lines, line); // the heading itself
    while (std::getline(lines, line) && line.rfind("## ", 0) != 0) {
        std::smatch m;
        if (std::regex_match(line, m, row))
            rooms.push_back({m[1], m[2], std::stoi(m[3])});
    }
    return rooms;
}

namespace {

// The room whose folder holds `file` most closely (the longest folder that is a prefix).
const Room *RoomOf(const std::string &file, const std::vector<Room> &rooms)
{
    const Room *best = nullptr;
    for (const Room &room : rooms) {
        // The added "/" keeps "src/print" from matching "src/printing/a.cpp"; of several matching
        // folders, the longest wins, so a nested room takes its own files.
        const std::string prefix = room.folder + "/";
        if (file.rfind(prefix, 0) == 0 && (!best || room.folder.size() > best->folder.size()))
            best = &room;
    }
    return best;
}

// generic_string gives forward slashes on every platform, matching the folders in the table.
std::string Slashed(const fs::path &p) { return p.generic_string(); }

} // namespace

std::vector<FloorBreach> FindFloorBreaches(const fs::path &checkout, const std::vector<Room> &rooms)
{
    std::vector<std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(checkout / "src")) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp" || ext == ".c"))
            files.push_back(Slashed(fs::relative(entry.path(), checkout)));
    }
    // Sorting makes the result stable, and because emplace keeps the first entry, a bare name
    // shared by two headers maps to the first in sorted order.
    std::sort(files.begin(), files.end());
    // Headers named without a folder ("Pictora.h") come from the library that exports them.
    std::map<std::string, std::string> byBareName;
    for (const std::string &file : files)
        byBareName.emplace(Slashed(fs::path(file).filename()), file);

    static const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<FloorBreach> breaches;
    for (const std::string &file : files) {
        const Room *own = RoomOf(file, rooms);
        // A file outside every room is reported once, and its includes are not checked.
        if (!own) {
            breaches.push_back({file, "", "lies in no room of the layout table"});
            continue;
        }
        std::ifstream in(checkout / file);
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, includeLine))
                continue;
            const std::string include = m[1];
            std::string target;
            // An include is looked up relative to src first, then relative to the including file's
            // folder, and last by bare file name.
            if (fs::exists(checkout / "src" / include))
                target = Slashed(fs::path("src") / include);
            else if (fs::exists(checkout / fs::path(file).parent_path() / include))
                target = Slashed((fs::path(file).parent_path() / include).lexically_normal());
            else if (auto found = byBareName.find(include); found != byBareName.end())
                target = found->second;
            else
                continue; // made by the build (moc files) or outside the source tree
            const Room *other = RoomOf(target, rooms);
            // Includes within one room, or between rows that share a name, are allowed; an include
            // that resolves to a file in no room is not reported.
            if (!other || other == own || other->name == own->name)
                continue;
            const std::string which = other->name + " (floor " + std::to_string(other->floor) + ") from " +
                                      own->name + " (floor " + std::to_string(own->floor) + ")";
            // Only includes that reach a higher or the same floor are breaches; reaching down to a
            // lower floor is allowed.
            if (other->floor > own->floor)
                breaches.push_back({file, include, "reaches up to " + which});
            else if (other->floor == own->floor)
                breaches.push_back({file, include, "reaches sideways to " + which});
        }
    }
    return breaches;
}

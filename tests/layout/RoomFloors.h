// The rooms of the source tree, their floors as the README's layout table states them, and the
// includes that reach from a room to one above it or beside it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct Room {
    std::string name;
    std::string folder; // relative to the checkout, e.g. "src/editor/core"
    int floor = 0;
};

// The rows of the layout table under "## Layout of the code" in the given README text.
std::vector<Room> ReadRoomTable(const std::string &readme);

// One include that breaks the floor order, or a source file that lies in no room.
struct FloorBreach {
    std::string file;    // relative to the checkout
    std::string include; // as written, empty for a file outside every room
    std::string reason;
};

// Reads every #include "..." of the files under `checkout`/src and reports each one that names
// a header from a higher floor or from another room on the same floor.
std::vector<FloorBreach> FindFloorBreaches(const std::filesystem::path &checkout, const std::vector<Room> &rooms);

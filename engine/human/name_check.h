#pragma once
// Which names the stored files can give back as they were. A pose or motion name fills a whole
// line of an HPS or MOV file (and of their P3D blocks); a part name is one word at the end of
// an HML links line. A name those lines cannot carry is refused wherever a name enters the
// engine: renaming in the lists, _ModHML, and the file readers. Lookups compare whole names
// (named_list.h), so a name longer than its field finds nothing.
#include <string_view>

#include "engine/human/name_field.h"

namespace zovrik {

// The lines that end a pose list, a motion list and a model: a name equal to one of them would
// end its block where it stands.
inline constexpr std::string_view kEndKeywords[] = {"HPS_END", "MOV_END", "HML_END"};

inline bool isEndKeyword(std::string_view name) {
    for (std::string_view keyword : kEndKeywords)
        if (name == keyword) return true;
    return false;
}

// A pose or motion name: 1 to 63 bytes (its field holds 64 with the terminator), neither
// beginning with a blank or a tab (the line reader skips them, and skips an empty line
// altogether), nor holding a line break or a zero byte anywhere, nor an end keyword.
inline bool isStorableListName(std::string_view name) {
    if (name.empty() || name.size() >= static_cast<size_t>(kPoseNameCapacity)) return false;
    if (name.front() == ' ' || name.front() == '\t') return false;
    if (name.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return false;
    return !isEndKeyword(name);
}

// A part name: at most 31 bytes (its field holds 32 with the terminator) with no white space
// or zero byte anywhere, since the HML reader takes it as the one word after the parent and
// mirror numbers; not an end keyword. An empty name is a part without one: the links line then
// ends after the mirror number and reads back empty.
inline bool isStorablePartName(std::string_view name) {
    if (name.size() >= static_cast<size_t>(kPartNameCapacity)) return false;
    if (name.find_first_of(std::string_view(" \t\n\v\f\r\0", 7)) != std::string_view::npos)
        return false;
    return !isEndKeyword(name);
}

}  // namespace zovrik

#pragma once
// Names written out as a list in a sentence: "a", "a or b", "a, b or c".
#include <string>
#include <string_view>
#include <vector>

namespace WREN {

// The items in order, separated by ", " except the last two, which `conjunction` joins
// ("or", "and", "nor"); empty for no item.
std::string listed(const std::vector<std::string>& items, std::string_view conjunction = "or");

}  // namespace WREN

#pragma once
// Words put into a sentence: names written out as a list ("a", "a or b", "a, b or c"), and
// a reason given after what it is about.
#include <string>
#include <string_view>
#include <vector>

namespace WREN {

// The items in order, separated by ", " except the last two, which `conjunction` joins
// ("or", "and", "nor"); empty for no item.
std::string listed(const std::vector<std::string>& items, std::string_view conjunction = "or");

// A reason given right after `subject` (a file's path, say): where it names the subject
// again, that becomes "it" ("x.txt: cannot write x.txt: Permission denied" reads "x.txt:
// cannot write it: Permission denied"). Only where the subject stands whole: a longer
// path it begins ("x.txt.backup", "folder/x") is left as it is.
std::string reason_about(const std::string& subject, std::string reason);

}  // namespace WREN

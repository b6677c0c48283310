/*
 * Loads a plain-text list of pesticides into a sorted list of objects. Each chemical_file
 * constructor settles on a path and hands it to read_list, which skips the header, lets each new
 * chemical_properties read its own line, and sorts once at the end. The two fixed entries are put
 * in after the sort, so they keep their place in front.
 */
#include "agrotope/cpp/pesticide.h"

#include <fstream>
#include <locale>

#include "agrotope/cpp/suite_paths.h"
#include "platform/os/path_map.h"

chemical_properties::chemical_properties() : chemical_properties(std::string("no name")) {}

chemical_properties::chemical_properties(const std::string& i_name)
    : half_life(0),
      linear_sorption_coef(0),
      Freundlich_N(0),
      activation_energy(0),
      soil_moisture_influence(0),
      name(i_name)
{
}

std::string& chemical_properties::label(std::string& buffer) const
{
  return buffer = name;
}

std::string& chemical_properties::get_key(std::string& buffer) const
{
  return buffer = name;
}

bool chemical_properties::read(std::istream& strm)
{
  // The list's numbers are in the C locale whatever the user's locale is.
  const std::locale previous = strm.imbue(std::locale::classic());
  strm >> half_life >> linear_sorption_coef >> Freundlich_N >> activation_energy >> soil_moisture_influence;
  name.clear();
  // After a failed number the name stays empty, and an empty name is what ends the loop in
  // read_list.
  if (strm) {
    strm >> std::ws;
    std::getline(strm, name);
    if (!name.empty() && name.back() == '\r') name.pop_back();
  }
  strm.imbue(previous);
  return !name.empty();
}

namespace {

std::string suite_pesticide_list()
{
  if (ag_suite_paths) return ag_suite_paths->get_pesticide_txt();
  const std::string suite = AG_suite_paths::find_suite_folder("agrotope");
  return AG_suite_paths(WREN::Directory_name(suite + "/agrotope"), false).get_pesticide_txt();
}

}  // namespace

chemical_file::chemical_file(bool add_none_salt)
{
  read_list(add_none_salt, suite_pesticide_list());
}

chemical_file::chemical_file(bool add_none_salt, const WREN::File_name& pesticide_list)
{
  read_list(add_none_salt, pesticide_list);
}

void chemical_file::read_list(bool add_none_salt, const std::string& path)
{
  // Binary mode may leave a CR at the end of a line, which read drops itself.
  std::ifstream strm(platform::resolve_path(path), std::ios::binary);
  if (strm) {
    std::string header;
    strm >> std::ws;
    std::getline(strm, header);
    for (;;) {
      auto* pesticide = new chemical_properties();
      if (!pesticide->read(strm)) {
        // This entry was not appended, so the list does not own it.
        delete pesticide;
        break;
      }
      append(pesticide);
    }
    // One stable sort gives the order that sorting in each entry as it is read would.
    sort(ASCENDING);
  }
  if (add_none_salt) {
    // "None" goes in first because the next prepend then puts "Salt" ahead of it.
    prepend(new chemical_properties(std::string("None")));
    prepend(new chemical_properties(std::string("Salt")));
  }
}

#pragma once
// The suite's pesticide list "pesticide.txt": a header line, then one pesticide a line,
// five numbers (half-life, linear sorption coefficient, Freundlich N, activation energy,
// soil moisture influence) and the name, which is the rest of the line and may hold
// blanks. The list is read only.
#include <istream>
#include <string>

#include "wren/file_sys/file_name.h"
#include "wren/struct/list.h"

class chemical_properties : public WREN::Association {
 public:
  // The numbers 0 and the name "no name".
  chemical_properties();
  // The numbers 0 and the given name ("None" and "Salt" are made so).
  explicit chemical_properties(const std::string& name);

  // The name.
  std::string& label(std::string& buffer) const override;
  void write(std::ostream&) const override {}
  std::string& get_key(std::string& buffer) const override;
  // Reads one pesticide: the five numbers (white space and line ends skipped before
  // each), then the name: line ends skipped, the rest of that line, one trailing CR
  // dropped. True when a name was read.
  virtual bool read(std::istream& strm);

  float half_life;
  float linear_sorption_coef;
  float Freundlich_N;
  float activation_energy;
  double soil_moisture_influence;
  std::string name;
};

// The pesticides sorted by name; with `add_none_salt` the entries "Salt" and "None" stand
// first, in that order. Reading stops at the end of the file or at the first line that
// gives no five numbers and a name; a missing file gives an empty list.
class chemical_file : public WREN::Association_list {
 public:
  // Reads the suite's list: that of the installed suite layout, or else of the suite the
  // running program belongs to.
  explicit chemical_file(bool add_none_salt);
  // Reads the given list file (console programs and tests).
  chemical_file(bool add_none_salt, const WREN::File_name& pesticide_list);

  WREN::File_name file_name;

 private:
  void read_list(bool add_none_salt, const std::string& path);
};

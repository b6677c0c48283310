#pragma once
// The names of a watershed project's theme grids, with the file types the project's file
// requesters offer for them, and the two small list items of the project: an elevation to
// sort by and one position of the keep list.
#include <cstdint>
#include <string>

#include "wren/file_sys/file_name.h"
#include "wren/struct/container.h"

// A theme grid: an ArcView text grid ("ASC", preferred), binary grid ("FLT") or GRID layer
// ("ADF", picked through a file inside the layer's folder).
class ASC_ADF_FLT_filename : public WREN::File_name {
 public:
  // "x.asc".
  ASC_ADF_FLT_filename();
  // The text, or "noname" when there is none.
  explicit ASC_ADF_FLT_filename(const char* text);
  explicit ASC_ADF_FLT_filename(const std::string& text);
  // The other name's text; the file types are this class's own.
  explicit ASC_ADF_FLT_filename(const WREN::File_name& name);
  ASC_ADF_FLT_filename(const ASC_ADF_FLT_filename& other) = default;
  ASC_ADF_FLT_filename& operator=(const ASC_ADF_FLT_filename& other) = default;
  ~ASC_ADF_FLT_filename() override = default;

  // Appends the file types of the class that the name does not offer yet, in the order
  // they are offered: "ASC", "FLT", "ADF".
  virtual void add_file_type_descriptions();

 protected:
  // Appends the type unless one with that extension is there already.
  void add_missing_file_type(const char* extension, const char* filter_label, const char* wildcard_filter);
};

// The elevation grid: a theme grid or a USGS Digital Elevation Model ("DEM", offered last).
class DEM_ASC_ADF_FLT_filename : public ASC_ADF_FLT_filename {
 public:
  explicit DEM_ASC_ADF_FLT_filename(const char* text);
  explicit DEM_ASC_ADF_FLT_filename(const std::string& text);
  explicit DEM_ASC_ADF_FLT_filename(const WREN::File_name& name);
  DEM_ASC_ADF_FLT_filename(const DEM_ASC_ADF_FLT_filename& other) = default;
  DEM_ASC_ADF_FLT_filename& operator=(const DEM_ASC_ADF_FLT_filename& other) = default;

  void add_file_type_descriptions() override;
};

// An elevation, ordered from the lowest.
class sort_elevation : public WREN::Container_item {
 public:
  float elevation;

  explicit sort_elevation(float i_elevation) : elevation(i_elevation) {}
  // -1 when this elevation is lower than the other's, 1 when higher, 0 when equal (and
  // against an item of another kind).
  int compare(const WREN::Container_item& other) const override;
  // Empties the text.
  std::string& label(std::string& buffer) const override;
};

// A position of the project's keep list, ordered by row, then column.
class keep_item : public WREN::Container_item {
 public:
  int16_t row;
  int16_t col;

  keep_item(int16_t i_row, int16_t i_col) : row(i_row), col(i_col) {}
  // -1 when this position comes first, 1 when it comes after, 0 when both are equal (and
  // against an item of another kind).
  int compare(const WREN::Container_item& other) const override;
  // The text as it is.
  std::string& label(std::string& buffer) const override;
};

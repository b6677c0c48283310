/*
 * Builds grid file names that carry their own list of file types, and orders two kinds of list
 * item. Each constructor hands its text to the base name and then fills the type list, which skips
 * extensions already present, so filling it repeatedly adds nothing twice. The list items compare
 * through one shared three-way helper.
 */
#include "watershed/source/grid_file_names.h"

namespace {

// Runs before the std::string is built, because constructing one from a null pointer is undefined.
const char* text_or_noname(const char* text)
{
  return text ? text : "noname";
}

// Compares instead of subtracting, so fractions count: 1.2 against 1.7 gives -1, where a
// difference cut to int would give 0.
template <typename T>
int three_way(T a, T b)
{
  return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

ASC_ADF_FLT_filename::ASC_ADF_FLT_filename() : WREN::File_name(std::string("x.asc"))
{
  add_file_type_descriptions();
}

ASC_ADF_FLT_filename::ASC_ADF_FLT_filename(const char* text)
    : WREN::File_name(std::string(text_or_noname(text)))
{
  add_file_type_descriptions();
}

ASC_ADF_FLT_filename::ASC_ADF_FLT_filename(const std::string& text) : WREN::File_name(text)
{
  add_file_type_descriptions();
}

ASC_ADF_FLT_filename::ASC_ADF_FLT_filename(const WREN::File_name& name) : WREN::File_name(name.get())
{
  add_file_type_descriptions();
}

void ASC_ADF_FLT_filename::add_missing_file_type(const char* extension, const char* filter_label,
                                                 const char* wildcard_filter)
{
  // Entries that are not V3 descriptions fail the cast and are passed over, so they never block an
  // addition.
  for (auto* n = file_type_descriptions.get_head(); n; n = n->next)
    if (auto* type = dynamic_cast<const WREN::File_type_description_V3*>(n->get()))
      if (type->preferred_extension == extension) return;
  add_file_type(extension, filter_label, wildcard_filter);
}

void ASC_ADF_FLT_filename::add_file_type_descriptions()
{
  add_missing_file_type("ASC", "ArcView text grid", "*.ASC");
  add_missing_file_type("FLT", "ArcView binary grid", "*.FLT");
  add_missing_file_type("ADF", "ArcView grid", "*.ADF");
}

// The base constructor has added the theme grid types already (as its own class); the
// override adds only the elevation model.
DEM_ASC_ADF_FLT_filename::DEM_ASC_ADF_FLT_filename(const char* text) : ASC_ADF_FLT_filename(text)
{
  add_file_type_descriptions();
}

DEM_ASC_ADF_FLT_filename::DEM_ASC_ADF_FLT_filename(const std::string& text) : ASC_ADF_FLT_filename(text)
{
  add_file_type_descriptions();
}

DEM_ASC_ADF_FLT_filename::DEM_ASC_ADF_FLT_filename(const WREN::File_name& name) : ASC_ADF_FLT_filename(name)
{
  add_file_type_descriptions();
}

void DEM_ASC_ADF_FLT_filename::add_file_type_descriptions()
{
  // During construction this call finds its three types present; it matters when the list lacks
  // them, and keeps DEM last.
  ASC_ADF_FLT_filename::add_file_type_descriptions();
  add_missing_file_type("DEM", "Digital Elevation Model", "*.DEM");
}

int sort_elevation::compare(const WREN::Container_item& other) const
{
  const auto* o = dynamic_cast<const sort_elevation*>(&other);
  return o ? three_way(elevation, o->elevation) : 0;
}

std::string& sort_elevation::label(std::string& buffer) const
{
  buffer.clear();
  return buffer;
}

int keep_item::compare(const WREN::Container_item& other) const
{
  const auto* o = dynamic_cast<const keep_item*>(&other);
  if (!o) return 0;
  const int by_row = three_way(row, o->row);
  // The column decides only within one row: (2, 9) precedes (3, 1), and (3, 1) precedes (3, 4).
  return by_row != 0 ? by_row : three_way(col, o->col);
}

std::string& keep_item::label(std::string& buffer) const
{
  // Unlike the elevation item's label, this leaves whatever the caller's buffer already held.
  return buffer;
}

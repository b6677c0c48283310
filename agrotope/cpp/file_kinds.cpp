/*
 * Gives each kind of parameter file name its file type by passing an extension, a label and a
 * wildcard to add_file_type at construction. A macro writes the constructors that register one
 * type; the name accepted for both management forms is written out because it registers two.
 */
#include "agrotope/cpp/file_kinds.h"

// The wildcard is joined from adjacent string literals, so the extension must be a literal: "sil"
// gives "*.sil".
#define AGROTOPE_FILE_KIND_TYPE(kind_class, extension, label)                       \
  kind_class::kind_class(const std::string& name_text) : WREN::File_name(name_text) \
  {                                                                                 \
    add_file_type(extension, label, "*." extension);                                \
  }

AGROTOPE_FILE_KIND_TYPE(SIM_filename, "SIM", "Simulation control")
AGROTOPE_FILE_KIND_TYPE(SIL_filename, "sil", "Soil file")
AGROTOPE_FILE_KIND_TYPE(MGS_filename, "mgs", "Fixed events")
AGROTOPE_FILE_KIND_TYPE(WTB_filename, "wtb", "Water table")
AGROTOPE_FILE_KIND_TYPE(ROT_filename, "rot", "Rotation control")
AGROTOPE_FILE_KIND_TYPE(FMT_filename, "FMT", "Report format")
AGROTOPE_FILE_KIND_TYPE(STATSGO_filename, "DBF", "MAPUNIT.DBF")
AGROTOPE_FILE_KIND_TYPE(MGT_filename, "mgt", "Management")
AGROTOPE_FILE_KIND_TYPE(CRP_filename, "crp", "Crop file")
AGROTOPE_FILE_KIND_TYPE(AGB_filename, "AGB", "Agrotope Batch run")

MGS_MGT_filename::MGS_MGT_filename(const std::string& name_text) : WREN::File_name(name_text)
{
  add_file_type("mgt", "Relative date management", "*.mgt");
  add_file_type("mgs", "Fixed schedule management", "*.mgs");
}

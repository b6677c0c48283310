#pragma once
// The kinds of parameter file names: each is a file name that carries its fixed file
// type (preferred extension, filter label, wildcard) for the file dialogs. The name text
// given to the constructor is kept as it is; the file type does not change it.
#include <string>

#include "wren/file_sys/file_name.h"
// LOC_filename lives with the location record, below the parameter files.
#include "wren/tqlabmod/weather/location.h"

#define AGROTOPE_FILE_KIND(kind_class)                                 \
  class kind_class : public WREN::File_name {                          \
   public:                                                             \
    explicit kind_class(const std::string& name_text = std::string()); \
    kind_class(const kind_class& other) = default;                     \
    kind_class& operator=(const kind_class& other) = default;          \
    kind_class& operator=(const std::string& name_text)                \
    {                                                                  \
      set(name_text);                                                  \
      return *this;                                                    \
    }                                                                  \
  };

AGROTOPE_FILE_KIND(SIM_filename)      // "SIM", "Simulation control"
AGROTOPE_FILE_KIND(SIL_filename)      // "sil", "Soil file"
AGROTOPE_FILE_KIND(MGS_filename)      // "mgs", "Fixed events"
AGROTOPE_FILE_KIND(WTB_filename)      // "wtb", "Water table"
AGROTOPE_FILE_KIND(ROT_filename)      // "rot", "Rotation control"
AGROTOPE_FILE_KIND(FMT_filename)      // "FMT", "Report format"
AGROTOPE_FILE_KIND(STATSGO_filename)  // "DBF", "MAPUNIT.DBF"
AGROTOPE_FILE_KIND(MGT_filename)      // "mgt", "Management"
AGROTOPE_FILE_KIND(CRP_filename)      // "crp", "Crop file"
AGROTOPE_FILE_KIND(AGB_filename)      // "AGB", "Agrotope Batch run"
// Two types: relative-date ("mgt") and fixed-schedule ("mgs") management.
AGROTOPE_FILE_KIND(MGS_MGT_filename)

#undef AGROTOPE_FILE_KIND

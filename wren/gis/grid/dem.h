#pragma once
// USGS Digital Elevation Model files: one header record (record A) and one record per
// profile (record B), a profile being one column of elevation samples from south to north.
// Files with line ends after each record and files that are a stream of 1024-byte records
// without line ends are both read. The samples become a 16-bit grid of elevations in
// metres, row 0 the northernmost samples, column 0 the westernmost profile; no-data is 0.
#include <cstdint>
#include <string>

#include "wren/file_sys/file_name.h"
#include "wren/gis/grid/gis_grid.h"

namespace WREN {

class DEM_filename : public File_name {
 public:
  DEM_filename(const char* text);
  DEM_filename(const std::string& text);
  DEM_filename(const File_name& name);
};

enum process_codes { UNKNOWN_PROCESS, RESAMPLE, GRIDEM, CTOG, DCASS, LINETRACE, ANUDEM, E_IMAGING };
enum originating_agencies { UNKNOWN_AGENCY, MAC, WMC, MCMC, RMMC, FS, CONT, XX };
enum elevation_patterns { UNKNOWN_PATTERN, REGULAR_PATTERN, RANDOM_PATTERN };
enum ground_panimetric_reference_systems {
  GEOGRAPHIC,
  UTM,
  STATE_PLANE,
  ALBERS_CONICAL_EQUAL_AREA,
  LAMBERT_CONFORMAL,
  MERCATOR,
  POLAR_STEREOGRAPHIC,
  POLYCONIC,
  EQUIDISTANT_CONIC,
  TRANSVERSE_MERCATOR,
  STEREOGRAPHIC,
  LAMBERT_AZIMUTHAL_EQUAL_AREA,
  AZIMUTHAL_EQUIDISTANT,
  GNOMIC,
  ORTHOGRAPHIC,
  GENERAL_VERTICAL_NEAR_SIDE_PERSPECTIVE,
  SINUSOIDAL,
  EQUIRECTANGULAR,
  MILLER_CYLINDRICAL,
  VAN_DER_GRINTEN_1,
  OBLIQUE_MERCATOR
};
enum ground_planimetric_units_of_measure {
  RADIAN_GROUND_PLANE,
  FEET_GROUND_PLANE,
  METER_GROUND_PLANE,
  ARCSECOND_GROUND_PLANE
};
enum elevation_units_of_measure { UNITLESS_ELEVATION, FEET_ELEVATION, METER_ELEVATION };
enum accuracy_codes { UNKNOWN_ACCURACY, SPECIFIED_IN_RECORD_C };

// Record A as read: each field by its columns in the record; a field that is blank or
// cannot be read as a number is 0. A corner coordinate that is not a finite number ("INF",
// "NaN", beyond the range of a double) keeps an infinite or not-a-number value, for the
// reader to refuse; any other such field is 0.
struct GIS_DEM_record_A {
  std::string cell_name;  // 40 characters as read
  std::string free_text;  // 40 characters as read
  int32_t process_code = 0;
  std::string sectional_indicator;
  std::string origin_code;  // 4 characters
  int32_t DEM_level = 0;
  int32_t elevation_pattern = 0;
  int32_t ground_system = 0;
  int32_t ground_zone = 0;
  double projection_parameters[15] = {};
  int32_t plane_units = 0;
  int32_t elevation_units = 0;
  int32_t polygon_sizes = 0;
  double ground_coords[4][2] = {};  // x, y of the south-west, north-west, north-east, south-east vertices
  double minimum_elevation = 0;
  double maximum_elevation = 0;
  double local_rotation = 0;
  int32_t accuracy_code = 0;
  double spatial_resolution[3] = {};  // sample spacing in x, y and z
  int32_t profile_dimension[2] = {};  // rows and columns of profiles

  // Reads the fields from the record's text (columns beyond its end read as blanks).
  void read(const std::string& record);
};

class GIS_digital_elevation_model : public GIS_grid_int16 {
 public:
  DEM_filename file_name;
  std::string description;
  std::string additional_info;
  process_codes process_code = UNKNOWN_PROCESS;
  originating_agencies originating_agency = UNKNOWN_AGENCY;
  int16_t DEM_level = 0;
  elevation_patterns elevation_pattern = UNKNOWN_PATTERN;
  ground_panimetric_reference_systems ground_system = GEOGRAPHIC;
  int16_t ground_zone = 0;
  double projection_parameters[15] = {};
  ground_planimetric_units_of_measure plane_units = RADIAN_GROUND_PLANE;
  elevation_units_of_measure elevation_units = UNITLESS_ELEVATION;
  int16_t polygon_sizes = 0;
  double ground_coords[4][2] = {};
  double minimum_elevation = 0;
  double maximum_elevation = 0;
  double local_rotation = 0;
  accuracy_codes accuracy_code = UNKNOWN_ACCURACY;
  double spatial_resolution[3] = {};
  int16_t profile_dimension[2] = {};
  double comp = 0;  // added to the west and south edges before they snap to the spacing
  int32_t southMostSample = 0;
  bool normal_index_mode = true;  // rows counted from the north

  // An empty grid; reads nothing.
  explicit GIS_digital_elevation_model(const DEM_filename& name);

  // Reads the whole file. Each sample is scaled by the z spacing, converted from feet when
  // the file's elevations are in feet, truncated toward zero and held to the 16-bit range;
  // void samples (-32767) stay no-data. The cell size is the x spacing in metres (converted
  // from feet) for files in metres or feet, 30 for geographic files. False, with get_error
  // naming the file and the record, when the file is not a regular file or cannot be read,
  // a corner is not a finite number, its spacing is below 1, its dimensions are not 1 to
  // 32767 rows and columns, or a profile is malformed, short or out of order; the samples
  // read before such a profile stay.
  bool read();
  void set_from_record_A(const GIS_DEM_record_A& record);
  // The dimensions from the four vertices and the spacing; false when a vertex is not a
  // finite number or the dimensions cannot be computed or lie outside 1 to 32767.
  bool identify_rows_columns(int16_t& i_rows, int16_t& i_cols);

  const std::string& get_error() const { return error; }

 private:
  std::string error;
  bool read_file();
  bool fail(const std::string& why);
};

}  // namespace WREN

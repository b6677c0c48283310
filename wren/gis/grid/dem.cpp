#include "wren/gis/grid/dem.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "platform/os/text_encoding.h"
#include "wren/gis/grid/read_failure.h"

namespace WREN {

namespace {

constexpr int32_t void_sample = -32767;
constexpr double metres_per_foot = 0.3048;

std::string trimmed(std::string_view text)
{
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// The columns `first` (counted from 1) to first + width - 1 of the record; columns beyond its
// end are blanks.
std::string columns(const std::string& record, size_t first, size_t width)
{
  std::string text = first - 1 < record.size() ? record.substr(first - 1, width) : std::string();
  text.resize(width, ' ');
  return text;
}

// An integer field: the leading whole number of its text, 0 when there is none.
int32_t integer_field(const std::string& record, size_t first, size_t width)
{
  const std::string text = trimmed(columns(record, first, width));
  const char* begin = text.data();
  if (!text.empty() && *begin == '+') ++begin;
  int64_t value = 0;
  std::from_chars(begin, text.data() + text.size(), value);
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A real number written with "D" (or "E") before its exponent, as written: infinite or
// not-a-number when the text says so, not-a-number when it lies beyond the range of a double;
// 0 when the text holds no number.
double real_text_as_written(std::string text)
{
  for (char& c : text)
    if (c == 'D' || c == 'd') c = 'E';
  text = trimmed(text);
  const char* begin = text.data();
  if (!text.empty() && *begin == '+') ++begin;
  double value = 0;
  const auto result = std::from_chars(begin, text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) return std::numeric_limits<double>::quiet_NaN();
  return result.ec == std::errc() ? value : 0;
}

// A field that only describes the file: 0 unless it holds a finite number.
double real_field(const std::string& record, size_t first, size_t width)
{
  const double value = real_text_as_written(columns(record, first, width));
  return std::isfinite(value) ? value : 0;
}

bool is_blank(int c)
{
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The fields of the profile records: each number after any blanks and line ends, so that
// records with line ends and records blocked in 1024 bytes read alike.
class Profile_fields {
 public:
  explicit Profile_fields(std::streambuf& i_file) : file(i_file) {}

  // At most `width` characters of a whole number, its sign included.
  bool integer(int32_t& value, int width = 6)
  {
    using traits = std::streambuf::traits_type;
    int c = skip_blanks();
    int used = 0;
    bool negative = false;
    if (c == '-' || c == '+') {
      negative = c == '-';
      c = file.snextc();
      ++used;
    }
    int digits = 0;
    int64_t v = 0;
    while (c != traits::eof() && c >= '0' && c <= '9' && used < width) {
      v = v * 10 + (c - '0');
      ++digits;
      ++used;
      c = file.snextc();
    }
    if (digits == 0) return false;
    value = static_cast<int32_t>(negative ? -v : v);
    return true;
  }

  // A real in a field of 24 characters, "D" before its exponent. The field begins where the
  // previous one ended, or after a line end; a sample that follows it directly (a void
  // "-32767") is not taken into it.
  bool real(double& value)
  {
    using traits = std::streambuf::traits_type;
    constexpr int width = 24;
    int used = 0;
    int c = file.sgetc();
    while (c != traits::eof() && is_blank(c)) {
      used = (c == '\n' || c == '\r') ? 0 : used + 1;
      c = file.snextc();
    }
    std::string text;
    while (c != traits::eof() && !is_blank(c) && static_cast<int>(text.size()) < width &&
           (used < width || text.empty())) {
      text.push_back(static_cast<char>(c));
      ++used;
      c = file.snextc();
    }
    if (text.empty()) return false;
    for (char& ch : text)
      if (ch == 'D' || ch == 'd') ch = 'E';
    const char* begin = text[0] == '+' ? text.data() + 1 : text.data();
    const auto result = std::from_chars(begin, text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(value);
  }

 private:
  int skip_blanks()
  {
    using traits = std::streambuf::traits_type;
    int c = file.sgetc();
    while (c != traits::eof() && is_blank(c)) c = file.snextc();
    return c;
  }
  std::streambuf& file;
};

// Truncation toward zero to a 32-bit integer; false when the value lies beyond that range.
bool truncated(double value, int64_t& out)
{
  if (!(std::fabs(value) < 2147483648.0)) return false;
  out = static_cast<int64_t>(value);
  return true;
}

template <typename Enum>
Enum in_range(int32_t value, Enum last, Enum otherwise)
{
  return value >= 0 && value <= static_cast<int32_t>(last) ? static_cast<Enum>(value) : otherwise;
}

std::string number(double value)
{
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace

DEM_filename::DEM_filename(const char* text) : File_name(std::string(text ? text : ""))
{
  add_file_type("DEM", "Digital Elevation Model", "*.DEM");
}

DEM_filename::DEM_filename(const std::string& text) : File_name(text)
{
  add_file_type("DEM", "Digital Elevation Model", "*.DEM");
}

DEM_filename::DEM_filename(const File_name& name) : File_name(name.get())
{
  add_file_type("DEM", "Digital Elevation Model", "*.DEM");
}

void GIS_DEM_record_A::read(const std::string& record)
{
  cell_name = columns(record, 1, 40);
  free_text = columns(record, 41, 40);
  process_code = integer_field(record, 136, 1);
  sectional_indicator = columns(record, 138, 3);
  origin_code = columns(record, 141, 4);
  DEM_level = integer_field(record, 145, 6);
  elevation_pattern = integer_field(record, 151, 6);
  ground_system = integer_field(record, 157, 6);
  ground_zone = integer_field(record, 163, 6);
  for (size_t i = 0; i < 15; ++i) projection_parameters[i] = real_field(record, 169 + 24 * i, 24);
  plane_units = integer_field(record, 529, 6);
  elevation_units = integer_field(record, 535, 6);
  polygon_sizes = integer_field(record, 541, 6);
  // The corners give the grid's extent: a corner that is not a finite number is kept as
  // written, for identify_rows_columns to refuse.
  for (size_t i = 0; i < 4; ++i) {
    ground_coords[i][0] = real_text_as_written(columns(record, 547 + 48 * i, 24));
    ground_coords[i][1] = real_text_as_written(columns(record, 571 + 48 * i, 24));
  }
  minimum_elevation = real_field(record, 739, 24);
  maximum_elevation = real_field(record, 763, 24);
  local_rotation = real_field(record, 787, 24);
  accuracy_code = integer_field(record, 811, 6);
  for (size_t i = 0; i < 3; ++i) spatial_resolution[i] = real_field(record, 817 + 12 * i, 12);
  profile_dimension[0] = integer_field(record, 853, 6);
  profile_dimension[1] = integer_field(record, 859, 6);
}

GIS_digital_elevation_model::GIS_digital_elevation_model(const DEM_filename& name) : file_name(name) {}

bool GIS_digital_elevation_model::fail(const std::string& why)
{
  error = why;
  return false;
}

void GIS_digital_elevation_model::set_from_record_A(const GIS_DEM_record_A& a)
{
  description = a.cell_name;
  additional_info = a.free_text;
  process_code = in_range(a.process_code, E_IMAGING, UNKNOWN_PROCESS);
  static const struct {
    const char* code;
    originating_agencies agency;
  } agencies[] = {{"MAC ", MAC}, {"WMC ", WMC}, {"MCMC", MCMC}, {"RMMC", RMMC}, {"FS  ", FS}, {"CONT", CONT}};
  originating_agency = XX;
  for (const auto& entry : agencies)
    if (a.origin_code == entry.code) originating_agency = entry.agency;
  DEM_level = clamp_to_int16(a.DEM_level);
  elevation_pattern = in_range(a.elevation_pattern, RANDOM_PATTERN, UNKNOWN_PATTERN);
  ground_system = in_range(a.ground_system, OBLIQUE_MERCATOR, GEOGRAPHIC);
  ground_zone = clamp_to_int16(a.ground_zone);
  std::copy(std::begin(a.projection_parameters), std::end(a.projection_parameters), projection_parameters);
  plane_units = in_range(a.plane_units, ARCSECOND_GROUND_PLANE, RADIAN_GROUND_PLANE);
  elevation_units = in_range(a.elevation_units, METER_ELEVATION, UNITLESS_ELEVATION);
  polygon_sizes = clamp_to_int16(a.polygon_sizes);
  for (int i = 0; i < 4; ++i) {
    ground_coords[i][0] = a.ground_coords[i][0];
    ground_coords[i][1] = a.ground_coords[i][1];
  }
  minimum_elevation = a.minimum_elevation;
  maximum_elevation = a.maximum_elevation;
  local_rotation = a.local_rotation;
  accuracy_code = in_range(a.accuracy_code, SPECIFIED_IN_RECORD_C, UNKNOWN_ACCURACY);
  std::copy(std::begin(a.spatial_resolution), std::end(a.spatial_resolution), spatial_resolution);
  profile_dimension[0] = clamp_to_int16(a.profile_dimension[0]);
  profile_dimension[1] = clamp_to_int16(a.profile_dimension[1]);
}

bool GIS_digital_elevation_model::identify_rows_columns(int16_t& i_rows, int16_t& i_cols)
{
  const std::string name = file_name.get();
  const double x_spacing = spatial_resolution[0];
  const double y_spacing = spatial_resolution[1];
  if (!(x_spacing >= 1) || !(y_spacing >= 1))
    return fail(name + " record A: the sample spacing (x " + number(x_spacing) + ", y " + number(y_spacing) +
                ") is missing or below 1");
  for (const auto& corner : ground_coords)
    if (!std::isfinite(corner[0]) || !std::isfinite(corner[1]))
      return fail(name + " record A: a corner coordinate is not a finite number");
  const double east = std::max(ground_coords[2][0], ground_coords[3][0]);
  const double west = std::min(ground_coords[1][0], ground_coords[0][0]);
  const double north = std::max(ground_coords[2][1], ground_coords[1][1]);
  const double south = std::min(ground_coords[0][1], ground_coords[3][1]);
  int64_t x_step = 0, y_step = 0, east_most = 0, west_most = 0, north_most = 0, south_most = 0;
  const bool in_range =
      truncated(x_spacing, x_step) && truncated(y_spacing, y_step) &&
      truncated(east / x_spacing, east_most) && truncated((west + comp) / x_spacing, west_most) &&
      truncated(north / y_spacing, north_most) && truncated((south + comp) / y_spacing, south_most);
  if (!in_range) return fail(name + " record A: the corner coordinates lie beyond the range of the grid");
  east_most *= x_step;
  west_most *= x_step;
  north_most *= y_step;
  south_most *= y_step;
  const int64_t columns_count = (east_most - west_most) / x_step + 1;
  const int64_t rows_count = (north_most - south_most) / y_step + 1;
  if (columns_count < 1 || columns_count > 32767 || rows_count < 1 || rows_count > 32767)
    return fail(name + " record A: the corners give " + std::to_string(rows_count) + " rows and " +
                std::to_string(columns_count) + " columns, not 1 to 32767");
  if (south_most < INT32_MIN || south_most > INT32_MAX)
    return fail(name + " record A: the southern edge lies beyond the range of the grid");
  southMostSample = static_cast<int32_t>(south_most);
  i_rows = static_cast<int16_t>(rows_count);
  i_cols = static_cast<int16_t>(columns_count);
  return true;
}

bool GIS_digital_elevation_model::read()
{
  error.clear();
  try {
    return read_file();
  } catch (const std::exception& failure) {
    return fail("cannot read the elevation model " + file_name.get() + ": " + failure_reason(failure));
  }
}

bool GIS_digital_elevation_model::read_file()
{
  const std::string name = file_name.get();
  std::filebuf file;
  if (std::string problem = open_grid_file(file, "elevation model", name); !problem.empty())
    return fail(problem);

  // A UTF-8 byte-order mark, which some Windows editors write at the start of a text, comes
  // before record A: its columns count from after it.
  const std::streamoff start = platform::skip_byte_order_mark(file);
  // Record A fills the first line, or the first 1024 bytes of a file without line ends.
  std::string head(1024, ' ');
  head.resize(static_cast<size_t>(file.sgetn(head.data(), 1024)));
  const size_t line_end = head.find('\n');
  std::string record = line_end == std::string::npos ? head : head.substr(0, line_end);
  if (!record.empty() && record.back() == '\r') record.pop_back();
  const std::streamoff profiles_start =
      start + static_cast<std::streamoff>(line_end == std::string::npos ? head.size() : line_end + 1);
  file.pubseekpos(profiles_start, std::ios::in);
  GIS_DEM_record_A a;
  a.read(record);
  set_from_record_A(a);

  comp = spatial_resolution[0] == 3.0 ? spatial_resolution[0] - 1.0 : 0.0;
  int16_t grid_rows = 0, grid_cols = 0;
  if (!identify_rows_columns(grid_rows, grid_cols)) return false;
  // Each sample takes 6 characters in the file; a grid far larger than the file could fill
  // comes from damaged corners and is refused before it is allocated.
  const auto file_size = static_cast<long long>(file.pubseekoff(0, std::ios::end, std::ios::in));
  file.pubseekpos(profiles_start, std::ios::in);
  if (static_cast<long long>(grid_rows) * grid_cols > file_size)
    return fail(name + " record A: the corners give " + std::to_string(grid_rows) + " rows and " +
                std::to_string(grid_cols) + " columns, more than a file of " + std::to_string(file_size) +
                " bytes holds");
  float size = 30.0f;
  if (plane_units == METER_GROUND_PLANE) size = static_cast<float>(spatial_resolution[0]);
  if (plane_units == FEET_GROUND_PLANE) size = static_cast<float>(spatial_resolution[0] * metres_per_foot);
  if (!initialize(static_cast<uint16_t>(grid_rows), static_cast<uint16_t>(grid_cols), size, 0, 0, 0))
    return fail("cannot allocate the " + std::to_string(grid_rows) + " × " + std::to_string(grid_cols) +
                " cells of " + name);

  const double z_scale = spatial_resolution[2] > 0 ? spatial_resolution[2] : 1.0;
  const double feet = elevation_units == FEET_ELEVATION ? metres_per_foot : 1.0;
  const int64_t y_step = static_cast<int64_t>(spatial_resolution[1]);
  const int profiles = profile_dimension[1];
  if (profiles < 1) return fail(name + " record A: the file has no profiles");
  Profile_fields fields(file);
  for (int k = 1; k <= profiles; ++k) {
    const std::string where = name + " profile " + std::to_string(k);
    int32_t row_number = 0, column_number = 0, samples = 0, profile_columns = 0;
    if (!fields.integer(row_number) || !fields.integer(column_number) || !fields.integer(samples) ||
        !fields.integer(profile_columns))
      return fail(where + ": record B is missing or damaged");
    if (column_number != k) return fail(where + ": record B is numbered " + std::to_string(column_number));
    double x_first = 0, y_first = 0, datum = 0, lowest = 0, highest = 0;
    if (!fields.real(x_first) || !fields.real(y_first) || !fields.real(datum) || !fields.real(lowest) ||
        !fields.real(highest))
      return fail(where + ": record B is damaged");
    int64_t offset = 0;
    if (samples < 0 || !truncated(y_first - southMostSample, offset))
      return fail(where + ": record B gives " + std::to_string(samples) + " samples from y " +
                  number(y_first));
    const int64_t first = offset / y_step;
    for (int32_t i = 0; i < samples; ++i) {
      int32_t sample = 0;
      if (!fields.integer(sample))
        return fail(where + ": holds " + std::to_string(i) + " of its " + std::to_string(samples) +
                    " samples");
      const int64_t storage_row = first + i;
      if (sample == void_sample || storage_row < 0 || storage_row >= grid_rows || k > grid_cols) continue;
      // The elevation is truncated toward zero; the nudge keeps a product such as 1230 × 0.1
      // from falling just below the whole number it stands for.
      const double elevation = sample * z_scale * feet;
      set_at(
          static_cast<int>(grid_rows - 1 - storage_row), k - 1,
          clamp_to_int16(elevation + std::copysign(1e-9 * std::max(1.0, std::fabs(elevation)), elevation)));
    }
  }
  return true;
}

}  // namespace WREN

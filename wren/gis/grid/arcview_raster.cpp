#include "wren/gis/grid/arcview_raster.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "platform/os/path_map.h"
#include "platform/os/positioned_read.h"
#include "platform/os/regular_file.h"
#include "platform/os/replace_file.h"
#include "platform/os/text_compare.h"
#include "platform/ui/unfinished_saves.h"
#include "wren/gis/grid/raster_text.h"
#include "wren/gis/grid/read_failure.h"
#include "wren/gis/grid/row_bands.h"

using platform::equal_ignoring_case;

namespace WREN {

namespace {

constexpr const char* too_large_text = "is too large for a 32-bit float";

enum class Header_key {
  none,
  ncols,
  nrows,
  xllcorner,
  yllcorner,
  xllcenter,
  yllcenter,
  cellsize,
  nodata,
  byteorder
};

Header_key key_of(const std::string& word)
{
  static const struct {
    const char* text;
    Header_key key;
  } keys[] = {{"ncols", Header_key::ncols},         {"nrows", Header_key::nrows},
              {"xllcorner", Header_key::xllcorner}, {"yllcorner", Header_key::yllcorner},
              {"xllcenter", Header_key::xllcenter}, {"yllcenter", Header_key::yllcenter},
              {"cellsize", Header_key::cellsize},   {"NODATA_value", Header_key::nodata},
              {"byteorder", Header_key::byteorder}};
  for (const auto& k : keys)
    if (equal_ignoring_case(word, k.text)) return k.key;
  return Header_key::none;
}

// Reads the header keys from `tokens`. The first word that is not a key is left in
// `pending` (empty at the end of the text); with `skip_unknown` such a word and the value
// after it are passed over instead, as in a ".hdr" file that carries keys of other
// programs.
bool scan_header(ArcView_raster_header& h, Raster_tokens& tokens, std::string& pending, bool skip_unknown,
                 std::string& why)
{
  bool centre_x = false, centre_y = false, cell_size_given = false;
  std::string word, value;
  pending.clear();
  while (tokens.next(word)) {
    const Header_key key = key_of(word);
    if (key == Header_key::none) {
      if (skip_unknown) {
        tokens.next(value);
        continue;
      }
      pending = word;
      break;
    }
    const uint64_t line = tokens.token_line();
    if (!tokens.next(value)) {
      why = "line " + std::to_string(line) + ": \"" + word + "\" has no value";
      return false;
    }
    if (key == Header_key::byteorder) {
      h.byteorder = equal_ignoring_case(value, "MSBFIRST") ? MSBFIRST : LSBFIRST;
      continue;
    }
    double number = 0;
    bool too_large = false;
    if (!parse_raster_number(value, number, &too_large)) {
      why = "line " + std::to_string(line) + ": the value \"" + value + "\" of \"" + word + "\" " +
            (too_large ? too_large_text : "is not a number");
      return false;
    }
    switch (key) {
      case Header_key::ncols:
      case Header_key::nrows:
        if (!(number >= 1 && number <= 32767) || number != std::floor(number)) {
          why = "line " + std::to_string(line) + ": \"" + word + "\" is " + value +
                ", but a raster has 1 to 32767 rows and columns";
          return false;
        }
        (key == Header_key::ncols ? h.ncols : h.nrows) = static_cast<int16_t>(number);
        break;
      case Header_key::xllcorner:
      case Header_key::xllcenter:
        h.xllcorner_f = static_cast<float>(number);
        centre_x = key == Header_key::xllcenter;
        break;
      case Header_key::yllcorner:
      case Header_key::yllcenter:
        h.yllcorner_f = static_cast<float>(number);
        centre_y = key == Header_key::yllcenter;
        break;
      case Header_key::cellsize: {
        // Slopes divide by the cell size: it must stay a finite number above 0 as a float.
        const float size = static_cast<float>(number);
        if (!(size > 0) || !std::isfinite(size)) {
          why = "line " + std::to_string(line) + ": the cell size " + value + " is not a positive number";
          return false;
        }
        h.header_cell_size = size;
        cell_size_given = true;
        break;
      }
      case Header_key::nodata:
        h.header_NODATA_value = static_cast<float>(number);
        break;
      default:
        break;
    }
  }
  if (h.ncols < 1 || h.nrows < 1) {
    why = std::string("the header gives no ") + (h.ncols < 1 ? "\"ncols\"" : "\"nrows\"");
    return false;
  }
  if (!cell_size_given) {
    why = "the header gives no \"cellsize\"";
    return false;
  }
  if (centre_x) h.xllcorner_f -= h.header_cell_size / 2;
  if (centre_y) h.yllcorner_f -= h.header_cell_size / 2;
  return true;
}

// What the lines of a text raster's values hold. Rows may wrap over lines or share them,
// as the format allows; but in a file written a row a line (most of its lines holding one
// row's values), a line that holds more than a row and is no run of whole rows moves every
// value after it into the wrong row or column.
class Value_lines {
 public:
  explicit Value_lines(uint64_t i_cols) : cols(i_cols) {}

  // One more value, on `line`.
  void add(uint64_t line)
  {
    if (line != current) {
      close();
      current = line;
      start = values;
    }
    ++count;
    ++values;
  }
  // The first line holding more than a row out of step with the rows, in a file written a
  // row a line; 0 when there is none.
  uint64_t shifting_line()
  {
    close();
    return long_line != 0 && 2 * row_lines > lines ? long_line : 0;
  }
  uint64_t shifting_count() const { return long_count; }

 private:
  void close()
  {
    if (count == 0) return;
    ++lines;
    if (count == cols) ++row_lines;
    if (count > cols && (start % cols != 0 || count % cols != 0) && long_line == 0) {
      long_line = current;
      long_count = count;
    }
    count = 0;
  }

  uint64_t cols;
  uint64_t values = 0;      // values so far
  uint64_t current = 0;     // the line of the last value
  uint64_t start = 0;       // the values before the current line
  uint64_t count = 0;       // values on the current line
  uint64_t lines = 0;       // lines closed that hold values
  uint64_t row_lines = 0;   // of those, lines that hold as many values as a row
  uint64_t long_line = 0;   // the first line out of step
  uint64_t long_count = 0;  // its values
};

// Turns the four bytes of a stored float around.
void swap_bytes(void* cell)
{
  auto* b = static_cast<unsigned char*>(cell);
  std::swap(b[0], b[3]);
  std::swap(b[1], b[2]);
}

std::string header_line(const char* key, const std::string& value)
{
  std::string line = key;
  line.resize(14, ' ');
  return line + value + "\n";
}

}  // namespace

bool ArcView_raster_header::read(std::istream& strm, std::string* why)
{
  std::string reason;
  bool ok = false;
  if (!strm.rdbuf()) {
    reason = "there is no text to read";
  } else {
    try {
      Raster_tokens tokens(strm.rdbuf());
      std::string pending;
      ok = scan_header(*this, tokens, pending, false, reason);
    } catch (const std::exception& failure) {
      reason = "cannot be read: " + failure_reason(failure);
      ok = false;
    }
  }
  if (!ok && why) *why = reason;
  return ok;
}

bool ArcView_raster_header::write(std::ostream& strm, bool binary) const
{
  strm << header_line("ncols", std::to_string(ncols)) << header_line("nrows", std::to_string(nrows))
       << header_line("xllcorner", raster_number_text(xllcorner_f))
       << header_line("yllcorner", raster_number_text(yllcorner_f))
       << header_line("cellsize", raster_number_text(header_cell_size))
       << header_line("NODATA_value", raster_number_text(header_NODATA_value));
  if (binary) strm << header_line("byteorder", byteorder == MSBFIRST ? "MSBFIRST" : "LSBFIRST");
  return static_cast<bool>(strm);
}

ArcView_raster_file::ArcView_raster_file(const File_name& name) : filename(name)
{
  const std::string ext = filename.get_ext();
  binary = equal_ignoring_case(ext, ".flt");
  read_header();
}

ArcView_raster_file::ArcView_raster_file(const File_name& name, bool i_binary,
                                         const ArcView_raster_header& header, const GIS_grid_float_32& grid)
    : ArcView_raster_header(header),
      GIS_grid_float_32(grid),
      binary(i_binary),
      filename(name, i_binary ? ".flt" : ".asc")
{
}

bool ArcView_raster_file::fail(const std::string& why) const
{
  error = why;
  return false;
}

std::string ArcView_raster_file::header_path() const
{
  return binary ? File_name(filename, ".hdr").get() : filename.get();
}

bool ArcView_raster_file::read_header()
{
  error.clear();
  std::string name = filename.get();
  try {
    name = header_path();
    std::filebuf in;
    if (std::string problem = open_grid_file(in, "raster header", name); !problem.empty())
      return fail(problem);
    Raster_tokens tokens(&in);
    std::string pending, why;
    if (!scan_header(*this, tokens, pending, binary, why)) return fail(name + " " + why);
    return true;
  } catch (const std::exception& failure) {
    return fail("cannot read the raster header " + name + ": " + failure_reason(failure));
  }
}

bool ArcView_raster_file::read()
{
  try {
    return read_cells();
  } catch (const std::exception& failure) {
    return fail("cannot read the raster " + filename.get() + ": " + failure_reason(failure));
  }
}

bool ArcView_raster_file::read_cells()
{
  if (!read_header()) return false;
  // A file too small for the cells its header promises is refused before they are
  // allocated: a float takes 4 bytes, a value of a text raster at least a digit and a blank.
  const std::string name = filename.get();
  const std::string path = platform::resolve_path(name);
  if (const std::string problem = platform::regular_file_problem(path); !problem.empty())
    return fail("cannot open the raster " + name + ": " + problem);
  // A float raster's cells, like every header, are read only once what a save of them that
  // did not finish left is settled: a file cut short is never taken for the grid.
  if (std::string cut = platform::ui::settle_and_tell(path); !cut.empty())
    return fail("cannot read the raster " + name + ": " + cut);
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return fail("cannot read the raster " + name + ": " + ec.message());
  const uintmax_t cells = static_cast<uintmax_t>(nrows) * static_cast<uintmax_t>(ncols);
  if (binary ? size < cells * 4 : size + 1 < cells * 2)
    return fail(name + " holds " +
                (binary ? std::to_string(size / 4) + " of the " : std::string("fewer than the ")) +
                std::to_string(cells) + " cells its header promises");
  // A float raster has neither header nor padding: bytes beyond the cells mean its header
  // describes another grid, whose rows would be read out of step.
  if (binary && size > cells * 4)
    return fail(name + " holds " + std::to_string(size) + " bytes, more than the " +
                std::to_string(cells * 4) + " of the " + std::to_string(cells) + " cells (" +
                std::to_string(nrows) + " rows of " + std::to_string(ncols) +
                " columns) its header promises");
  // A float raster's reader writes every cell (the no-data value into those it cannot read).
  if (!(binary
            ? initialize_unfilled(nrows, ncols, header_cell_size, header_NODATA_value, -99999.99f, 99999.99f)
            : initialize(nrows, ncols, header_cell_size, header_NODATA_value, -99999.99f, 99999.99f)))
    return fail("Raster allocation failed for file " + filename.get());
  return binary ? read_binary_raster() : read_ASCII_raster();
}

bool ArcView_raster_file::read_ASCII_raster()
{
  const std::string name = filename.get();
  std::filebuf in;
  if (std::string problem = open_grid_file(in, "raster", name); !problem.empty()) return fail(problem);
  Raster_tokens tokens(&in);
  ArcView_raster_header again;
  std::string word, why;
  if (!scan_header(again, tokens, word, false, why)) return fail(name + " " + why);
  const long total = static_cast<long>(get_rows()) * get_cols();
  float* cells = cell_data();
  Value_lines lines(get_cols());
  long done = 0;
  double value = 0;
  bool have = !word.empty();
  for (; have && done < total; have = tokens.next(word)) {
    bool too_large = false;
    if (!parse_raster_number(word, value, &too_large))
      return fail(name + " line " + std::to_string(tokens.token_line()) + ": the value \"" + word +
                  "\" of row " + std::to_string(done / get_cols()) + ", column " +
                  std::to_string(done % get_cols()) + " " + (too_large ? too_large_text : "is not a number"));
    lines.add(tokens.token_line());
    cells[done++] = static_cast<float>(value);
  }
  if (done < total)
    return fail(name + " holds " + std::to_string(done) + " of the " + std::to_string(total) +
                " values its header promises");
  // Whatever follows the cells makes the grid another than its header describes: the rows
  // are read as a stream, so a value too many in a row moves every value after it.
  uint64_t more = 0;
  std::string not_a_value;
  uint64_t not_a_value_line = 0;
  for (; have; have = tokens.next(word)) {
    lines.add(tokens.token_line());
    ++more;
    if (not_a_value.empty() && !parse_raster_number(word, value)) {
      not_a_value = word;
      not_a_value_line = tokens.token_line();
    }
  }
  const std::string header_gives =
      std::to_string(get_rows()) + " rows of " + std::to_string(get_cols()) + " columns";
  if (const uint64_t line = lines.shifting_line())
    return fail(name + " line " + std::to_string(line) + " holds " + std::to_string(lines.shifting_count()) +
                " values, but its header gives " + header_gives +
                " and most of its lines hold one row: the rows from there on would shift");
  if (!not_a_value.empty())
    return fail(name + " line " + std::to_string(not_a_value_line) + ": \"" + not_a_value +
                "\" follows the " + std::to_string(total) + " values (" + header_gives +
                ") its header promises");
  if (more)
    return fail(name + " holds " + std::to_string(total + more) + " values, more than the " +
                std::to_string(total) + " (" + header_gives + ") its header promises");
  return true;
}

bool ArcView_raster_file::read_binary_raster()
{
  const std::string name = filename.get();
  platform::Positioned_reader in;
  if (std::string problem = in.open(platform::resolve_path(name)); !problem.empty())
    return fail("cannot open the raster " + name + ": " + problem);
  const int n_rows = get_rows();
  const size_t n_cols = get_cols();
  const size_t total = static_cast<size_t>(n_rows) * n_cols;
  float* cells = cell_data();
  const bool swap = (byteorder == MSBFIRST) != (std::endian::native == std::endian::big);
  // Bands of rows are read straight into the grid side by side, each turned around in place
  // when the file's byte order is not the machine's.
  const int bands = row_band_count(n_rows, total);
  std::vector<size_t> got(static_cast<size_t>(bands), 0);
  std::vector<int> failure(static_cast<size_t>(bands), 0);
  for_each_row_band(n_rows, bands, [&](int band, int first, int last) {
    const size_t from = static_cast<size_t>(first) * n_cols;
    const size_t count = static_cast<size_t>(last - first) * n_cols;
    const long long n = in.read_at(from * 4, cells + from, count * 4);
    if (n < 0) {
      failure[static_cast<size_t>(band)] = errno;
      return;
    }
    const size_t whole = static_cast<size_t>(n) / 4;
    got[static_cast<size_t>(band)] = whole;
    if (swap)
      for (size_t i = from; i < from + whole; ++i) swap_bytes(cells + i);
  });
  for (const int code : failure)
    if (code) {
      // Bytes that came in before the failure are no cells of the grid.
      clear();
      return fail("cannot read the raster " + name + ": " + std::strerror(code));
    }
  // A file cut short while it was read: the cells from the first missing one on keep the
  // no-data value.
  for (int band = 0; band < bands; ++band) {
    const size_t from = static_cast<size_t>(row_band_start(n_rows, band, bands)) * n_cols;
    const size_t end = static_cast<size_t>(row_band_start(n_rows, band + 1, bands)) * n_cols;
    if (from + got[static_cast<size_t>(band)] < end) {
      const size_t read = from + got[static_cast<size_t>(band)];
      std::fill(cells + read, cells + total, get_no_data_value());
      return fail(name + " holds " + std::to_string(read) + " of the " + std::to_string(total) +
                  " cells its header promises");
    }
  }
  return true;
}

namespace {

// The header file's text for `grid`: the header fields with the grid's own dimensions.
std::string header_text_for(const ArcView_raster_header& header, const GIS_grid_float_32& grid, bool binary)
{
  ArcView_raster_header h = header;
  h.ncols = static_cast<int16_t>(grid.get_cols());
  h.nrows = static_cast<int16_t>(grid.get_rows());
  std::ostringstream text;
  (void)h.write(text, binary);  // a string stream cannot fail
  return text.str();
}

std::string text_raster(const ArcView_raster_header& header, const GIS_grid_float_32& grid)
{
  std::string text = header_text_for(header, grid, false);
  const float* cells = grid.cell_data();
  for (size_t r = 0; r < grid.get_rows(); ++r) {
    for (size_t c = 0; c < grid.get_cols(); ++c) {
      text += raster_number_text(cells ? cells[r * grid.get_cols() + c] : grid.get_no_data_value());
      text += ' ';
    }
    text += '\n';
  }
  return text;
}

// The cells as stored floats in the header's byte order, written in blocks of whole rows:
// straight from the grid when the order is the machine's, otherwise turned around in a
// block-sized buffer. A grid without cells is written as no-data values.
bool write_float_cells(platform::Replacement_file& out, const ArcView_raster_header& header,
                       const GIS_grid_float_32& grid)
{
  const size_t count = static_cast<size_t>(grid.get_rows()) * grid.get_cols();
  const float* cells = grid.cell_data();
  const bool swap = (header.byteorder == MSBFIRST) != (std::endian::native == std::endian::big);
  if (cells && !swap) return out.write(cells, count * 4);
  constexpr size_t block = 1 << 18;  // cells per write: 1 MiB
  std::vector<uint32_t> buffer(std::min(count, block));
  uint32_t no_data_bits = 0;
  const float no_data = grid.get_no_data_value();
  std::memcpy(&no_data_bits, &no_data, 4);
  for (size_t done = 0; done < count;) {
    const size_t n = std::min(block, count - done);
    if (cells)
      std::memcpy(buffer.data(), cells + done, n * 4);
    else
      std::fill_n(buffer.data(), n, no_data_bits);
    if (swap)
      for (size_t i = 0; i < n; ++i) buffer[i] = __builtin_bswap32(buffer[i]);
    if (!out.write(buffer.data(), n * 4)) return false;
    done += n;
  }
  return true;
}

bool write_raster(const File_name& filename, bool binary, const ArcView_raster_header& header,
                  const GIS_grid_float_32& grid, std::string& error)
{
  const std::string name = filename.get();
  std::string why, notice;
  if (!binary) {
    if (!platform::replace_file_contents(platform::resolve_path(name), text_raster(header, grid), &why,
                                         platform::Link_at_path::follow,
                                         platform::Replaced_file::users_document, &notice)) {
      error = name + ": " + why;
      return false;
    }
    platform::ui::tell_save_notice(notice);
    return true;
  }
  platform::Replacement_file out;
  if (!out.begin(platform::resolve_path(name)) || !write_float_cells(out, header, grid) || !out.commit()) {
    error = name + ": " + out.error();
    return false;
  }
  platform::ui::tell_save_notice(out.notice());
  const std::string header_name = File_name(filename, ".hdr").get();
  if (!platform::replace_file_contents(
          platform::resolve_path(header_name), header_text_for(header, grid, true), &why,
          platform::Link_at_path::follow, platform::Replaced_file::users_document, &notice)) {
    error = header_name + ": " + why;
    return false;
  }
  platform::ui::tell_save_notice(notice);
  return true;
}

}  // namespace

bool ArcView_raster_file::write() const
{
  error.clear();
  try {
    return write_raster(filename, binary, *this, *this, error);
  } catch (const std::exception& failure) {
    return fail("cannot write the raster " + filename.get() + ": " + failure_reason(failure));
  }
}

bool ArcView_raster_file::write_grid(const File_name& name, bool i_binary,
                                     const ArcView_raster_header& header, const GIS_grid_float_32& grid,
                                     std::string* why)
{
  const File_name filename(name, i_binary ? ".flt" : ".asc");
  std::string error;
  bool ok = false;
  try {
    ok = write_raster(filename, i_binary, header, grid, error);
  } catch (const std::exception& failure) {
    error = "cannot write the raster " + filename.get() + ": " + failure_reason(failure);
  }
  if (!ok && why) *why = error;
  return ok;
}

}  // namespace WREN

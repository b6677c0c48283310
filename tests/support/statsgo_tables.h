/*
 * Turns lists of plain structs into dBase files, one record for each element in list order. Each
 * writer builds a Table from its own column list, starts a record per element, sets its fields by
 * name and returns what closing the table reports. A component and its layers belong together
 * through muid and seqnum, which both writers also join into MUIDSEQNUM with key(), so a test
 * gives the same pair in both lists.
 */
#pragma once
// Writes small STATSGO survey tables for tests: a component table ("comp.dbf") and a layer
// table ("layer.dbf") laid out as the survey distributes them, with upper-case field names
// and a field the program does not read ("EXTRA", "LAYERID") between the fields it reads.
#include <string>
#include <vector>

#include "wren/format/dbase.h"

namespace statsgo_fixture {

struct Component {
  std::string muid;
  int seqnum;
  std::string name;
  int slope_low;
  int slope_high;
  std::string hydrologic_group;
  std::string drainage;
};

// The depths go into columns two characters wide, so 99 inches is the deepest that fits.
struct Layer {
  std::string muid;
  int seqnum;
  int layer_number;
  int top_inches;
  int bottom_inches;
  std::string texture;
  int clay_low;
  int clay_high;
  float pH_low;
  float pH_high;
  float CEC_low;
  float CEC_high;
};

inline std::string key(const std::string& muid, int seqnum)
{
  // The blank keeps the number two characters wide: "IA00001" with 3 gives "IA00001 3" and with 12
  // gives "IA0000112", both filling the nine characters of MUIDSEQNUM. The muid itself is not
  // padded, so a shorter one gives a shorter key.
  return muid + (seqnum < 10 ? " " : "") + std::to_string(seqnum);
}

class Table : public WREN::dBase_file {
 public:
  struct Field {
    // Only the pointer is kept, so the name must outlive the table; the writers below pass string
    // literals.
    const char* name;
    char type;
    int length;
    int decimals;
  };
  Table(const std::string& path, std::vector<Field> fields)
      : WREN::dBase_file(WREN::File_name(path), true), layout(std::move(fields))
  {
  }
  // Reads layout, which is set only after the base constructor has finished, so this can run only
  // on a complete Table.
  void define_fields() override
  {
    // The order of layout is the order in which the columns are declared. Length and decimals are
    // narrowed to one byte, so neither may exceed 255.
    for (const Field& f : layout)
      expect_field(new WREN::dBase_field_item(f.name, f.type, static_cast<std::uint8_t>(f.length),
                                              static_cast<std::uint8_t>(f.decimals)));
  }

 private:
  std::vector<Field> layout;
};

inline bool write_components(const std::string& path, const std::vector<Component>& components)
{
  // MUSYM and S5ID are declared to keep the layout but get no value below.
  Table table(path, {{"STSSAID", 'C', 5, 0},
                     {"MUID", 'C', 7, 0},
                     {"SEQNUM", 'N', 2, 0},
                     {"MUIDSEQNUM", 'C', 9, 0},
                     {"MUSYM", 'C', 4, 0},
                     {"EXTRA", 'C', 6, 0},
                     {"COMPNAME", 'C', 30, 0},
                     {"S5ID", 'C', 6, 0},
                     {"COMPPCT", 'N', 3, 0},
                     {"SLOPEL", 'N', 2, 0},
                     {"SLOPEH", 'N', 2, 0},
                     {"HYDGRP", 'C', 3, 0},
                     {"DRAINAGE", 'C', 2, 0}});
  for (const Component& c : components) {
    // A record that cannot be started ends the writing at once, without the close() below. An
    // empty list skips the loop and gives a table without records.
    if (!table.new_record(1)) return false;
    // The first two characters of the muid and three zeros fill the five characters: "IA00001"
    // gives "IA000".
    table.set_string("STSSAID", c.muid.substr(0, 2) + "000");
    table.set_string("MUID", c.muid);
    table.set_float_32("SEQNUM", static_cast<float>(c.seqnum));
    table.set_string("MUIDSEQNUM", key(c.muid, c.seqnum));
    table.set_string("EXTRA", "zzzzzz");
    table.set_string("COMPNAME", c.name);
    table.set_float_32("COMPPCT", 50);
    table.set_float_32("SLOPEL", static_cast<float>(c.slope_low));
    table.set_float_32("SLOPEH", static_cast<float>(c.slope_high));
    table.set_string("HYDGRP", c.hydrologic_group);
    table.set_string("DRAINAGE", c.drainage);
  }
  return table.close();
}

// `layer_number_width` 2 makes room for layer numbers the survey never gives.
inline bool write_layers(const std::string& path, const std::vector<Layer>& layers,
                         int layer_number_width = 1)
{
  // A width of 1 holds layer numbers up to 9, a width of 2 up to 99. The pH and CEC widths count
  // the decimal point, so 4 with one decimal holds "14.0".
  Table table(path, {{"STSSAID", 'C', 5, 0},
                     {"MUID", 'C', 7, 0},
                     {"SEQNUM", 'N', 2, 0},
                     {"MUIDSEQNUM", 'C', 9, 0},
                     {"S5ID", 'C', 6, 0},
                     {"LAYERNUM", 'N', layer_number_width, 0},
                     {"LAYERID", 'N', 2, 0},
                     {"LAYDEPL", 'N', 2, 0},
                     {"LAYDEPH", 'N', 2, 0},
                     {"TEXTURE1", 'C', 8, 0},
                     {"CLAYL", 'N', 2, 0},
                     {"CLAYH", 'N', 2, 0},
                     {"PHL", 'N', 4, 1},
                     {"PHH", 'N', 4, 1},
                     {"CECL", 'N', 5, 1},
                     {"CECH", 'N', 5, 1}});
  for (const Layer& l : layers) {
    if (!table.new_record(1)) return false;
    table.set_string("MUID", l.muid);
    table.set_float_32("SEQNUM", static_cast<float>(l.seqnum));
    table.set_string("MUIDSEQNUM", key(l.muid, l.seqnum));
    table.set_float_32("LAYERNUM", static_cast<float>(l.layer_number));
    table.set_float_32("LAYERID", 77);
    table.set_float_32("LAYDEPL", static_cast<float>(l.top_inches));
    table.set_float_32("LAYDEPH", static_cast<float>(l.bottom_inches));
    table.set_string("TEXTURE1", l.texture);
    table.set_float_32("CLAYL", static_cast<float>(l.clay_low));
    table.set_float_32("CLAYH", static_cast<float>(l.clay_high));
    table.set_float_32("PHL", l.pH_low);
    table.set_float_32("PHH", l.pH_high);
    table.set_float_32("CECL", l.CEC_low);
    table.set_float_32("CECH", l.CEC_high);
  }
  return table.close();
}

}  // namespace statsgo_fixture

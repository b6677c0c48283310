/*
 * Copies records of the two survey tables into plain structures. Each table class passes its index
 * key to the base class and declares its fields in define_fields; read_dBase then takes the values
 * of the current record from those fields through small helpers that turn a null field into empty
 * text or 0. The table must therefore stand on the wanted record before read_dBase is called.
 */
#include "wren/tqlabmod/soil/statsgo.h"

namespace STATSGO {

const char* const drainage_class_label_table[9] = {"", "VP", "P", "SP", "MW", "W", "SE", "E", nullptr};

namespace {

// Declares a field and keeps the table's item for it.
// define_fields runs before the file's own fields are known, so the item declared is the
// one the table reads the field into.
template <typename Field>
void declare(WREN::dBase_file& table, Field*& member)
{
  // The member takes the item that expect_field returns, which need not be the new one; if it is
  // of another type the cast gives null, and the field then reads as empty or 0.
  member = dynamic_cast<Field*>(table.expect_field(new Field()));
}

std::string text_of(const WREN::dBase_character* field)
{
  std::string text;
  if (field) field->get(text, true);
  return text;
}

// A number field's value truncated toward zero into 16 bits: what lies below 0 (or is not
// a number) gives 0, what lies above gives 65535.
uint16_t whole_number(const WREN::dBase_number* field)
{
  const float value = field ? field->get() : 0.0f;
  // The negated test also catches NaN, which value <= 0 would let through to the cast.
  if (!(value > 0.0f)) return 0;
  // Converting a float beyond the range of uint16_t is undefined, so the limit is applied before
  // the cast.
  if (value >= 65535.0f) return 65535;
  return static_cast<uint16_t>(value);
}

float number_of(const WREN::dBase_number* field)
{
  return field ? field->get() : 0.0f;
}

}  // namespace

std::string component_key(const std::string& map_unit_id, uint16_t sequence_number)
{
  // NE045 and 12 give "NE04512"; the blank keeps one-digit numbers as wide as two-digit ones,
  // while numbers from 100 on take more characters.
  return map_unit_id + (sequence_number < 10 ? " " : "") + std::to_string(sequence_number);
}

Map_unit_component_file::Map_unit_component_file(const WREN::File_name& filename)
    : WREN::Dynamic_indexed_dBase_file(filename, "muidseqnum")
{
}

// A further field needs a member, a declare here and a copy in read_dBase; an undeclared one stays
// null.
void Map_unit_component_file::define_fields()
{
  declare(*this, field_STSSAID);
  declare(*this, field_MUID);
  declare(*this, field_SEQNUM);
  declare(*this, field_MUIDSEQNUM);
  declare(*this, field_MUSYM);
  declare(*this, field_COMPNAME);
  declare(*this, field_S5ID);
  declare(*this, field_COMPPCT);
  declare(*this, field_SLOPEL);
  declare(*this, field_SLOPEH);
  declare(*this, field_HYDGRP);
  declare(*this, field_DRAINAGE);
}

Map_unit_layer_file::Map_unit_layer_file(const WREN::File_name& filename)
    : WREN::Dynamic_indexed_dBase_file(filename, "MUIDSEQNUM")
{
}

void Map_unit_layer_file::define_fields()
{
  declare(*this, field_STSSAID);
  declare(*this, field_MUID);
  declare(*this, field_SEQNUM);
  declare(*this, field_MUIDSEQNUM);
  declare(*this, field_S5ID);
  declare(*this, field_LAYERNUM);
  declare(*this, field_LAYDEPL);
  declare(*this, field_LAYDEPH);
  declare(*this, field_TEXTURE1);
  declare(*this, field_CLAYL);
  declare(*this, field_CLAYH);
  declare(*this, field_PHL);
  declare(*this, field_PHH);
  declare(*this, field_CECL);
  declare(*this, field_CECH);
}

void Map_unit_component_record::read_dBase(Map_unit_component_file& file)
{
  STSSAID = text_of(file.field_STSSAID);
  MUID = text_of(file.field_MUID);
  SEQNUM = whole_number(file.field_SEQNUM);
  MUIDSEQNUM = text_of(file.field_MUIDSEQNUM);
  MUSYM = text_of(file.field_MUSYM);
  COMPNAME = text_of(file.field_COMPNAME);
  S5ID = text_of(file.field_S5ID);
  COMPPCT = whole_number(file.field_COMPPCT);
  SLOPEL = whole_number(file.field_SLOPEL);
  SLOPEH = whole_number(file.field_SLOPEH);
  // The enumeration field yields an index into its label table, so labels and enumerators must
  // keep the same order: "B/D" is entry 5, B_D. A null field gives group A.
  HYDGRP = static_cast<Hydrologic_groups>(file.field_HYDGRP ? file.field_HYDGRP->get() : 0);
  DRAINAGE = static_cast<drainage_class>(file.field_DRAINAGE ? file.field_DRAINAGE->get() : 0);
  record_number = file.get_record_number();
}

void Map_unit_layer_record::read_dBase(Map_unit_layer_file& file)
{
  STSSAID = text_of(file.field_STSSAID);
  MUID = text_of(file.field_MUID);
  SEQNUM = whole_number(file.field_SEQNUM);
  MUIDSEQNUM = text_of(file.field_MUIDSEQNUM);
  S5ID = text_of(file.field_S5ID);
  LAYERNUM = whole_number(file.field_LAYERNUM);
  LAYDEPL = whole_number(file.field_LAYDEPL);
  LAYDEPH = whole_number(file.field_LAYDEPH);
  TEXTURE1 = text_of(file.field_TEXTURE1);
  CLAYL = whole_number(file.field_CLAYL);
  CLAYH = whole_number(file.field_CLAYH);
  // These fields have one decimal, which whole_number would cut off: 6.5 stays 6.5 here instead of
  // becoming 6.
  PHL = number_of(file.field_PHL);
  PHH = number_of(file.field_PHH);
  CECL = number_of(file.field_CECL);
  CECH = number_of(file.field_CECH);
}

}  // namespace STATSGO

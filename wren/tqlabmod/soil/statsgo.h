#pragma once
// Two tables of the STATSGO soil survey, read from its dBase III files: the component
// table "comp.dbf" (one record per component of a map unit) and the layer table
// "layer.dbf" (one record per layer of a component). Both are indexed on MUIDSEQNUM, the
// map unit identifier followed by the component's sequence number, and only read: the
// program never writes them. A record class copies the table's current record into a
// plain structure.
#include <cstdint>
#include <string>

#include "wren/format/dbase.h"
#include "wren/tqlabmod/soil/hydrologic_group.h"
#include "wren/tqlabmod/soil/usda_texture.h"

namespace STATSGO {

// The fields the program reads, each a typed field item named after its field.
#define STATSGO_TEXT_FIELD(field_name, field_length)                           \
  class field_name##_field : public WREN::dBase_character {                    \
   public:                                                                     \
    field_name##_field() : WREN::dBase_character(#field_name, field_length) {} \
  };
#define STATSGO_NUMBER_FIELD(field_name, field_length, field_decimals)                      \
  class field_name##_field : public WREN::dBase_number {                                    \
   public:                                                                                  \
    field_name##_field() : WREN::dBase_number(#field_name, field_length, field_decimals) {} \
  };
STATSGO_TEXT_FIELD(STSSAID, 5)
STATSGO_TEXT_FIELD(MUID, 7)
STATSGO_NUMBER_FIELD(SEQNUM, 2, 0)
STATSGO_TEXT_FIELD(MUIDSEQNUM, 9)
STATSGO_TEXT_FIELD(MUSYM, 4)
STATSGO_TEXT_FIELD(COMPNAME, 30)
STATSGO_TEXT_FIELD(S5ID, 6)
STATSGO_NUMBER_FIELD(COMPPCT, 3, 0)
STATSGO_NUMBER_FIELD(SLOPEL, 2, 0)
STATSGO_NUMBER_FIELD(SLOPEH, 2, 0)
STATSGO_NUMBER_FIELD(LAYERNUM, 1, 0)
STATSGO_NUMBER_FIELD(LAYDEPL, 2, 0)
STATSGO_NUMBER_FIELD(LAYDEPH, 2, 0)
STATSGO_TEXT_FIELD(TEXTURE1, 8)
STATSGO_NUMBER_FIELD(CLAYL, 2, 0)
STATSGO_NUMBER_FIELD(CLAYH, 2, 0)
STATSGO_NUMBER_FIELD(PHL, 4, 1)
STATSGO_NUMBER_FIELD(PHH, 4, 1)
STATSGO_NUMBER_FIELD(CECL, 5, 1)
STATSGO_NUMBER_FIELD(CECH, 5, 1)
#undef STATSGO_TEXT_FIELD
#undef STATSGO_NUMBER_FIELD

// The hydrologic group as its label ("A" ... "C/D"); an unknown text reads as A.
class HYDGRP_field : public WREN::dBase_enumeration {
 public:
  HYDGRP_field() : WREN::dBase_enumeration("HYDGRP", 3, hydrologic_group_label_table) {}
};

enum class component_kind : int32_t {
  miscellaneous_area = 0,
  series = 1,
  family = 2,
  variant = 3,
  taxadjunct = 4,
  taxon_above_family = 5
};
enum class frequency_code : int32_t { never = 0, rare = 1, occasional = 2, frequent = 3 };
enum class water_table_kind : int32_t {
  unknown_water_table_kind = 0,
  apparent = 1,
  artesian = 2,
  perched = 3
};
enum class rock_hardness : int32_t { unknown_rock_hardness = 0, soft = 1, hard = 2 };
enum class pan_hardness : int32_t { unknown_pan_hardness = 0, thin = 1, thick = 2 };
enum class drainage_class : int32_t {
  unknown_drainage_class = 0,
  very_poor = 1,
  poor = 2,
  somewhat_poor = 3,
  moderate = 4,
  well = 5,
  somewhat_excessive = 6,
  excessive = 7
};
enum class hydric_soil_rating : int32_t { unrated = 0, no = 1, yes = 2 };
enum class prime_farmland_class : int32_t {
  not_farmland = 0,
  all_areas = 1,
  where_drained = 2,
  where_no_flood = 3,
  where_irrigated = 4,
  where_drained_and_no_flood = 5,
  where_irrigated_and_drained = 6,
  where_irrigated_and_no_flood = 7,
  when_subsoiled = 8,
  where_irrigated_and_not_erodable = 9
};

// The survey's drainage class codes, indexed by drainage_class: "" (unknown), "VP", "P",
// "SP", "MW", "W", "SE", "E", then a null pointer.
extern const char* const drainage_class_label_table[9];

// The drainage class as its code; a blank or unknown code reads as unknown_drainage_class.
class DRAINAGE_field : public WREN::dBase_enumeration {
 public:
  DRAINAGE_field() : WREN::dBase_enumeration("DRAINAGE", 2, drainage_class_label_table) {}
};

// The key of a component in both tables: the map unit identifier, then the sequence number
// in two characters (a blank before a number below 10): NE045 and 3 give "NE045 3".
std::string component_key(const std::string& map_unit_id, uint16_t sequence_number);

// The component table. Nothing is read before the first find_record or move; a table that
// is missing or cannot be read has no records.
class Map_unit_component_file : public WREN::Dynamic_indexed_dBase_file {
 public:
  explicit Map_unit_component_file(const WREN::File_name& filename);
  // STSSAID, MUID, SEQNUM, MUIDSEQNUM, MUSYM, COMPNAME, S5ID, COMPPCT, SLOPEL, SLOPEH,
  // HYDGRP and DRAINAGE. A field the table lacks reads as empty text or 0.
  void define_fields() override;

  STSSAID_field* field_STSSAID = nullptr;
  MUID_field* field_MUID = nullptr;
  SEQNUM_field* field_SEQNUM = nullptr;
  MUIDSEQNUM_field* field_MUIDSEQNUM = nullptr;
  MUSYM_field* field_MUSYM = nullptr;
  COMPNAME_field* field_COMPNAME = nullptr;
  S5ID_field* field_S5ID = nullptr;
  COMPPCT_field* field_COMPPCT = nullptr;
  SLOPEL_field* field_SLOPEL = nullptr;
  SLOPEH_field* field_SLOPEH = nullptr;
  HYDGRP_field* field_HYDGRP = nullptr;
  DRAINAGE_field* field_DRAINAGE = nullptr;
};

// The layer table.
class Map_unit_layer_file : public WREN::Dynamic_indexed_dBase_file {
 public:
  explicit Map_unit_layer_file(const WREN::File_name& filename);
  // STSSAID, MUID, SEQNUM, MUIDSEQNUM, S5ID, LAYERNUM, LAYDEPL, LAYDEPH, TEXTURE1, CLAYL,
  // CLAYH, PHL, PHH, CECL, CECH.
  void define_fields() override;

  STSSAID_field* field_STSSAID = nullptr;
  MUID_field* field_MUID = nullptr;
  SEQNUM_field* field_SEQNUM = nullptr;
  MUIDSEQNUM_field* field_MUIDSEQNUM = nullptr;
  S5ID_field* field_S5ID = nullptr;
  LAYERNUM_field* field_LAYERNUM = nullptr;
  LAYDEPL_field* field_LAYDEPL = nullptr;
  LAYDEPH_field* field_LAYDEPH = nullptr;
  TEXTURE1_field* field_TEXTURE1 = nullptr;
  CLAYL_field* field_CLAYL = nullptr;
  CLAYH_field* field_CLAYH = nullptr;
  PHL_field* field_PHL = nullptr;
  PHH_field* field_PHH = nullptr;
  CECL_field* field_CECL = nullptr;
  CECH_field* field_CECH = nullptr;
};

struct Map_unit_layer {
  std::string STSSAID;
  std::string MUID;
  uint16_t SEQNUM = 0;
  std::string MUIDSEQNUM;
  std::string S5ID;
  uint16_t LAYERNUM = 0;
  uint16_t LAYERID = 0;
  uint16_t LAYDEPL = 0;  // inches
  uint16_t LAYDEPH = 0;  // inches
  std::string TEXTURE1;
  std::string TEXTURE2;
  std::string TEXTURE3;
  uint16_t CLAYL = 0;  // percent
  uint16_t CLAYH = 0;
  float PHL = 0;
  float PHH = 0;
  float CECL = 0;
  float CECH = 0;
};

class Map_unit_layer_record : public Map_unit_layer {
 public:
  virtual ~Map_unit_layer_record() = default;
  // Copies the table's current record: texts without trailing blanks, whole numbers
  // truncated toward zero (and kept within 0 to 65535), pH and CEC as they are. LAYERID,
  // TEXTURE2 and TEXTURE3 are not in the table and stay as they were.
  virtual void read_dBase(Map_unit_layer_file& file);
  // The tables are never written: does nothing.
  virtual void write_dBase() {}
};

struct Map_unit_component {
  std::string STSSAID;
  std::string MUID;
  uint16_t SEQNUM = 0;
  std::string MUSYM;
  std::string MUIDSEQNUM;
  std::string COMPNAME;
  std::string S5ID;
  uint16_t COMPPCT = 0;
  uint16_t SLOPEL = 0;  // percent
  uint16_t SLOPEH = 0;
  USDA_texture_code SURFTEX = USDA_texture_code::unknown_USDA_texture;
  USDA_texture_code SURFTEX_qualifier = USDA_texture_code::unknown_USDA_texture;
  std::string OTHERPH;
  component_kind COMPKIND = component_kind::miscellaneous_area;
  uint16_t COMPACRE = 0;
  std::string CLASCODE;
  frequency_code ANFLOOD = frequency_code::never;
  std::string ANFLODUR;
  uint8_t ANFLOBEG = 0;
  uint8_t ANFLOEND = 0;
  frequency_code GSFLOOD = frequency_code::never;
  std::string GSFLODUR;
  uint8_t GSFLOBEG = 0;
  uint8_t GSFLOEND = 0;
  float WTDEPL = 0;
  float WTDEPH = 0;
  water_table_kind WTKIND = water_table_kind::unknown_water_table_kind;
  uint8_t WTBEG = 0;
  uint8_t WTEND = 0;
  float PNDDEPL = 0;
  float PNDDEPH = 0;
  std::string PNDDUR;
  uint8_t PNDBEG = 0;
  uint8_t PNDEND = 0;
  uint16_t ROCKDEPL = 0;
  uint16_t ROCKDEPH = 0;
  rock_hardness ROCKHARD = rock_hardness::unknown_rock_hardness;
  uint16_t PANDEPL = 0;
  uint16_t PANDEPH = 0;
  pan_hardness PANHARD = pan_hardness::unknown_pan_hardness;
  uint16_t SUBINITL = 0;
  uint16_t SUBINITH = 0;
  uint16_t SUBTOTL = 0;
  uint16_t SUBTOTH = 0;
  Hydrologic_groups HYDGRP = Hydrologic_groups::A;
  std::string FROSTACT;
  drainage_class DRAINAGE = drainage_class::unknown_drainage_class;
  hydric_soil_rating HYDRIC = hydric_soil_rating::unrated;
  std::string CORCON;
  std::string CORSTEEL;
  char CLNIRR = 0;
  char CLIRR = 0;
  char SCLNIRR = 0;
  char SCLIRR = 0;
  prime_farmland_class PRIMFML = prime_farmland_class::not_farmland;

  const std::string& get_state_soil_survey_area_ID() const { return STSSAID; }
  void set_state_soil_survey_area_ID(const std::string& ID) { STSSAID = ID; }
};

class Map_unit_component_record : public Map_unit_component {
 public:
  virtual ~Map_unit_component_record() = default;
  // Copies the table's current record into the members the table declares (STSSAID to
  // SLOPEH, HYDGRP, DRAINAGE) and notes the record number; the other members stay as they
  // were.
  virtual void read_dBase(Map_unit_component_file& file);
  // The tables are never written: does nothing.
  virtual void write_dBase() {}

  int32_t record_number = 0;  // the table record it was read from
};

}  // namespace STATSGO

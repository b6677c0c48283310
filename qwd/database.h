#pragma once
// The Quorlan database file: the record file of qwd/record_file.h with the variable
// definitions found in it, comment, description, application and end-of-definitions
// records, a walk over the records in file order, and values and vectors of the current
// data record read and written with units conversion and quality attributes.
//
// Record objects belong to the file's index. Records are unloaded when the file is
// finished (and, in the indexed form, when a series gets a further record), so a record
// pointer handed out by the walk or a lookup is only good until then.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "qwd/data_record.h"
#include "qwd/database_query.h"
#include "qwd/record_file.h"
#include "wren/file_sys/file_name.h"
#include "wren/struct/dynamic_array.h"

// The name of a database file: any extension becomes "QWD"; one file type "QWD" with the
// description given ("Database" for the runoff model, the storm source and the converters,
// "Quorlan Database" in the graph viewer) and the filter "*.QWD".
class QWD_filename : public WREN::File_name {
 public:
  explicit QWD_filename(const std::string& name, const char* description = "Database");
};

// What a setter did with the value it was given. Callers that must know why nothing was
// stored pass a place for it.
enum class QWD_set_status {
  stored,
  refused_quality,      // the value held has a better (lower) attribute; it was kept
  no_time_step,         // the record holds no value for that date-time
  units_not_converted,  // no rule converts the caller's units to the record's
  no_record,            // there is no data record for the layout and date
};

class QWD_database : public QWD_record_file {
 public:
  QWD_units_convertor units_convertor;
  QWD_variable_format_0 undefined_variable_definition;
  QWD_units_definition undefined_units_definition;
  QWD_variable_definition_list variable_definitions;
  QWD_record_base* current_nondata_rec = nullptr;  // last non-data record appended; not owned
  QWD_data_record* current_data_rec = nullptr;     // not owned

  // A read-only database is opened for reading only and never written; otherwise a missing
  // file is created.
  QWD_database(const WREN::File_name& file_name, bool read_only);
  ~QWD_database() override;

  // Indexes the file and loads its variable definitions; an empty file gets its
  // beginning-of-file record. False when the file could not be opened or is damaged (the
  // records before the damage are still read).
  bool initialize() override;
  // Adds a copy of every variable definition record of the file to variable_definitions
  // and notes the codes of its units definition records.
  void load_variable_definitions();
  // Remembers the record as the current data or non-data record, then appends it.
  WREN::Binary_record* append_record(WREN::Binary_record* record, bool then_be_finished) override;
  // Writes what changed and unloads every record; the current records are forgotten.
  [[nodiscard]] bool finish() override;

  // Text records, written at once; false when the file cannot be written.
  [[nodiscard]] virtual bool write_general_comment(const std::string& text);
  [[nodiscard]] virtual bool write_database_description(const std::string& text);
  [[nodiscard]] virtual bool write_generating_application(uint16_t version,
                                                          const std::string& application_name);
  [[nodiscard]] virtual bool write_end_definitions_marker();

  // The walk in file order. goto_next_data_record skips every non-data record (markers,
  // texts, location, definitions, freed space) and makes the record it returns current.
  QWD_record_base* goto_BOF();
  QWD_record_base* goto_next();
  QWD_record_base* goto_next(uint16_t record_type_code);
  QWD_data_record* goto_next_data_record();

  bool current_data_record_is_target(uint16_t rec_code, uint32_t var_code) const;

  // The value of the current data record when it is of that variable and its span holds
  // the query's target. With units 0 the value comes as stored and `units` reports the stored units;
  // when the stored units cannot be converted to those asked, likewise. The attribute is
  // that of the value; without a record holding the target it gets bit 0x80 added and the
  // value is 0.
  virtual float get(uint32_t variable_code, const QWD_time_query& query, uint32_t& units, uint8_t& attribute);
  // Stores the value, converted from `units` to the record's, into the current data record
  // when it is the layout's target, by the quality rule of the record (a worse attribute
  // is refused unless override_safety; `attribute` then reports the one held). Units 0
  // stand for the record's own. Returns the record's answer (for a series the value held
  // at the date-time); 0 when nothing was stored for another reason than quality. This
  // form never creates a record (`created` is cleared).
  virtual float set(float value, const QWD_time_query& query, uint32_t& units, uint8_t& attribute,
                    const QWD_data_record_creation_layout& creation_layout, bool& created,
                    bool override_safety, QWD_set_status* status = nullptr);
  // Stores the layout's number of values, converted from `units`, at their indexes of the
  // current data record; without a current data record one is made from the layout at
  // `date_time` (`created`). False, storing nothing, when the current record is not the
  // layout's target, is stamped at another date-time, or a value cannot be converted.
  virtual bool set_vector(const WREN::Dynamic_float_array& values, const WREN::Date_time& date_time,
                          uint32_t& units, uint8_t& attribute,
                          const QWD_data_record_creation_layout& creation_layout, bool& created);
  // The values of the current vector record when it is the target and holds the query's
  // target, converted to `units` (as stored, with `units` set to the record's, when units
  // is 0 or cannot be converted). The number of values; 0 with bit 0x80 added to the
  // attribute otherwise. `flag` is not used.
  virtual uint16_t get_vector(WREN::Dynamic_float_array& values, uint16_t rec_code, uint32_t var_code,
                              const QWD_time_query& query, uint32_t& units, uint8_t& attribute, bool& flag);

  // The last definition of the code (a layered definition serves every layer), else
  // undefined_variable_definition.
  const QWD_variable_format_0& get_variable_definition(uint32_t code) const;
  // The definition's description, else "Undefined QWD variable, binary:" and the code's
  // 32 binary digits.
  std::string get_variable_description(uint32_t code) const;
  // The units definition composed from the code, kept by the database; the shared
  // QWD_undefined_units_definition for a code that cannot be composed.
  const QWD_units_definition& get_units_definition(uint32_t code);
  // The abbreviation (abbreviated) or the description of a composable code; else "?" or
  // "Undefined QWD units, binary:" and the code's 32 binary digits.
  std::string get_units_description(uint32_t code, bool abbreviated);
  // When the file can be written and the code has no definition yet, a definition record
  // copied from `definition` is written at once and the definition becomes known, so a
  // second call writes nothing. True when the code is defined afterwards.
  bool include_var_code_def(const QWD_variable_format_0& definition);
  // When the file can be written and the code cannot be composed, a units definition
  // record is written at once. True when the code has texts afterwards.
  bool include_units_code_def(const QWD_units_definition& definition);

  // The date-time span of the values a data record can hold: from its time stamp to its
  // last time step. Records without a time of day span whole days, and a year of daily
  // values never reaches into another year.
  static void record_span(const QWD_data_record& record, WREN::Date_time& earliest, WREN::Date_time& latest);
  // The record is of that variable and its span holds the date-time.
  static bool record_holds(const QWD_data_record& record, uint32_t variable_code, const WREN::Date_time& at);
  // The time stamp of a new record of that code for a target date-time: a year of values
  // starts on 1 January, a date-stamped series at midnight of the target's day, every
  // other record at the target itself.
  static WREN::Date_time creation_date_time(uint16_t record_code, const WREN::Date_time& target);
  // A new record of the layout's kind (a vector record for vector codes).
  static QWD_data_record* make_record(const QWD_data_record_creation_layout& layout,
                                      const WREN::Date_time& date_time);

 protected:
  // Converts a whole array; false (values untouched) when any value cannot be converted.
  bool convert_values(const WREN::Dynamic_float_array& from, uint32_t from_units, uint16_t count,
                      uint32_t to_units, std::vector<float>& to) const;
  // Stores the value into `record` when it holds the target; shared by both database forms.
  float set_in_record(QWD_data_record& record, float value, const WREN::Date_time& target, uint32_t& units,
                      uint8_t& attribute, bool override_safety, QWD_set_status& status);
  // Forgets the current records when they are that record (it is about to be unloaded).
  void forget_current(const WREN::Binary_record* record);

 private:
  std::vector<std::unique_ptr<QWD_variable_format_0>> owned_definitions;
  std::map<uint32_t, std::unique_ptr<QWD_units_definition>> composed_units;
  std::set<uint32_t> defined_units_codes;  // codes of the units definition records in the file
};

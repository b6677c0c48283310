#pragma once
// The indexed Quorlan database: beside the file's own index, data records are indexed by
// record type and variable code, and within each by the date-time spans they cover, so a
// caller asks for the value of a variable at a date-time and the database finds, or
// creates, the record that holds it.
//
// A span runs from a record's time stamp to its last time step (whole days for records
// without a time of day; a year of daily values ends on 31 December), the same whether the
// record was read from the file or made in this run, and whatever today's date is. When two
// records of one kind and variable start at the same date-time, the later one in the file
// is the one found, in this run and after reopening.
//
// Opening reads only each data record's header and the fields before its values, which
// give its span; values are loaded when asked for. Beside the lists, the index items are
// kept by variable and each item's spans sorted by start, so a lookup takes logarithmic
// time in the number of records (the lists are grown only through update()).
#include <cstdint>
#include <map>
#include <vector>

#include "qwd/database.h"
#include "wren/struct/list.h"

class QWD_indexed_database;

class QWD_time_stamped_record_item : public WREN::Container_item {
 public:
  WREN::Date_time earliest_date_time;
  WREN::Date_time latest_date_time;
  WREN::Binary_record_index_node* index_node;  // not owned

  QWD_time_stamped_record_item(const WREN::Date_time& earliest, const WREN::Date_time& latest,
                               WREN::Binary_record_index_node* node);
  // By earliest_date_time.
  int compare(const WREN::Container_item& other) const override;
  // earliest <= date_time <= latest, dates first, then times of day.
  bool holds(const WREN::Date_time& date_time) const;
};

class QWD_time_stamped_record_list : public WREN::Bidirectional_list {
 public:
  // The item with the smallest earliest_date_time below `bound`, which it lowers; null when
  // none is below.
  virtual QWD_time_stamped_record_item* get_earliest_record_pos_info(WREN::Date_time& bound) const;
  // The item with the largest latest_date_time above `bound`, which it raises.
  virtual QWD_time_stamped_record_item* get_latest_record_pos_info(WREN::Date_time& bound) const;
  // The item whose span holds the query's target (the query's mode is not used); of
  // several, the one entered last.
  QWD_time_stamped_record_item* find_index(const QWD_time_query& query) const;
  QWD_time_stamped_record_item* find_holding(const WREN::Date_time& date_time) const;
  // Enters a record's span and returns its item. A span that starts where an entered one
  // starts replaces it: the record entered later is the one found.
  QWD_time_stamped_record_item* update(const WREN::Date_time& earliest, const WREN::Date_time& latest,
                                       WREN::Binary_record_index_node* node);
  // Some spans share date-times without starting together: a date-time may then lie in
  // several records.
  bool has_overlapping_spans() const { return overlapping; }

 protected:
  bool overlapping = false;  // some spans share date-times without starting together

 private:
  // The items by earliest_date_time (no two start together); while no spans overlap, the
  // item holding a date-time is found by a binary search.
  std::vector<QWD_time_stamped_record_item*> by_start;
  bool sorted_index_usable() const;
};

class QWD_variable_index_item : public WREN::Container_item, public QWD_time_stamped_record_list {
 public:
  uint16_t record_type_code;
  uint32_t variable_code;
  WREN::Binary_record_index_node* Xlatest_index_node = nullptr;  // last used; not owned
  QWD_time_stamped_record_item* Xlatest_span = nullptr;          // its span

  QWD_variable_index_item(uint16_t i_record_type_code, uint32_t i_variable_code);
  // By record type code, then by variable code (unsigned).
  int compare(const WREN::Container_item& other) const override;
  virtual uint32_t get_variable_code() const { return variable_code; }

  // Finishes the node used last (its record is written when changed, then unloaded);
  // with a node, that node becomes the one used last and its span is entered.
  void update(const WREN::Date_time& earliest, const WREN::Date_time& latest,
              WREN::Binary_record_index_node* node, QWD_indexed_database& database);
  // The record whose span holds the query's target, trying the node used last first.
  QWD_data_record* get_record(const QWD_time_query& query, QWD_indexed_database& database);
};

class QWD_variable_index_list : public WREN::Bidirectional_list {
 public:
  // Over the items of that record type (any when 0) whose variable code, or variable
  // property, is `variable_code` (any when 0): the earliest span start below the bound.
  // The bound, the record type and the variable code take the winner's values; the
  // winning span item is returned (null when the bound did not move).
  virtual QWD_time_stamped_record_item* get_earliest_record_pos_info(WREN::Date_time& bound,
                                                                     uint16_t& rec_type,
                                                                     uint32_t& variable_code) const;
  virtual QWD_time_stamped_record_item* get_latest_record_pos_info(WREN::Date_time& bound, uint16_t& rec_type,
                                                                   uint32_t& variable_code) const;
  // Forgets every item's node used last.
  virtual void finish();

  // The first item of that record type (any when 0) and variable code (any when 0).
  QWD_variable_index_item* find_index(uint16_t rec_type, uint32_t variable_code) const;
  // The record of that variable whose span holds the query's target. With record type 0
  // every item of the variable is tried, the year of daily values (0x20) first.
  QWD_data_record* get_record(uint16_t rec_type, uint32_t variable_code, const QWD_time_query& query,
                              QWD_indexed_database& database);
  void update(uint16_t rec_type, uint32_t variable_code, const WREN::Date_time& earliest,
              const WREN::Date_time& latest, WREN::Binary_record_index_node* index_node,
              QWD_indexed_database& database);
  // Enters a data record appended to the database.
  void append_record(QWD_data_record& record, QWD_indexed_database& database);

 private:
  // The items of each variable code, in list order.
  std::map<uint32_t, std::vector<QWD_variable_index_item*>> by_variable;
  std::size_t items_by_variable = 0;
  bool variable_index_usable() const;
  QWD_variable_index_item* provide_item(uint16_t rec_type, uint32_t variable_code);
};

class QWD_indexed_database : public QWD_database {
 public:
  QWD_variable_index_list indexes;

  QWD_indexed_database(const WREN::File_name& file_name, bool read_only);

  // Indexes the file: the span of each data record comes from its header and the fields
  // before its values; a record whose fields do not read is loaded, which reports it.
  bool initialize() override;
  WREN::Binary_record* append_record(WREN::Binary_record* record, bool then_be_finished) override;
  [[nodiscard]] bool finish() override;

  // The record of that type (0: any, the daily year series first) and variable whose span
  // holds the query's target; null when none.
  QWD_data_record* locate_data_record(uint16_t rec_type, uint32_t variable_code, const QWD_time_query& query);
  // The record of the layout's type and variable holding the target, or a new one made
  // from the layout at creation_date_time(target) and appended (written when the database
  // is finished); `created` tells. The result becomes the current data record.
  QWD_data_record* locate_or_create_data_record(const QWD_time_query& query,
                                                const QWD_data_record_creation_layout& creation_layout,
                                                bool& created);
  // The value of the variable at the query's target from whichever of its records holds
  // it (the daily year series first), without creating anything; with no such record the
  // attribute becomes 0x82 and the value is 0.
  virtual float get_no_create(uint32_t variable_code, const QWD_time_query& query, uint32_t& units,
                              uint8_t& attribute);
  // Locates or creates the record, then stores as QWD_database::set does.
  float set(float value, const QWD_time_query& query, uint32_t& units, uint8_t& attribute,
            const QWD_data_record_creation_layout& creation_layout, bool& created, bool override_safety,
            QWD_set_status* status = nullptr) override;
  // Stores `count` values at consecutive days from `first_day`, each as set() stores it at
  // midnight of its day with the layout, `units` and `override_safety`: attributes[i] is the
  // attribute of values[i] and is updated as set() updates it, statuses[i] (when given)
  // tells what became of it, and `created` whether a record was made. The record, its span
  // and the conversion are found once for all the days one record holds (a year of daily
  // values takes a month's line in one call), not once per value.
  void set_days(const float* values, uint8_t* attributes, uint16_t count, const WREN::Date& first_day,
                uint32_t& units, const QWD_data_record_creation_layout& creation_layout, bool& created,
                bool override_safety, QWD_set_status* statuses = nullptr);
  // Locates or creates the record at `date_time`, then stores as QWD_database::set_vector.
  bool set_vector(const WREN::Dynamic_float_array& values, const WREN::Date_time& date_time, uint32_t& units,
                  uint8_t& attribute, const QWD_data_record_creation_layout& creation_layout,
                  bool& created) override;
  // Reading creates nothing: `created` reports that no record of the layout holds the
  // target (the count is then 0 and the attribute gets bit 0x80).
  uint16_t get_vector(WREN::Dynamic_float_array& values, const QWD_time_query& query, uint32_t& units,
                      uint8_t& attribute, const QWD_data_record_creation_layout& creation_layout,
                      bool& created);
  // Locates only; 0 when there is no record.
  uint16_t get_vector(WREN::Dynamic_float_array& values, uint16_t rec_type, uint32_t variable_code,
                      const QWD_time_query& query, uint32_t& units, uint8_t& attribute, bool& flag) override;
  // The values of the year of daily values (type 0x20) of the variable holding the target,
  // and the attribute of each value; null when time_step_resolution is not 0 or no record
  // holds it. The array is the record's own, good until the record is unloaded.
  const WREN::Dynamic_float_array* get_record_buffer_array(uint32_t variable_code,
                                                           const QWD_time_query& query,
                                                           WREN::Dynamic_uint8_array& attributes,
                                                           uint8_t time_step_resolution);
  // The first and the last date-time with a value present among the data records of that
  // type (any when 0) and variable (any when 0), found through the spans and refined by
  // the winning record. The argument is left as it was when no record matches.
  virtual WREN::Date_time& get_earliest_date_time(WREN::Date_time& date_time, uint16_t rec_type,
                                                  uint32_t variable_code);
  virtual WREN::Date_time& get_latest_date_time(WREN::Date_time& date_time, uint16_t rec_type,
                                                uint32_t variable_code);

  // The node's record, loaded, when it is a data record; null otherwise.
  QWD_data_record* load_data_record(WREN::Binary_record_index_node& node);
  // Writes the node's record when changed and unloads it.
  void finish_cached_node(WREN::Binary_record_index_node& node);
};

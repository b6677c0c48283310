#include "qwd/indexed_database.h"

namespace {

uint32_t variable_property(uint32_t code)
{
  return (code & 0x40000000u) ? (code >> 8) & 0xFFFFu : code & 0xFFFFFFu;
}

void copy_date_time(WREN::Date_time& to, const WREN::Date_time& from)
{
  to.date_num = from.date_num;
  to.seconds = from.seconds;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Spans

QWD_time_stamped_record_item::QWD_time_stamped_record_item(const WREN::Date_time& earliest,
                                                           const WREN::Date_time& latest,
                                                           WREN::Binary_record_index_node* node)
    : earliest_date_time(QWD_date_time(earliest.date_num, earliest.seconds)),
      latest_date_time(QWD_date_time(latest.date_num, latest.seconds)),
      index_node(node)
{
}

int QWD_time_stamped_record_item::compare(const WREN::Container_item& other) const
{
  const auto* o = dynamic_cast<const QWD_time_stamped_record_item*>(&other);
  return o ? QWD_compare_date_time(earliest_date_time, o->earliest_date_time) : 0;
}

bool QWD_time_stamped_record_item::holds(const WREN::Date_time& date_time) const
{
  return QWD_compare_date_time(earliest_date_time, date_time) <= 0 &&
         QWD_compare_date_time(date_time, latest_date_time) <= 0;
}

QWD_time_stamped_record_item* QWD_time_stamped_record_list::get_earliest_record_pos_info(
    WREN::Date_time& bound) const
{
  QWD_time_stamped_record_item* found = nullptr;
  for (WREN::Unidirectional_list_node* n = get_head(); n; n = n->next) {
    auto* item = static_cast<QWD_time_stamped_record_item*>(n->get());
    if (QWD_compare_date_time(item->earliest_date_time, bound) < 0) {
      copy_date_time(bound, item->earliest_date_time);
      found = item;
    }
  }
  return found;
}

QWD_time_stamped_record_item* QWD_time_stamped_record_list::get_latest_record_pos_info(
    WREN::Date_time& bound) const
{
  QWD_time_stamped_record_item* found = nullptr;
  for (WREN::Unidirectional_list_node* n = get_head(); n; n = n->next) {
    auto* item = static_cast<QWD_time_stamped_record_item*>(n->get());
    if (QWD_compare_date_time(item->latest_date_time, bound) > 0) {
      copy_date_time(bound, item->latest_date_time);
      found = item;
    }
  }
  return found;
}

QWD_time_stamped_record_item* QWD_time_stamped_record_list::find_index(const QWD_time_query& query) const
{
  return find_holding(query.target_date_time);
}

QWD_time_stamped_record_item* QWD_time_stamped_record_list::find_holding(
    const WREN::Date_time& date_time) const
{
  QWD_time_stamped_record_item* found = nullptr;
  for (WREN::Unidirectional_list_node* n = get_head(); n; n = n->next) {
    auto* item = static_cast<QWD_time_stamped_record_item*>(n->get());
    if (item->holds(date_time)) found = item;
  }
  return found;
}

QWD_time_stamped_record_item* QWD_time_stamped_record_list::update(const WREN::Date_time& earliest,
                                                                   const WREN::Date_time& latest,
                                                                   WREN::Binary_record_index_node* node)
{
  for (WREN::Unidirectional_list_node* n = get_head(); n; n = n->next) {
    auto* item = static_cast<QWD_time_stamped_record_item*>(n->get());
    if (QWD_compare_date_time(item->earliest_date_time, earliest) == 0) {
      copy_date_time(item->latest_date_time, latest);
      item->index_node = node;
      return item;
    }
    if (item->holds(earliest) || (QWD_compare_date_time(earliest, item->earliest_date_time) <= 0 &&
                                  QWD_compare_date_time(item->earliest_date_time, latest) <= 0))
      overlapping = true;
  }
  auto* item = new QWD_time_stamped_record_item(earliest, latest, node);
  append(item);
  return item;
}

// ---------------------------------------------------------------------------------------
// Index items

QWD_variable_index_item::QWD_variable_index_item(uint16_t i_record_type_code, uint32_t i_variable_code)
    : record_type_code(i_record_type_code), variable_code(i_variable_code)
{
}

int QWD_variable_index_item::compare(const WREN::Container_item& other) const
{
  const auto* o = dynamic_cast<const QWD_variable_index_item*>(&other);
  if (!o) return 0;
  if (record_type_code != o->record_type_code) return record_type_code < o->record_type_code ? -1 : 1;
  if (variable_code != o->variable_code) return variable_code < o->variable_code ? -1 : 1;
  return 0;
}

void QWD_variable_index_item::update(const WREN::Date_time& earliest, const WREN::Date_time& latest,
                                     WREN::Binary_record_index_node* node, QWD_indexed_database& database)
{
  if (Xlatest_index_node && Xlatest_index_node != node) database.finish_cached_node(*Xlatest_index_node);
  Xlatest_index_node = nullptr;
  Xlatest_span = nullptr;
  if (!node) return;
  Xlatest_span = QWD_time_stamped_record_list::update(earliest, latest, node);
  Xlatest_index_node = node;
}

QWD_data_record* QWD_variable_index_item::get_record(const QWD_time_query& query,
                                                     QWD_indexed_database& database)
{
  const WREN::Date_time& target = query.target_date_time;
  // Consecutive lookups of one series meet the node used last: one containment test. With
  // overlapping spans the whole list decides, so that the record entered last wins.
  QWD_time_stamped_record_item* span = nullptr;
  if (Xlatest_index_node && Xlatest_span && Xlatest_span->index_node == Xlatest_index_node && !overlapping &&
      Xlatest_span->holds(target))
    span = Xlatest_span;
  else
    span = find_holding(target);
  if (!span) return nullptr;
  Xlatest_index_node = span->index_node;
  Xlatest_span = span;
  return database.load_data_record(*span->index_node);
}

// ---------------------------------------------------------------------------------------
// Index list

QWD_variable_index_item* QWD_variable_index_list::find_index(uint16_t rec_type, uint32_t variable_code) const
{
  for (WREN::Unidirectional_list_node* n = get_head(); n; n = n->next) {
    auto* item = static_cast<QWD_variable_index_item*>(n->get());
    if ((rec_type == 0 || item->record_type_code == rec_type) &&
        (variable_code == 0 || item->variable_code == variable_code))
      return item;
  }
  return nullptr;
}

QWD_variable_index_item* QWD_variable_index_list::provide_item(uint16_t rec_type, uint32_t variable_code)
{
  for (WREN::Unidirectional_list_node* n = get_head(); n; n = n->next) {
    auto* item = static_cast<QWD_variable_index_item*>(n->get());
    if (item->record_type_code == rec_type && item->variable_code == variable_code) return item;
  }
  auto* item = new QWD_variable_index_item(rec_type, variable_code);
  append(item);
  return item;
}

QWD_data_record* QWD_variable_index_list::get_record(uint16_t rec_type, uint32_t variable_code,
                                                     const QWD_time_query& query,
                                                     QWD_indexed_database& database)
{
  if (rec_type != 0) {
    for (WREN::Unidirectional_list_node* n = get_head(); n; n = n->next) {
      auto* item = static_cast<QWD_variable_index_item*>(n->get());
      if (item->record_type_code == rec_type && item->variable_code == variable_code)
        return item->get_record(query, database);
    }
    return nullptr;
  }
  // Any record type: every item of the variable is tried, the year of daily values first,
  // so that storms or day intervals under the same variable do not hide the daily series.
  for (int pass = 0; pass < 2; ++pass) {
    for (WREN::Unidirectional_list_node* n = get_head(); n; n = n->next) {
      auto* item = static_cast<QWD_variable_index_item*>(n->get());
      if (item->variable_code != variable_code) continue;
      const bool daily = item->record_type_code == QWD_data_set_year_var_units;
      if (daily != (pass == 0)) continue;
      if (QWD_data_record* record = item->get_record(query, database)) return record;
    }
  }
  return nullptr;
}

void QWD_variable_index_list::update(uint16_t rec_type, uint32_t variable_code,
                                     const WREN::Date_time& earliest, const WREN::Date_time& latest,
                                     WREN::Binary_record_index_node* index_node,
                                     QWD_indexed_database& database)
{
  provide_item(rec_type, variable_code)->update(earliest, latest, index_node, database);
}

void QWD_variable_index_list::append_record(QWD_data_record& record, QWD_indexed_database& database)
{
  WREN::Binary_record_index_node* node = nullptr;
  if (WREN::Unidirectional_list_node* tail = database.get_tail()) {
    auto* last = static_cast<WREN::Binary_record_index_node*>(tail->get());
    if (last->record == &record) node = last;
  }
  if (!node) node = database.get_index_node_for(&record);
  if (!node) return;
  WREN::Date_time earliest = QWD_date_time(0), latest = QWD_date_time(0);
  QWD_database::record_span(record, earliest, latest);
  update(record.rec_code, record.get_variable_code(), earliest, latest, node, database);
}

void QWD_variable_index_list::finish()
{
  for (WREN::Unidirectional_list_node* n = get_head(); n; n = n->next) {
    auto* item = static_cast<QWD_variable_index_item*>(n->get());
    item->Xlatest_index_node = nullptr;
    item->Xlatest_span = nullptr;
  }
}

namespace {

bool item_matches(const QWD_variable_index_item& item, uint16_t rec_type, uint32_t variable_code)
{
  if (rec_type != 0 && item.record_type_code != rec_type) return false;
  return variable_code == 0 || item.variable_code == variable_code ||
         variable_property(item.variable_code) == variable_code;
}

// The span that `pick` chooses over every index item matching the asked record type and
// variable (0: any); `bound` is moved by each find, and rec_type/variable_code name the item
// of the span found last.
QWD_time_stamped_record_item* extreme_span(
    const QWD_variable_index_list& list, WREN::Date_time& bound, uint16_t& rec_type, uint32_t& variable_code,
    QWD_time_stamped_record_item* (QWD_time_stamped_record_list::*pick)(WREN::Date_time&) const)
{
  const uint16_t asked_type = rec_type;
  const uint32_t asked_variable = variable_code;
  QWD_time_stamped_record_item* found = nullptr;
  for (WREN::Unidirectional_list_node* n = list.get_head(); n; n = n->next) {
    auto* item = static_cast<QWD_variable_index_item*>(n->get());
    if (!item_matches(*item, asked_type, asked_variable)) continue;
    if (QWD_time_stamped_record_item* span = (item->*pick)(bound)) {
      found = span;
      rec_type = item->record_type_code;
      variable_code = item->variable_code;
    }
  }
  return found;
}

}  // namespace

QWD_time_stamped_record_item* QWD_variable_index_list::get_earliest_record_pos_info(
    WREN::Date_time& bound, uint16_t& rec_type, uint32_t& variable_code) const
{
  return extreme_span(*this, bound, rec_type, variable_code,
                      &QWD_time_stamped_record_list::get_earliest_record_pos_info);
}

QWD_time_stamped_record_item* QWD_variable_index_list::get_latest_record_pos_info(
    WREN::Date_time& bound, uint16_t& rec_type, uint32_t& variable_code) const
{
  return extreme_span(*this, bound, rec_type, variable_code,
                      &QWD_time_stamped_record_list::get_latest_record_pos_info);
}

// ---------------------------------------------------------------------------------------
// Indexed database

QWD_indexed_database::QWD_indexed_database(const WREN::File_name& file_name, bool read_only)
    : QWD_database(file_name, read_only)
{
}

QWD_data_record* QWD_indexed_database::load_data_record(WREN::Binary_record_index_node& node)
{
  return dynamic_cast<QWD_data_record*>(load(node));
}

void QWD_indexed_database::finish_cached_node(WREN::Binary_record_index_node& node)
{
  const WREN::Binary_record* record = node.record;
  finish_node(node);
  if (node.record != record) forget_current(record);
}

bool QWD_indexed_database::initialize()
{
  if (initialized) return QWD_database::initialize();
  const bool ok = QWD_database::initialize();
  for (WREN::Unidirectional_list_node* n = get_head(); n; n = n->next) {
    auto& node = *static_cast<WREN::Binary_record_index_node*>(n->get());
    if (node.get_code() & non_data_mask) continue;
    const bool was_loaded = node.in_memory();
    QWD_data_record* record = load_data_record(node);
    if (!record) continue;
    WREN::Date_time earliest = QWD_date_time(0), latest = QWD_date_time(0);
    record_span(*record, earliest, latest);
    indexes.update(record->rec_code, record->get_variable_code(), earliest, latest, &node, *this);
    if (!was_loaded) finish_cached_node(node);
  }
  return ok;
}

WREN::Binary_record* QWD_indexed_database::append_record(WREN::Binary_record* record, bool then_be_finished)
{
  WREN::Binary_record* appended = QWD_database::append_record(record, then_be_finished);
  auto* data = dynamic_cast<QWD_data_record*>(appended);
  if (data && data->has_data()) indexes.append_record(*data, *this);
  return appended;
}

bool QWD_indexed_database::finish()
{
  indexes.finish();
  return QWD_database::finish();
}

QWD_data_record* QWD_indexed_database::locate_data_record(uint16_t rec_type, uint32_t variable_code,
                                                          const QWD_time_query& query)
{
  if (!initialized) initialize();
  return indexes.get_record(rec_type, variable_code, query, *this);
}

QWD_data_record* QWD_indexed_database::locate_or_create_data_record(
    const QWD_time_query& query, const QWD_data_record_creation_layout& creation_layout, bool& created)
{
  created = false;
  QWD_data_record* record =
      locate_data_record(creation_layout.get_code(), creation_layout.variable_code, query);
  if (!record) {
    record =
        make_record(creation_layout, creation_date_time(creation_layout.get_code(), query.target_date_time));
    append_record(record, false);
    created = true;
  }
  current_data_rec = record;
  return record;
}

float QWD_indexed_database::get_no_create(uint32_t variable_code, const QWD_time_query& query,
                                          uint32_t& units, uint8_t& attribute)
{
  QWD_data_record* record = locate_data_record(0, variable_code, query);
  if (!record) {
    attribute = QWD_attribute_no_record;
    return 0.0f;
  }
  current_data_rec = record;
  return QWD_database::get(variable_code, query, units, attribute);
}

float QWD_indexed_database::set(float value, const QWD_time_query& query, uint32_t& units, uint8_t& attribute,
                                const QWD_data_record_creation_layout& creation_layout, bool& created,
                                bool override_safety, QWD_set_status* status)
{
  QWD_data_record* record = locate_or_create_data_record(query, creation_layout, created);
  QWD_set_status outcome = QWD_set_status::no_record;
  float result = 0.0f;
  if (record)
    result =
        set_in_record(*record, value, query.target_date_time, units, attribute, override_safety, outcome);
  if (status) *status = outcome;
  return result;
}

bool QWD_indexed_database::set_vector(const WREN::Dynamic_float_array& values,
                                      const WREN::Date_time& date_time, uint32_t& units, uint8_t& attribute,
                                      const QWD_data_record_creation_layout& creation_layout, bool& created)
{
  const int32_t year = date_time.get_year();
  const QWD_time_query query(QWD_date_time(date_time.date_num, date_time.seconds), QWD_time_query::at,
                             QWD_date_time(year * 1000 + 1, 0), QWD_date_time(year * 1000 + 366, 54000));
  locate_or_create_data_record(query, creation_layout, created);
  bool made_here = false;
  return QWD_database::set_vector(values, date_time, units, attribute, creation_layout, made_here);
}

uint16_t QWD_indexed_database::get_vector(WREN::Dynamic_float_array& values, const QWD_time_query& query,
                                          uint32_t& units, uint8_t& attribute,
                                          const QWD_data_record_creation_layout& creation_layout,
                                          bool& created)
{
  created = locate_data_record(creation_layout.get_code(), creation_layout.variable_code, query) == nullptr;
  bool flag = false;
  return get_vector(values, creation_layout.get_code(), creation_layout.variable_code, query, units,
                    attribute, flag);
}

uint16_t QWD_indexed_database::get_vector(WREN::Dynamic_float_array& values, uint16_t rec_type,
                                          uint32_t variable_code, const QWD_time_query& query,
                                          uint32_t& units, uint8_t& attribute, bool& flag)
{
  QWD_data_record* record = locate_data_record(rec_type, variable_code, query);
  if (!record) {
    attribute |= QWD_attribute_missing;
    return 0;
  }
  current_data_rec = record;
  return QWD_database::get_vector(values, record->rec_code, variable_code, query, units, attribute, flag);
}

const WREN::Dynamic_float_array* QWD_indexed_database::get_record_buffer_array(
    uint32_t variable_code, const QWD_time_query& query, WREN::Dynamic_uint8_array& attributes,
    uint8_t time_step_resolution)
{
  if (time_step_resolution != 0) return nullptr;
  QWD_data_record* record = locate_data_record(QWD_data_set_year_var_units, variable_code, query);
  if (!record) return nullptr;
  attributes.clear();
  const uint16_t count = record->get_num_values();
  for (uint16_t i = 0; i < count; ++i) attributes.set(i, record->get_attribute_at(i));
  return &record->data_values;
}

WREN::Date_time& QWD_indexed_database::get_earliest_date_time(WREN::Date_time& date_time, uint16_t rec_type,
                                                              uint32_t variable_code)
{
  if (!initialized) initialize();
  WREN::Date_time bound = QWD_date_time(9999365, 86400);
  const QWD_time_stamped_record_item* span =
      indexes.get_earliest_record_pos_info(bound, rec_type, variable_code);
  if (!span) return date_time;
  copy_date_time(date_time, bound);
  if (const QWD_data_record* record = load_data_record(*span->index_node)) {
    // The first value present, when the record marks which are.
    WREN::Date_time first = QWD_date_time(9999365, 86400);
    record->get_earliest_date_time(first);
    if (QWD_compare_date_time(first, bound) > 0 && QWD_compare_date_time(first, span->latest_date_time) <= 0)
      copy_date_time(date_time, first);
  }
  return date_time;
}

WREN::Date_time& QWD_indexed_database::get_latest_date_time(WREN::Date_time& date_time, uint16_t rec_type,
                                                            uint32_t variable_code)
{
  if (!initialized) initialize();
  WREN::Date_time bound = QWD_date_time(0);
  const QWD_time_stamped_record_item* span =
      indexes.get_latest_record_pos_info(bound, rec_type, variable_code);
  if (!span) return date_time;
  copy_date_time(date_time, bound);
  if (const QWD_data_record* record = load_data_record(*span->index_node)) {
    // The last value present, when the record marks which are.
    WREN::Date_time last = QWD_date_time(0);
    record->get_latest_date_time(last);
    if (QWD_compare_date_time(last, bound) < 0 && QWD_compare_date_time(last, span->earliest_date_time) >= 0)
      copy_date_time(date_time, last);
  }
  return date_time;
}

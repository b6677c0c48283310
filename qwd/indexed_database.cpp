/*
 * Finds data records by variable and date-time through an index held in memory, instead of walking
 * the file. The index has an item for each pair of record type and variable code, and the item
 * lists the time spans of its records with their index nodes. initialize fills it from the file
 * and append_record extends it. A lookup picks the span holding the target and loads the record
 * behind its node; the value and vector calls make that record current_data_rec before they read
 * or write. Spans keep nodes, not record pointers, because records are unloaded while the index
 * stays in use.
 */
#include "qwd/indexed_database.h"

#include <algorithm>
#include <typeinfo>

namespace {

// Ordering for the binary search in by_start, which is sorted by the start of the spans.
bool starts_before(const QWD_time_stamped_record_item* item, const WREN::Date_time& date_time)
{
  return QWD_compare_date_time(item->earliest_date_time, date_time) < 0;
}

// With bit 30 set the property is bits 8 to 23, otherwise the low 24 bits: 0x40012305 gives
// 0x0123, and 0x01000123 gives 0x000123.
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

// An item of another class compares as equal, and so do two spans with the same start, whatever
// their ends.
int QWD_time_stamped_record_item::compare(const WREN::Container_item& other) const
{
  const auto* o = dynamic_cast<const QWD_time_stamped_record_item*>(&other);
  return o ? QWD_compare_date_time(earliest_date_time, o->earliest_date_time) : 0;
}

// Both ends belong to the span, so two spans that share a single moment both hold it.
bool QWD_time_stamped_record_item::holds(const WREN::Date_time& date_time) const
{
  return QWD_compare_date_time(earliest_date_time, date_time) <= 0 &&
         QWD_compare_date_time(date_time, latest_date_time) <= 0;
}

// `bound` is input and output: a span counts when it starts strictly before it, and the bound then
// moves to that start. Null, with the bound unchanged, means that no span starts earlier; of
// several equal starts the first in the list is returned.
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

// The mirror of the earliest search, on the ends of the spans: just an end strictly after `bound`
// counts and moves it.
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

// The target alone decides; the query's mode and bounds are not looked at.
QWD_time_stamped_record_item* QWD_time_stamped_record_list::find_index(const QWD_time_query& query) const
{
  return find_holding(query.target_date_time);
}

// by_start mirrors the list as long as both grow together in update. A differing count shows that
// the list was changed some other way, and the callers then scan the list instead. The size is
// capped at 65535 for the comparison, so 70000 entries still agree with a count of 65535.
bool QWD_time_stamped_record_list::sorted_index_usable() const
{
  return count() == std::min<std::size_t>(by_start.size(), 0xFFFF);
}

QWD_time_stamped_record_item* QWD_time_stamped_record_list::find_holding(
    const WREN::Date_time& date_time) const
{
  if (!overlapping && sorted_index_usable()) {
    // Spans that do not overlap: only the last one starting at or before the date-time can
    // hold it.
    auto after = std::upper_bound(by_start.begin(), by_start.end(), date_time,
                                  [](const WREN::Date_time& at, const QWD_time_stamped_record_item* item) {
                                    // upper_bound passes the searched date-time first, the reverse
                                    // of the argument order of starts_before.
                                    return QWD_compare_date_time(at, item->earliest_date_time) < 0;
                                  });
    // Every span starts after the date-time, so there is no element before `after` to step back
    // to.
    if (after == by_start.begin()) return nullptr;
    QWD_time_stamped_record_item* item = *(after - 1);
    // With spans starting at 2001001 and 2003001, a target of 2002100 steps back to the first one.
    // If that one ended in 2001 the target lies in a gap and the answer is null.
    return item->holds(date_time) ? item : nullptr;
  }
  // The scan does not stop at the first hit: among overlapping spans the one furthest down the
  // list wins.
  QWD_time_stamped_record_item* found = nullptr;
  for (WREN::Unidirectional_list_node* n = get_head(); n; n = n->next) {
    auto* item = static_cast<QWD_time_stamped_record_item*>(n->get());
    if (item->holds(date_time)) found = item;
  }
  return found;
}

// Enters the span of a record, or gives an existing span with the same start a new end and node.
// There is thus one span per start, and the record indexed last for a start replaces the earlier
// one in lookups.
QWD_time_stamped_record_item* QWD_time_stamped_record_list::update(const WREN::Date_time& earliest,
                                                                   const WREN::Date_time& latest,
                                                                   WREN::Binary_record_index_node* node)
{
  if (sorted_index_usable()) {
    // The first span that starts at or after the new one; it serves both as the candidate for
    // replacement and as the place of insertion that keeps by_start sorted.
    auto at = std::lower_bound(by_start.begin(), by_start.end(), earliest, starts_before);
    const bool same_start =
        at != by_start.end() && QWD_compare_date_time((*at)->earliest_date_time, earliest) == 0;
    // While no spans overlap, only the neighbours by start can meet the new span.
    if (!overlapping) {
      // A span with the same start is about to be replaced and must not count as an overlap with
      // itself, so the following neighbour is then the one after it.
      const auto before = at;
      const auto after = same_start ? at + 1 : at;
      // Equality counts as overlap because both ends belong to a span. An earlier span ending at
      // exactly the new start would share that moment, and find_holding could no longer rely on a
      // single candidate.
      if (before != by_start.begin() &&
          QWD_compare_date_time((*(before - 1))->latest_date_time, earliest) >= 0)
        overlapping = true;
      if (after != by_start.end() && QWD_compare_date_time((*after)->earliest_date_time, latest) <= 0)
        overlapping = true;
    }
    if (same_start) {
      // The start is unchanged, so the item keeps its place in by_start, and pointers to the item
      // held elsewhere stay good.
      QWD_time_stamped_record_item* item = *at;
      copy_date_time(item->latest_date_time, latest);
      item->index_node = node;
      return item;
    }
    // The item has to enter the list and by_start together. If one of them missed it, the counts
    // would differ and sorted_index_usable would turn the binary search off.
    auto* item = new QWD_time_stamped_record_item(earliest, latest, node);
    append(item);
    by_start.insert(at, item);
    return item;
  }
  // Without a usable by_start the whole list is searched for the same start, and each span passed
  // on the way is checked for overlap.
  for (WREN::Unidirectional_list_node* n = get_head(); n; n = n->next) {
    auto* item = static_cast<QWD_time_stamped_record_item*>(n->get());
    if (QWD_compare_date_time(item->earliest_date_time, earliest) == 0) {
      copy_date_time(item->latest_date_time, latest);
      item->index_node = node;
      return item;
    }
    // Two spans meet when the new start lies in the old span or the old start lies in the new one;
    // together the two tests also cover one span enclosing the other.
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

// Orders by record type code, then by variable code; an item of another class compares as equal.
int QWD_variable_index_item::compare(const WREN::Container_item& other) const
{
  const auto* o = dynamic_cast<const QWD_variable_index_item*>(&other);
  if (!o) return 0;
  if (record_type_code != o->record_type_code) return record_type_code < o->record_type_code ? -1 : 1;
  if (variable_code != o->variable_code) return variable_code < o->variable_code ? -1 : 1;
  return 0;
}

// Indexes a record of this series and makes its node the one used last. The node used before is
// finished first, so a long run of appended records does not leave them all loaded.
void QWD_variable_index_item::update(const WREN::Date_time& earliest, const WREN::Date_time& latest,
                                     WREN::Binary_record_index_node* node, QWD_indexed_database& database)
{
  if (Xlatest_index_node && Xlatest_index_node != node) database.finish_cached_node(*Xlatest_index_node);
  // Cleared before the null check, so a call without a node leaves no shortcut behind and adds no
  // span.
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
  // The shortcut counts only while the span still points at the remembered node, since an update
  // of the list can give a span another node.
  if (Xlatest_index_node && Xlatest_span && Xlatest_span->index_node == Xlatest_index_node && !overlapping &&
      Xlatest_span->holds(target))
    span = Xlatest_span;
  else
    span = find_holding(target);
  if (!span) return nullptr;
  // Remembered only after a hit, so a lookup that finds nothing leaves the shortcut as it was.
  // Changing to another node here does not unload the earlier record; update does that.
  Xlatest_index_node = span->index_node;
  Xlatest_span = span;
  // The record may have been unloaded since it was indexed, so it is fetched through its node. The
  // answer is null when that gives no data record, even though a span was found.
  return database.load_data_record(*span->index_node);
}

// ---------------------------------------------------------------------------------------
// Index list

QWD_variable_index_item* QWD_variable_index_list::find_index(uint16_t rec_type, uint32_t variable_code) const
{
  // 0 stands for any record type or any variable; the first matching item in the order of entry is
  // returned.
  for (WREN::Unidirectional_list_node* n = get_head(); n; n = n->next) {
    auto* item = static_cast<QWD_variable_index_item*>(n->get());
    if ((rec_type == 0 || item->record_type_code == rec_type) &&
        (variable_code == 0 || item->variable_code == variable_code))
      return item;
  }
  return nullptr;
}

// The same check as for the spans: items_by_variable counts what provide_item entered in
// by_variable, and a list of another length makes the callers scan it.
bool QWD_variable_index_list::variable_index_usable() const
{
  return count() == std::min<std::size_t>(items_by_variable, 0xFFFF);
}

// Returns the item of the pair, made when there is none yet, so a pair never gets a second item
// here and get_record can stop at the first that fits.
QWD_variable_index_item* QWD_variable_index_list::provide_item(uint16_t rec_type, uint32_t variable_code)
{
  if (variable_index_usable()) {
    std::vector<QWD_variable_index_item*>& items = by_variable[variable_code];
    for (QWD_variable_index_item* item : items)
      if (item->record_type_code == rec_type) return item;
    auto* item = new QWD_variable_index_item(rec_type, variable_code);
    // List, map entry and counter advance together; a missed step would make variable_index_usable
    // fail from then on.
    append(item);
    items.push_back(item);
    ++items_by_variable;
    return item;
  }
  for (WREN::Unidirectional_list_node* n = get_head(); n; n = n->next) {
    auto* item = static_cast<QWD_variable_index_item*>(n->get());
    if (item->record_type_code == rec_type && item->variable_code == variable_code) return item;
  }
  auto* item = new QWD_variable_index_item(rec_type, variable_code);
  append(item);
  return item;
}

// Here a record type of 0 means any, but a variable code of 0 does not: it is looked up like other
// codes, unlike in find_index.
QWD_data_record* QWD_variable_index_list::get_record(uint16_t rec_type, uint32_t variable_code,
                                                     const QWD_time_query& query,
                                                     QWD_indexed_database& database)
{
  if (variable_index_usable()) {
    // find rather than the [] operator, so that asking for an unknown variable adds no empty entry
    // to the map.
    const auto found = by_variable.find(variable_code);
    if (found == by_variable.end()) return nullptr;
    if (rec_type != 0) {
      // The pair has one item, so its answer is final, also when it is null.
      for (QWD_variable_index_item* item : found->second)
        if (item->record_type_code == rec_type) return item->get_record(query, database);
      return nullptr;
    }
    for (int pass = 0; pass < 2; ++pass) {
      for (QWD_variable_index_item* item : found->second) {
        const bool daily = item->record_type_code == QWD_data_set_year_var_units;
        // The first pass skips items that are not daily, the second those that are. Each item is
        // thus asked once at most, and one without a record for the target lets the search go on.
        if (daily != (pass == 0)) continue;
        if (QWD_data_record* record = item->get_record(query, database)) return record;
      }
    }
    return nullptr;
  }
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

// Enters a record that is already in the file's index; a record without a node there is left out.
void QWD_variable_index_list::append_record(QWD_data_record& record, QWD_indexed_database& database)
{
  WREN::Binary_record_index_node* node = nullptr;
  // A record just appended normally sits at the tail, so that node is tried first and the search
  // through get_index_node_for is needed only when another record is there.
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

// Drops just the shortcuts to the nodes used last. The spans and their nodes stay, so a later
// lookup searches again and reloads what it needs.
void QWD_variable_index_list::finish()
{
  for (WREN::Unidirectional_list_node* n = get_head(); n; n = n->next) {
    auto* item = static_cast<QWD_variable_index_item*>(n->get());
    item->Xlatest_index_node = nullptr;
    item->Xlatest_span = nullptr;
  }
}

namespace {

// Wider than find_index: the asked code may also be the property part of an item's code, so 0x0123
// matches an item with the code 0x40012305.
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
  // The asked codes are copied because the loop overwrites the parameters with those of the item
  // found. Testing against the parameters would turn a 0 for any into the first item's codes.
  const uint16_t asked_type = rec_type;
  const uint32_t asked_variable = variable_code;
  QWD_time_stamped_record_item* found = nullptr;
  for (WREN::Unidirectional_list_node* n = list.get_head(); n; n = n->next) {
    auto* item = static_cast<QWD_variable_index_item*>(n->get());
    if (!item_matches(*item, asked_type, asked_variable)) continue;
    // All items share one bound, so a later item answers only when it beats those before it. With
    // starts 1995001, 1990001 and 1992001 the first two are taken in turn, the third is not, and
    // 1990001 remains.
    if (QWD_time_stamped_record_item* span = (item->*pick)(bound)) {
      found = span;
      rec_type = item->record_type_code;
      variable_code = item->variable_code;
    }
  }
  return found;
}

}  // namespace

// When nothing is found, the bound and both codes come back unchanged.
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

// Null when the node's record cannot be had or is not a data record.
QWD_data_record* QWD_indexed_database::load_data_record(WREN::Binary_record_index_node& node)
{
  return dynamic_cast<QWD_data_record*>(load(node));
}

// Finishes the record of one node and, when the node no longer holds the same object, clears the
// current records if they pointed to it. Without that they would refer to an unloaded record.
void QWD_indexed_database::finish_cached_node(WREN::Binary_record_index_node& node)
{
  // Kept to compare addresses; the object itself is not touched again after the node is finished.
  const WREN::Binary_record* record = node.record;
  // A write that fails ends writing to the file and keeps the reason; finish() reports it.
  (void)finish_node_in_batch(node);
  if (node.record != record) forget_current(record);
}

// Builds the index after the base class has read the file. Where possible it reads just the start
// of each data record, and it loads the record in full otherwise.
bool QWD_indexed_database::initialize()
{
  // A second call must not run through the records again, so it goes straight to the base class.
  if (initialized) return QWD_database::initialize();
  const bool ok = QWD_database::initialize();
  // One record object reads the fields of every record in turn; a code whose records are
  // of another kind than the plain data records is loaded instead.
  QWD_data_record fields(0);
  // Remembers per record code whether `fields` can read it, so that a sample object is made once
  // for a code and not for each record.
  std::map<uint16_t, bool> plain_kind;
  const int hs = header_size();
  for (WREN::Unidirectional_list_node* n = get_head(); n; n = n->next) {
    auto& node = *static_cast<WREN::Binary_record_index_node*>(n->get());
    const uint16_t code = node.get_code();
    if (code & non_data_mask) continue;
    WREN::Date_time earliest = QWD_date_time(0), latest = QWD_date_time(0);
    // A record in memory may hold changes that are not in the file yet, and one without a position
    // cannot be read from it; both take the loading way below.
    if (!node.in_memory() && node.positioned) {
      auto kind = plain_kind.find(code);
      if (kind == plain_kind.end()) {
        // The exact class is asked for, not a base: a derived class could lay out its fields in
        // its own way, which `fields` would read wrongly.
        const std::unique_ptr<WREN::Binary_record> made(instanciate_record(code));
        const bool plain = made && (typeid(*made) == typeid(QWD_data_record) ||
                                    typeid(*made) == typeid(QWD_vector_data_record));
        kind = plain_kind.emplace(code, plain).first;
      }
      const uint32_t length = node.record->length;
      // At most 32 bytes are read, for the fixed fields before the values. Should they need more,
      // the reader overruns and the record is loaded instead.
      const std::size_t ahead = std::min<std::size_t>(length, 32);
      const unsigned char* bytes = kind->second ? read_ahead(node.position + hs, ahead) : nullptr;
      if (bytes) {
        // The same object served the record before, so its fields are reset; one that this record
        // does not store would otherwise keep the earlier record's content.
        fields.rec_code = code;
        fields.date_time.date_num = 0;
        fields.date_time.seconds = 0;
        fields.time_step_units_code = 0;
        fields.variable_code = 0;
        fields.units_code = 0;
        WREN::Binary_record_body_reader body(bytes, ahead, is_big_endian());
        uint16_t count = 0;
        fields.read_fixed_part(body, count);
        // The number of bytes the fixed part took; what is left of the record's length has to be
        // enough for the values.
        const std::size_t fixed = ahead - body.remaining();
        // The body must also hold the values, as loading it would require.
        if (!body.overrun() && length - fixed >= fields.values_size(count)) {
          // Only the number of values is set, without reading them: record_span works from the
          // shape of the record, and here the values stay in the file.
          fields.data_values.set_count(fields.is_data_vector() || fields.is_data_set() ? count : 0);
          record_span(fields, earliest, latest);
          indexes.update(code, fields.get_variable_code(), earliest, latest, &node, *this);
          continue;
        }
      }
    }
    // A record loaded just for its span is unloaded again after indexing, while one that was in
    // memory before is left there for those who use it.
    const bool was_loaded = node.in_memory();
    QWD_data_record* record = load_data_record(node);
    if (!record) continue;
    record_span(*record, earliest, latest);
    indexes.update(record->rec_code, record->get_variable_code(), earliest, latest, &node, *this);
    if (!was_loaded) finish_cached_node(node);
  }
  // The result is the base class's. When it is false because of damage, the records read before
  // the damage have been indexed all the same.
  return ok;
}

// The base class goes first, because the span needs the index node that appending creates. Records
// without data and non-data records stay out of the index.
WREN::Binary_record* QWD_indexed_database::append_record(WREN::Binary_record* record, bool then_be_finished)
{
  WREN::Binary_record* appended = QWD_database::append_record(record, then_be_finished);
  auto* data = dynamic_cast<QWD_data_record*>(appended);
  if (data && data->has_data()) indexes.append_record(*data, *this);
  return appended;
}

bool QWD_indexed_database::finish()
{
  // The shortcuts go before the records are unloaded.
  indexes.finish();
  return QWD_database::finish();
}

// Initializes the file on first use and ignores the result, so a damaged file is searched as far
// as it was read. The current record is not changed.
QWD_data_record* QWD_indexed_database::locate_data_record(uint16_t rec_type, uint32_t variable_code,
                                                          const QWD_time_query& query)
{
  if (!initialized) initialize();
  return indexes.get_record(rec_type, variable_code, query, *this);
}

// The record holding the query's target, or a new one made from the layout. The record found or
// made becomes the current one.
QWD_data_record* QWD_indexed_database::locate_or_create_data_record(
    const QWD_time_query& query, const QWD_data_record_creation_layout& creation_layout, bool& created)
{
  created = false;
  QWD_data_record* record =
      locate_data_record(creation_layout.get_code(), creation_layout.variable_code, query);
  if (!record) {
    // The stamp comes from the target: for 2001200 a year of values is stamped 2001001, so the
    // later days of that year find the same record.
    record =
        make_record(creation_layout, creation_date_time(creation_layout.get_code(), query.target_date_time));
    // Not finished at once, because the caller still writes values into the record.
    append_record(record, false);
    created = true;
  }
  // Set after the append, which can unload the record this series used before and clear the
  // current one with it.
  current_data_rec = record;
  return record;
}

float QWD_indexed_database::get_no_create(uint32_t variable_code, const QWD_time_query& query,
                                          uint32_t& units, uint8_t& attribute)
{
  // Type 0 takes any record type of the variable, the daily year first.
  QWD_data_record* record = locate_data_record(0, variable_code, query);
  if (!record) {
    // The attribute is replaced here, not combined with what the caller passed; the units stay as
    // they were.
    attribute = QWD_attribute_no_record;
    return 0.0f;
  }
  current_data_rec = record;
  return QWD_database::get(variable_code, query, units, attribute);
}

// The record is found or made before the value is tried. `created` therefore tells about the
// record alone: it can be true although the value was not stored, for instance when its units
// cannot be converted.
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

namespace {

// The day after `date_num` (year * 1000 + day of year).
int32_t next_day(int32_t date_num)
{
  const int32_t year = date_num / 1000;
  // The last day depends on the year: 2000365 is followed by 2000366, but 2001365 by 2002001.
  const int32_t last = WREN::date_leap_year(static_cast<int16_t>(year)) ? 366 : 365;
  return date_num % 1000 < last ? date_num + 1 : (year + 1) * 1000 + 1;
}

}  // namespace

// Stores one value for each day from `first_day` on. Each round finds or makes the record of the
// day and stores either a run of days that fits in it or a single day. `created` becomes true as
// soon as one record was made.
void QWD_indexed_database::set_days(const float* values, uint8_t* attributes, uint16_t count,
                                    const WREN::Date& first_day, uint32_t& units,
                                    const QWD_data_record_creation_layout& creation_layout, bool& created,
                                    bool override_safety, QWD_set_status* statuses)
{
  created = false;
  int32_t day = first_day.date_num;
  // No step in the loop head: the single day advances `i` by 1 and a run by its length, each
  // together with `day`.
  for (uint16_t i = 0; i < count;) {
    const QWD_time_query query(QWD_date_time(day, 0), QWD_time_query::at);
    bool made = false;
    QWD_data_record* record = locate_or_create_data_record(query, creation_layout, made);
    created = created || made;
    // A year of daily values whose spans do not overlap others' takes every day of its
    // year that follows, found, converted and indexed once.
    const QWD_variable_index_item* item =
        record && creation_layout.get_code() != 0
            ? indexes.find_index(creation_layout.get_code(), creation_layout.variable_code)
            : nullptr;
    // Runs are for year-stamped data sets with a step of one day. A step code above the highest
    // time code counts as daily too.
    const bool daily_year = record && record->is_data_set() && record->has_year_time_stamp() &&
                            (record->time_step_units_code == QWD_step_day ||
                             record->time_step_units_code > QWD_step_highest_time_code);
    // Made anew in each round, because the next year's record may have other units.
    const QWD_units_conversion conversion(units, record ? record->get_units_code() : 0);
    const bool convertible = units == 0 || conversion.possible();
    // A run ends at the caller's last value, at the span's last day or at index 0x7FFF, whichever
    // comes first. From 2001360 with 10 values left and a span up to 2001365, it takes 6 days and
    // 4 remain for the next record.
    uint16_t index = QWD_no_index;
    uint32_t run = 0;
    // Units that cannot be converted leave the run at 0, so the single-day way reports them.
    // Overlapping spans do too, since the next day might then belong to another record.
    if (daily_year && item && !item->has_overlapping_spans() && convertible) {
      WREN::Date_time earliest = QWD_date_time(0), latest = QWD_date_time(0);
      record_span(*record, earliest, latest);
      if (record->time_step_units_code > QWD_step_highest_time_code)
        record->time_step_units_code = QWD_step_day;
      // Asked for after the step code has been settled as a day, as the index depends on the step.
      index = record->time_step_index(query.target_date_time);
      // The span lies within one year: its days follow one another by number.
      if (day >= earliest.date_num && day <= latest.date_num && index != QWD_no_index)
        run = std::min<uint32_t>({uint32_t(count - i), uint32_t(latest.date_num - day + 1),
                                  index <= 0x7FFF ? 0x8000u - index : 1u});
    }
    if (run == 0) {
      // One day the general way, which says why it was not stored when it was not.
      QWD_set_status outcome = QWD_set_status::no_record;
      if (record)
        set_in_record(*record, values[i], query.target_date_time, units, attributes[i], override_safety,
                      outcome);
      // The outcome is still no_record when there was no record to write to.
      if (statuses) statuses[i] = outcome;
      day = next_day(day);
      ++i;
      continue;
    }
    // Stored in pieces through buffers on the stack: the converted values, and the asked
    // attributes that tell which values were refused.
    constexpr uint32_t piece = 128;
    float converted[piece];
    uint8_t asked[piece];
    for (uint32_t done = 0; done < run;) {
      // A full year of 365 days goes in pieces of 128, 128 and 109.
      const uint32_t n = std::min(piece, run - done);
      const uint32_t at = i + done;
      for (uint32_t k = 0; k < n; ++k)
        converted[k] = units != 0 ? conversion.convert(values[at + k]) : values[at + k];
      // Copied before set_run, which reports the held attributes in the same array and so
      // overwrites the ones asked for.
      if (statuses) std::copy_n(attributes + at, n, asked);
      record->set_run(static_cast<uint16_t>(index + done), converted, attributes + at,
                      static_cast<uint16_t>(n), override_safety);
      // A value is refused only when the held attribute is better, that is different, so an
      // unchanged attribute means stored.
      if (statuses)
        for (uint32_t k = 0; k < n; ++k)
          statuses[at + k] =
              attributes[at + k] == asked[k] ? QWD_set_status::stored : QWD_set_status::refused_quality;
      done += n;
    }
    // The run is no longer than the values left, so the sum stays within `count` and fits in 16
    // bits.
    i = static_cast<uint16_t>(i + run);
    // The day after the run's last may open the next year.
    day = next_day(day + static_cast<int32_t>(run) - 1);
  }
}

// Makes sure that a current record exists, then leaves the checks and the storing to the base
// class. A record made here stays in the index even if the base class then refuses the values.
bool QWD_indexed_database::set_vector(const WREN::Dynamic_float_array& values,
                                      const WREN::Date_time& date_time, uint32_t& units, uint8_t& attribute,
                                      const QWD_data_record_creation_layout& creation_layout, bool& created)
{
  const int32_t year = date_time.get_year();
  // The bounds frame the year of the date, but the lookup goes by the target alone.
  const QWD_time_query query(QWD_date_time(date_time.date_num, date_time.seconds), QWD_time_query::at,
                             QWD_date_time(year * 1000 + 1, 0), QWD_date_time(year * 1000 + 366, 54000));
  locate_or_create_data_record(query, creation_layout, created);
  // A separate flag, since the base class finds a current record, makes none and would overwrite
  // the answer already in `created`.
  bool made_here = false;
  return QWD_database::set_vector(values, date_time, units, attribute, creation_layout, made_here);
}

uint16_t QWD_indexed_database::get_vector(WREN::Dynamic_float_array& values, const QWD_time_query& query,
                                          uint32_t& units, uint8_t& attribute,
                                          const QWD_data_record_creation_layout& creation_layout,
                                          bool& created)
{
  // No record is made by this form; `created` just tells that none holds the target.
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
    // The bit is added to the caller's attribute, whose other bits stay; values and units are not
    // touched.
    attribute |= QWD_attribute_missing;
    return 0;
  }
  current_data_rec = record;
  // The found record's own code is passed on, because `rec_type` may be 0 for any and the base
  // class compares the code with that of the current record.
  return QWD_database::get_vector(values, record->rec_code, variable_code, query, units, attribute, flag);
}

// Gives direct access to a year of daily values in the units they are stored in, with the
// attributes copied alongside by index. The array belongs to the record, so the pointer is good
// only until the record is unloaded.
const WREN::Dynamic_float_array* QWD_indexed_database::get_record_buffer_array(
    uint32_t variable_code, const QWD_time_query& query, WREN::Dynamic_uint8_array& attributes,
    uint8_t time_step_resolution)
{
  if (time_step_resolution != 0) return nullptr;
  QWD_data_record* record = locate_data_record(QWD_data_set_year_var_units, variable_code, query);
  if (!record) return nullptr;
  // Cleared only once a record is found, so that a shorter record leaves no attributes of a longer
  // one behind.
  attributes.clear();
  const uint16_t count = record->get_num_values();
  for (uint16_t i = 0; i < count; ++i) attributes.set(i, record->get_attribute_at(i));
  return &record->data_values;
}

// The start of the earliest matching span, moved on to the first value present in that record.
// Without a match `date_time` comes back unchanged.
WREN::Date_time& QWD_indexed_database::get_earliest_date_time(WREN::Date_time& date_time, uint16_t rec_type,
                                                              uint32_t variable_code)
{
  if (!initialized) initialize();
  // A start later than real spans have, so that the first one met already counts as earlier.
  WREN::Date_time bound = QWD_date_time(9999365, 86400);
  const QWD_time_stamped_record_item* span =
      indexes.get_earliest_record_pos_info(bound, rec_type, variable_code);
  if (!span) return date_time;
  copy_date_time(date_time, bound);
  if (const QWD_data_record* record = load_data_record(*span->index_node)) {
    // The first value present, when the record marks which are.
    WREN::Date_time first = QWD_date_time(9999365, 86400);
    record->get_earliest_date_time(first);
    // Accepted only within the span. If the record reports nothing, `first` keeps its far date,
    // fails the second test and the start of the span stands.
    if (QWD_compare_date_time(first, bound) > 0 && QWD_compare_date_time(first, span->latest_date_time) <= 0)
      copy_date_time(date_time, first);
  }
  return date_time;
}

// The mirror of the earliest date: the end of the latest span, moved back to the last value
// present. For a span of 2001001 to 2001365 whose last value is on day 200 the answer is 2001200.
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
    // If the record reports nothing, `last` stays at 0, which lies before the start of the span,
    // and the span's end is kept.
    if (QWD_compare_date_time(last, bound) < 0 && QWD_compare_date_time(last, span->earliest_date_time) >= 0)
      copy_date_time(date_time, last);
  }
  return date_time;
}

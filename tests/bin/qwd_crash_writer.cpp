// Child program of the database crash test: rewrites the same few yearly series of a
// database over and over, one generation after another, until it is killed. Generation g
// stores the value g in every day; even generations store one attribute for the record,
// odd ones an attribute per value, so the record's size changes too. Each generation writes
// new copies of the records at the end of the file, then frees their old places.
#include <cstdio>
#include <cstdlib>

#include "qwd/record_file.h"
#include "qwd/standard_codes.h"

namespace {

constexpr int variable_count = 6;

void fill(QWD_data_record& record, unsigned generation)
{
  for (uint16_t i = 0; i < 366; ++i) {
    uint8_t attribute = generation % 2 == 0 ? 0 : static_cast<uint8_t>(i % 2);
    record.set_at(i, static_cast<float>(generation), attribute, true);
  }
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: qwd_crash_writer DATABASE\n");
    return 2;
  }
  unsigned generation = 0;  // after a restart, carries on from the newest generation on file
  for (;;) {
    ++generation;
    QWD_record_file file(argv[1], false);
    if (!file.initialize() && !(file.is_damaged() && file.repair())) {
      std::fprintf(stderr, "%s\n", file.get_problem().c_str());
      return 1;
    }
    // A kill between syncing the new copies and freeing the old places leaves two copies of
    // a record; only the newest copy of each series is carried on, so copies do not multiply.
    WREN::Binary_record_index_node* newest[variable_count] = {};
    unsigned newest_generation[variable_count] = {};
    for (auto* n = file.get_head(); n; n = n->next) {
      auto& node = *static_cast<WREN::Binary_record_index_node*>(n->get());
      if (node.get_code() & non_data_mask) continue;
      auto* record = dynamic_cast<QWD_data_record*>(file.load(node));
      if (!record || record->variable_code < 1 || record->variable_code > variable_count) {
        std::fprintf(stderr, "unexpected record: %s\n", file.get_problem().c_str());
        return 1;
      }
      const auto stored = static_cast<unsigned>(record->data_values.get_no_resize(0));
      const uint32_t v = record->variable_code - 1;
      if (!newest[v] || stored >= newest_generation[v]) {
        newest[v] = &node;
        newest_generation[v] = stored;
      }
      if (stored >= generation) generation = stored + 1;
    }
    for (int v = 0; v < variable_count; ++v)
      if (newest[v]) fill(*static_cast<QWD_data_record*>(file.load(*newest[v])), generation);
    for (int v = 0; v < variable_count; ++v) {
      if (newest[v]) continue;
      WREN::Date_time start;
      start.date_num = 2001001;
      start.seconds = 0;
      QWD_data_record_creation_layout layout(QWD_data_set_year_var_units, static_cast<uint32_t>(v + 1),
                                             QWD_STD_UC_millimeters, QWD_step_day, 0, 366);
      auto* record = new QWD_data_record(layout, start);
      fill(*record, generation);
      file.append_record(record, false);
    }
    if (!file.finish()) {
      std::fprintf(stderr, "%s\n", file.get_problem().c_str());
      return 1;
    }
  }
}

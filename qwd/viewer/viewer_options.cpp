/*
 * Binds the graph viewer's option file to lists of graphs and variables, then turns the variable
 * numbers held by the graphs into pointers. get_start empties the lists, the section handlers set
 * up in expect_structure fill them, and get_end hands each variable with its position to every
 * graph. Selection queries go mostly through those pointers, so they give full answers only after
 * get_end. The pointers lead into graph_variables and hold only while that list keeps its
 * elements.
 */
#include "qwd/viewer/viewer_options.h"

#include <algorithm>
#include <memory>

namespace {

// A layered variable's code carries its layer in bits 0 to 7.
uint32_t property_of(uint32_t code)
{
  // The top byte drops out in both cases: 0x02870001 has bit 30 clear and gives 0x870001, while
  // 0x41860203 has it set and gives 0x8602, without its layer 03.
  return (code & 0x40000000U) ? (code >> 8) & 0xFFFFU : code & 0xFFFFFFU;
}

// The numbered sections of one list: the element at the section's position binds its keys;
// a section beyond the list's end (a file being read) makes a new element first. Files that
// number from 1 are read as well, so the position is the index less the first number.
template <class Element>
class QWV_section_VV : public WREN::VV_list_enumerated_section {
 public:
  QWV_section_VV(std::string_view prefix, WREN::Unidirectional_list& list)
      : WREN::VV_list_enumerated_section(prefix, list, false)
  {
    accept_both_count_keys(true);
  }
  // Returning false refuses the section; nothing is bound or added then.
  bool setup_element_structure(WREN::Data_record& record, int16_t index) override
  {
    // Section 3 of a file that numbers from 1 is position 2. Section 0 of such a file would be
    // position -1 and is refused.
    int32_t position = index - (one_based ? 1 : 0);
    if (position < 0) return false;
    // Stays null when the position skips past the next free place. With two elements in the list,
    // positions 0 and 1 are reused, 2 appends, and 3 is refused, so new sections have to come
    // without gaps.
    WREN::Container_item* element = nullptr;
    if (position < list.count())
      element = list.get_at(static_cast<uint16_t>(position));
    else if (position == list.count())
      element = list.append(new Element());
    if (!element) return false;
    element->setup_structure(record);
    return true;
  }
};

}  // namespace

// ---- QWV_graph_variable ----

int QWV_graph_variable::compare(const WREN::Container_item& other) const
{
  uint32_t mine = property_of(var_code);
  // The cast is unchecked, so both items must be graph variables. Codes that differ only in the
  // top byte or the layer compare as equal.
  uint32_t theirs = property_of(static_cast<const QWV_graph_variable&>(other).var_code);
  return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}

std::string& QWV_graph_variable::label(std::string& buffer) const
{
  // Whatever the caller left in the buffer is dropped; a graph variable has an empty label.
  buffer.clear();
  return buffer;
}

void QWV_graph_variable::setup_structure(WREN::Data_record& record)
{
  record.expect_uint32("QWD_variable_code", var_code);
  record.expect_uint32("QWD_units_code", preferred_units);
  record.expect_int32("color_RGB", color_RGB);
  record.expect_bool("top_to_bottom", top_to_bottom);
}

// ---- QWV_graph ----

std::string& QWV_graph::get_key(std::string& buffer) const
{
  // The key is copied into the caller's buffer, so the returned reference lives as long as that
  // buffer, not the graph.
  buffer = description;
  return buffer;
}

void QWV_graph::setup_structure(WREN::Data_record& record)
{
  record.expect_string("description", description, 128);
}

// ---- QWV_time_series_graph ----

void QWV_time_series_graph::clear_graph_variable_arrays()
{
  // Numbers and pointers are parallel arrays, so both are cleared together; a pointer left behind
  // would still count in is_selected.
  graph_variable_index.fill(0);
  graph_variable.fill(nullptr);
}

void QWV_time_series_graph::setup_structure(WREN::Data_record& record)
{
  QWV_graph::setup_structure(record);
  record.expect_int16_array("", graph_variable_index.data(), false, qwv_curve_slots - 1);
}

bool QWV_time_series_graph::is_selected(uint32_t code) const
{
  // Slots that are free or not yet resolved hold null and are passed over. The whole code is
  // compared, not just its property, so a maximum temperature does not select the minimum.
  return std::any_of(graph_variable.begin(), graph_variable.end(),
                     [code](const QWV_graph_variable* v) { return v && v->var_code == code; });
}

void QWV_time_series_graph::append_graph_variable(int16_t number, const QWV_graph_variable* variable)
{
  for (int slot = 0; slot < qwv_curve_slots; ++slot)
    if (graph_variable_index[slot] == 0) {
      graph_variable_index[slot] = number;
      graph_variable[slot] = variable;
      return;
    }
}

void QWV_time_series_graph::set_respective_graph_variable(int16_t number, const QWV_graph_variable* variable)
{
  // The loop does not stop at the first match, because a graph may name the same variable in
  // several slots.
  for (int slot = 0; slot < qwv_curve_slots; ++slot)
    if (graph_variable_index[slot] == number) graph_variable[slot] = variable;
}

// ---- QWV_layer_graph ----

void QWV_layer_graph::setup_structure(WREN::Data_record& record)
{
  QWV_time_series_graph::setup_structure(record);
  // This is the layer graph's own single number, not the base's array, which the call above has
  // already bound.
  record.expect_int16("graph_variable", graph_variable_index);
  record.expect_int32("color_ramp_low_RGB", color_ramp_low_RGB);
  record.expect_int32("color_ramp_med_RGB", color_ramp_med_RGB);
  record.expect_uint32("layer_QWD_variable_code", layer_QWD_variable_code);
}

bool QWV_layer_graph::is_selected(uint32_t code) const
{
  // The layer code is compared directly and needs no resolved pointer, unlike the plotted variable
  // and the curves of the base.
  return (graph_variable && graph_variable->var_code == code) || layer_QWD_variable_code == code ||
         QWV_time_series_graph::is_selected(code);
}

void QWV_layer_graph::set_respective_graph_variable(int16_t number, const QWV_graph_variable* variable)
{
  QWV_time_series_graph::set_respective_graph_variable(number, variable);
  // Here 0 is an ordinary number that names the first variable; it does not mean "free" as it does
  // in the curve slots.
  if (graph_variable_index == number) graph_variable = variable;
}

// ---- QWV_option_parameters ----

QWV_option_parameters::QWV_option_parameters() : WREN::Data_record("graph_viewer", false) {}

void QWV_option_parameters::expect_structure()
{
  set_current_section("graph_viewer");
  expect_enumerated_section(new QWV_section_VV<QWV_time_series_graph>("time_series_graph", time_series_graph_list));
  expect_enumerated_section(new QWV_section_VV<QWV_layer_graph>("layer_graph", layer_graph_list));
  expect_enumerated_section(new QWV_section_VV<QWV_graph_variable>("graph_variable", graph_variables));
  // Leaves "graph_viewer" as the current section once the numbered sections are registered.
  set_current_section("graph_viewer");
}

void QWV_option_parameters::get_start()
{
  // The file's sections make the elements; none are left from an earlier read.
  time_series_graph_list.delete_all();
  layer_graph_list.delete_all();
  // The variables go last, so no graph is left holding a pointer to a deleted variable.
  graph_variables.delete_all();
}

void QWV_option_parameters::get_end()
{
  // The number is the variable's place in the list: the third variable gets 2, and each slot
  // holding 2 then points to it.
  int16_t number = 0;
  for (WREN::Unidirectional_list_node* v = graph_variables.get_head(); v; v = v->next, ++number) {
    auto* variable = static_cast<const QWV_graph_variable*>(v->get());
    // Both lists hold types derived from QWV_time_series_graph, which makes the cast below valid.
    // The call is virtual, so a layer graph also resolves its plotted variable.
    for (WREN::Unidirectional_list* graphs : {&time_series_graph_list, &layer_graph_list})
      for (WREN::Unidirectional_list_node* g = graphs->get_head(); g; g = g->next)
        static_cast<QWV_time_series_graph*>(g->get())->set_respective_graph_variable(number, variable);
  }
}

bool QWV_option_parameters::is_selected(uint32_t code) const
{
  for (const WREN::Unidirectional_list* graphs : {&time_series_graph_list, &layer_graph_list})
    for (WREN::Unidirectional_list_node* g = graphs->get_head(); g; g = g->next)
      if (static_cast<const QWV_time_series_graph*>(g->get())->is_selected(code)) return true;
  return false;
}

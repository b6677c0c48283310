#pragma once
// The option file of the graph viewer for output databases (".qwv", "Graph viewer options"):
// which time-series and layer graphs it draws, and the variables, units and colours they
// refer to. Graphs name their variables by number, counted from 0 in the file's order of
// "graph_variable" sections; after reading, each number is resolved to its variable.
//
// Numbered sections count from 0 ("time_series_graph_0", count key
// "time_series_graph_count"); files that number from 1 with the count key
// "time_series_graphs" are read too.
#include <array>
#include <cstdint>
#include <string>

#include "wren/format/data_record.h"
#include "wren/struct/list.h"

// One variable that graphs refer to by its number.
class QWV_graph_variable : public WREN::Container_item {
 public:
  uint32_t var_code = 0;
  uint32_t preferred_units = 0;
  int32_t color_RGB = 0;
  bool top_to_bottom = false;

  // By the code's property: bits 8 to 23 of a layered code (bit 30 set), bits 0 to 23 of
  // any other.
  int compare(const WREN::Container_item& other) const override;
  std::string& label(std::string& buffer) const override;
  void write(std::ostream& strm) const override {}
  void setup_structure(WREN::Data_record& record) override;
};

class QWV_graph : public WREN::Association {
 public:
  std::string description;  // at most 128 characters; the graph's key

  std::string& get_key(std::string& buffer) const override;
  void setup_structure(WREN::Data_record& record) override;
};

inline constexpr int qwv_curve_slots = 32;

// A time-series graph of up to 32 curves; slot index 0 marks a free slot.
class QWV_time_series_graph : public QWV_graph {
 public:
  std::array<int16_t, qwv_curve_slots> graph_variable_index{};
  std::array<const QWV_graph_variable*, qwv_curve_slots> graph_variable{};

  QWV_time_series_graph() = default;
  void clear_graph_variable_arrays();
  void write(std::ostream& strm) const override {}
  void setup_structure(WREN::Data_record& record) override;
  // True when one of the slots holds a variable of that code.
  virtual bool is_selected(uint32_t code) const;
  // The first free slot takes the number and the variable; nothing when all are taken.
  void append_graph_variable(int16_t number, const QWV_graph_variable* variable);
  // Every slot that holds `number` (free slots hold 0) resolves to `variable`.
  virtual void set_respective_graph_variable(int16_t number, const QWV_graph_variable* variable);
};

// A graph of one layered variable with a colour ramp.
class QWV_layer_graph : public QWV_time_series_graph {
 public:
  // The plotted variable; these two hide the base's arrays of the same names.
  int16_t graph_variable_index = 0;
  const QWV_graph_variable* graph_variable = nullptr;
  int32_t color_ramp_low_RGB = 0;
  int32_t color_ramp_med_RGB = 0;
  uint32_t layer_QWD_variable_code = 0;

  void setup_structure(WREN::Data_record& record) override;
  bool is_selected(uint32_t code) const override;
  void set_respective_graph_variable(int16_t number, const QWV_graph_variable* variable) override;
};

class QWV_option_parameters : public WREN::Data_record {
 public:
  WREN::Bidirectional_list time_series_graph_list;
  WREN::Bidirectional_list layer_graph_list;
  WREN::Bidirectional_list graph_variables;

  // Kept by the viewer while it runs; the file does not store them.
  std::string description;
  bool continuous_update = false;
  double start_date_time = 0;
  double end_date_time = 0;
  double highlight_date_time = 0;
  double current_date_time = 0;

  QWV_option_parameters();
  void expect_structure() override;
  void get_start() override;
  // Resolves every graph's variable numbers to the variables read.
  void get_end() override;
  bool is_selected(uint32_t code) const;
};

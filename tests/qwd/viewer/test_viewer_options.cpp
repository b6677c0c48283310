// The graph viewer's option file: graphs name their variables by number, and the file
// reads and writes back to the same sections and keys.
#include <gtest/gtest.h>

#include <string>

#include "qwd/viewer/viewer_options.h"
#include "tests/support/temp_tree.h"
#include "wren/format/vv_file.h"

namespace {

// Two time-series graphs, one layer graph and three variables, numbered from 0 as written.
const char* const two_graphs_three_variables =
    "[graph_viewer]\r\n"
    "time_series_graph_count=2\r\n"
    "layer_graph_count=1\r\n"
    "graph_variable_count=3\r\n"
    "[time_series_graph_0]\r\n"
    "description=Water\r\n"
    "0=1\r\n1=0\r\n2=0\r\n3=2\r\n4=0\r\n5=0\r\n6=0\r\n7=0\r\n8=0\r\n9=0\r\n10=0\r\n11=0\r\n12=0\r\n"
    "13=0\r\n14=0\r\n15=0\r\n16=0\r\n17=0\r\n18=0\r\n19=0\r\n20=0\r\n21=0\r\n22=0\r\n23=0\r\n24=0\r\n"
    "25=0\r\n26=0\r\n27=0\r\n28=0\r\n29=0\r\n30=0\r\n31=0\r\n"
    "[time_series_graph_1]\r\n"
    "description=Crop\r\n"
    "0=1\r\n1=0\r\n2=0\r\n3=0\r\n4=0\r\n5=0\r\n6=0\r\n7=0\r\n8=0\r\n9=0\r\n10=0\r\n11=0\r\n12=0\r\n"
    "13=0\r\n14=0\r\n15=0\r\n16=0\r\n17=0\r\n18=0\r\n19=0\r\n20=0\r\n21=0\r\n22=0\r\n23=0\r\n24=0\r\n"
    "25=0\r\n26=0\r\n27=0\r\n28=0\r\n29=0\r\n30=0\r\n31=0\r\n"
    "[layer_graph_0]\r\n"
    "description=Soil water\r\n"
    "0=0\r\n1=0\r\n2=0\r\n3=0\r\n4=0\r\n5=0\r\n6=0\r\n7=0\r\n8=0\r\n9=0\r\n10=0\r\n11=0\r\n12=0\r\n"
    "13=0\r\n14=0\r\n15=0\r\n16=0\r\n17=0\r\n18=0\r\n19=0\r\n20=0\r\n21=0\r\n22=0\r\n23=0\r\n24=0\r\n"
    "25=0\r\n26=0\r\n27=0\r\n28=0\r\n29=0\r\n30=0\r\n31=0\r\n"
    "graph_variable=2\r\n"
    "color_ramp_low_RGB=255\r\n"
    "color_ramp_med_RGB=65280\r\n"
    "layer_QWD_variable_code=1073807616\r\n"
    "[graph_variable_0]\r\n"
    "QWD_variable_code=2163457\r\n"
    "QWD_units_code=1\r\n"
    "color_RGB=16711680\r\n"
    "top_to_bottom=0\r\n"
    "[graph_variable_1]\r\n"
    "QWD_variable_code=2163458\r\n"
    "QWD_units_code=2\r\n"
    "color_RGB=255\r\n"
    "top_to_bottom=0\r\n"
    "[graph_variable_2]\r\n"
    "QWD_variable_code=1073807617\r\n"
    "QWD_units_code=3\r\n"
    "color_RGB=65280\r\n"
    "top_to_bottom=1\r\n";

// Returns the list's own element, and the tests compare addresses with it. A slot therefore
// matches only when it points at that very variable, not at a copy with equal fields.
const QWV_graph_variable* variable_at(const QWV_option_parameters& options, uint16_t n)
{
  return static_cast<const QWV_graph_variable*>(options.graph_variables.get_at(n));
}

// Serves both graph lists, since QWV_layer_graph derives from QWV_time_series_graph. The index
// must lie within the list, because the element is dereferenced at once.
const QWV_time_series_graph& graph_at(const WREN::Bidirectional_list& list, uint16_t n)
{
  return *static_cast<const QWV_time_series_graph*>(list.get_at(n));
}

TEST(ViewerOptions, ReadResolvesNumbersAndWritesBackTheSameFile)
{
  Temp_tree tree;
  put_text(tree.path("a.qwv"), two_graphs_three_variables);
  QWV_option_parameters options;
  WREN::VV_file in(tree.path("a.qwv"));
  ASSERT_TRUE(in.get(options)) << in.error();

  // The counts are asserted, not just expected, because the lines below index into these lists.
  ASSERT_EQ(options.time_series_graph_list.count(), 2);
  ASSERT_EQ(options.layer_graph_list.count(), 1);
  ASSERT_EQ(options.graph_variables.count(), 3);
  const QWV_time_series_graph& water = graph_at(options.time_series_graph_list, 0);
  EXPECT_EQ(water.description, "Water");
  // Slot 3 holds 2: the third variable. Free slots hold 0 and so show the first.
  EXPECT_EQ(water.graph_variable[3], variable_at(options, 2));
  EXPECT_EQ(water.graph_variable[0], variable_at(options, 1));
  EXPECT_EQ(water.graph_variable[5], variable_at(options, 0));
  // The list is read through the base type, so the layer graph's own fields need this second cast,
  // which is valid only for elements of layer_graph_list.
  const auto& layer = static_cast<const QWV_layer_graph&>(graph_at(options.layer_graph_list, 0));
  // In a layer graph this name is a single pointer, read from the key graph_variable=2, and not
  // the array of numbered slots seen through the base type.
  EXPECT_EQ(layer.graph_variable, variable_at(options, 2));
  EXPECT_EQ(layer.color_ramp_med_RGB, 65280);
  EXPECT_TRUE(variable_at(options, 2)->top_to_bottom);

  EXPECT_TRUE(options.is_selected(2163458));     // slot 0 of the first graph
  // No variable has this code: the nearest, variable 2, has 1073807617. The match can only come
  // from layer_QWD_variable_code.
  EXPECT_TRUE(options.is_selected(1073807616));  // the layer graph's layered code
  EXPECT_FALSE(options.is_selected(999));

  WREN::VV_file out(tree.path("b.qwv"));
  ASSERT_TRUE(out.set(options)) << out.error();
  // The whole text is compared, so key order, line ends and free slots must survive too. Slots are
  // pointers by now and have to be turned back into numbers: slot 3 of the first graph must come
  // out as 3=2.
  EXPECT_EQ(file_text(tree.path("b.qwv")), two_graphs_three_variables);
}

// A slot number outside the list does not make the read fail. With one variable, 7 and -3 both
// leave a null pointer, while slot 2, which the file omits, counts as 0 and gets the first
// variable.
TEST(ViewerOptions, ASlotPastTheVariableListStaysUnresolved)
{
  Temp_tree tree;
  put_text(tree.path("a.qwv"),
           "[graph_viewer]\r\ntime_series_graph_count=1\r\ngraph_variable_count=1\r\n"
           "[time_series_graph_0]\r\ndescription=X\r\n0=7\r\n1=-3\r\n"
           "[graph_variable_0]\r\nQWD_variable_code=5\r\n");
  QWV_option_parameters options;
  WREN::VV_file in(tree.path("a.qwv"));
  ASSERT_TRUE(in.get(options)) << in.error();
  const QWV_time_series_graph& graph = graph_at(options.time_series_graph_list, 0);
  EXPECT_EQ(graph.graph_variable[0], nullptr);
  EXPECT_EQ(graph.graph_variable[1], nullptr);
  EXPECT_EQ(graph.graph_variable[2], variable_at(options, 0));
  // 7 is a slot's number here, not a variable code. The search also has to get past the two null
  // slots.
  EXPECT_FALSE(options.is_selected(7));
}

// Here the count keys have other names and the sections start at 1, but slot values still count
// from 0: 0=1 means the second variable, code 22, from section graph_variable_2.
TEST(ViewerOptions, FilesNumberedFromOneAreReadAndWrittenNumberedFromZero)
{
  Temp_tree tree;
  put_text(tree.path("a.qwv"),
           "[graph_viewer]\r\ntime_series_graphs=1\r\ngraph_variables=2\r\n"
           "[time_series_graph_1]\r\ndescription=One\r\n0=1\r\n"
           "[graph_variable_1]\r\nQWD_variable_code=11\r\n"
           "[graph_variable_2]\r\nQWD_variable_code=22\r\n");
  QWV_option_parameters options;
  WREN::VV_file in(tree.path("a.qwv"));
  ASSERT_TRUE(in.get(options)) << in.error();
  ASSERT_EQ(options.graph_variables.count(), 2);
  EXPECT_EQ(variable_at(options, 1)->var_code, 22u);
  EXPECT_EQ(graph_at(options.time_series_graph_list, 0).graph_variable[0], variable_at(options, 1));

  // Writes over the file just read, so the checks below also show that the old keys and sections
  // do not linger beside the new ones.
  WREN::VV_file out(tree.path("a.qwv"));
  ASSERT_TRUE(out.set(options)) << out.error();
  std::string text = file_text(tree.path("a.qwv"));
  EXPECT_NE(text.find("graph_variable_count=2"), std::string::npos) << text;
  EXPECT_EQ(text.find("graph_variables="), std::string::npos) << text;
  EXPECT_EQ(text.find("[graph_variable_2]"), std::string::npos) << text;
  // Code 22 has moved from section 2 to section 1, and its code must be the first key under the
  // header.
  EXPECT_NE(text.find("[graph_variable_1]\r\nQWD_variable_code=22"), std::string::npos) << text;
}

TEST(ViewerOptions, VariablesSortByTheirProperty)
{
  QWV_graph_variable plain, layered, other;
  plain.var_code = 0x00012345;
  layered.var_code = 0x40123405;  // layer 5 of property 0x1234
  other.var_code = 0x00001234;
  // The raw codes differ, yet they compare equal because the layer is left out and both have
  // property 0x1234.
  EXPECT_EQ(layered.compare(other), 0);
  // As raw numbers 0x00012345 is below 0x40123405, so this order holds only if properties are
  // compared.
  EXPECT_GT(plain.compare(layered), 0);
}

}  // namespace

// The crop editor on hand-made crop files, driven through its controls as a user would.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <set>
#include <sstream>

#include "../../../support/file_size_limit.h"
#include "../../../support/unfinished_save.h"
#include "agrotope/cpp/suite_paths.h"
#include "agrotope/windows/editors/crop_editor.h"
#include "editor_test.h"
#include "wren/format/vv_file.h"
#include "wren/jiv/list_box.h"

namespace {

namespace C = crop_editor;
using platform::ui::Answer;

// Values of the record's kind field. They are separate from the positions in the class list that
// load_defaults_of takes: wine grape is 7 here but entry 15 there. The loop over every kind
// further down relies on wine_grape being the highest.
constexpr std::uint8_t seed = 1, tuber = 3, leaf = 4, pasture = 5, wine_grape = 7;

// The tests act through controls and then read the dialog's own record, so an expectation sees the
// value the editor would save. Files are read back as text from the temporary tree, which checks
// the units and spelling on disk separately from the record.
class CropEditor : public editor_test::Editor_test {
 protected:
  void TearDown() override
  {
    // The suite paths are reset after the base class has finished, so its teardown still runs with
    // the paths the test installed. Without the reset, a later test would look for default crops
    // in this test's folder.
    Editor_test::TearDown();
    reset_ag_suite_paths();
  }
  // maize.crp in the working folder, opened in the editor.
  void open_maize()
  {
    // The test works on a copy, so a save never changes the stored maize.crp. Calling this again
    // also puts the original contents back.
    tree.write("work/maize.crp", Temp_tree::read_file(editor_test::data("maize.crp")));
    ASSERT_TRUE(open(Document_kind::crop, tree.path("work/maize.crp")));
  }
  // A suite whose default crop folder holds the test's default files.
  void install_default_folder()
  {
    // Just these two classes get a default file. The test for a missing default relies on sorghum
    // having none here.
    for (const char* name : {"WINEGRAPE.crp", "POTATO.crp"})
      tree.write(std::string("suite/agrotope/default/") + name,
                 Temp_tree::read_file(editor_test::data(std::string("crop_default/") + name)));
    install_ag_suite_paths(
        std::make_unique<AG_suite_paths>(WREN::Directory_name(tree.path("suite/agrotope")), false));
  }
  // The cast is unchecked, so this and the helpers built on it may be used only while a crop
  // document is open.
  CropDialog& dialog() { return static_cast<CropDialog&>(form()); }
  // This is the live record, not a copy. A value set through it skips the controls, so the page
  // must be shown again before the form follows it.
  Valid_crop_parameters& record() { return dialog().record; }
  Validation_status report_status() { return static_cast<CropDocument&>(*document).report_status; }
  // The user picks the class in the list, then presses "<- Load defaults".
  void load_defaults_of(int crop_class)
  {
    wxChoice* list = dialog().class_combo().choice_window();
    // SetSelection changes the choice without sending an event, so the event a real pick would
    // cause is built and dispatched by hand. Without it the editor would not be told of the new
    // class.
    list->SetSelection(crop_class);
    wxCommandEvent picked(wxEVT_CHOICE, list->GetId());
    picked.SetInt(crop_class);
    picked.SetEventObject(list);
    list->ProcessWindowEvent(picked);
    press(C::load_defaults_button);
  }
  std::string units_of_light() { return record().v_light_to_biomass.units; }
  bool checked(int id) { return static_cast<wxCheckBox*>(control(id))->GetValue(); }
  // The page's controls that are shown now.
  std::set<int> shown_now(int page)
  {
    std::set<int> shown;
    // Only items of exactly this page count; those with page 0 or below belong to no single page.
    // IsShown gives the control's own flag, which is what the page rules set.
    for (const platform::gui::Template_item& item : form().dialog_template().items)
      if (item.page == page && control(item.id)->IsShown()) shown.insert(item.id);
    return shown;
  }
  // What the file holds, written by a record of the editor's kind.
  std::string written_by(Valid_crop_parameters& crop, const std::string& name)
  {
    // Writing a record out and comparing the text covers all the saved keys at once. The name must
    // differ from the open document's file, or the helper would overwrite what the test is about
    // to check.
    WREN::VV_file file(tree.path(name));
    EXPECT_TRUE(file.set(crop));
    return tree.read(name);
  }
};

TEST_F(CropEditor, ValuesChangedOnSeveralPagesAreSavedWithTheUnknownKeyAndTheReport)
{
  open_maize();
  EXPECT_EQ(static_cast<const std::string&>(global_options.last_crop), tree.path("work/maize.crp"));
  // The record holds light in g/MJ while the file holds a thousandth of that: 3.0 here is
  // light_to_biomass=0.00300 on disk. Many checks below look for one of the two forms to catch a
  // conversion that was skipped or done twice.
  EXPECT_FLOAT_EQ(record().reference_light_to_biomass, 3.0f);
  EXPECT_EQ(units_of_light(), "g/MJ");
  EXPECT_TRUE(record().has_flowering && record().has_grain_filling);
  EXPECT_FALSE(document->is_modified());

  click_radio(C::small_grain_radio);
  click_radio(C::C3_radio);
  auto* pages = static_cast<wxListBox*>(control(C::page_list));
  // List entries count from 0 and pages from 1, so entry 0 stands for page 1, and picking entry 1
  // must lead to current_page 2.
  EXPECT_EQ(pages->GetSelection(), 0);
  pages->SetSelection(1);
  wxCommandEvent picked(wxEVT_LISTBOX, pages->GetId());
  picked.SetInt(1);
  picked.SetEventObject(pages);
  pages->ProcessWindowEvent(picked);
  EXPECT_EQ(form().current_page, 2);
  type(C::max_water_uptake_bar, "12");
  form().show_page(3);
  type(C::max_LAI_bar, "6.5");
  type(C::leaf_duration_bar, "1200");  // out of its warning range in the file
  form().show_page(4);
  EXPECT_TRUE(shown(C::DD_begin_flower_bar));
  // The control is checked as shown just before this click, so its absence afterwards is due to
  // the click alone. The page is not shown again in between.
  click_check_box(C::flowering_check);
  EXPECT_FALSE(record().has_flowering);
  EXPECT_FALSE(shown(C::DD_begin_flower_bar));
  form().show_page(9);
  click_check_box(C::nitrogen_fixation_check);
  type(C::adjust_N_uptake_bar, "1.2");
  form().show_page(13);
  click_check_box(C::sens_cold_check);
  type(C::damage_cold_temp_bar, "-3");
  EXPECT_TRUE(document->is_modified());

  ASSERT_TRUE(document->save());
  EXPECT_FALSE(document->is_modified());
  // The whole file is compared, so a key that was lost, moved or formatted differently fails the
  // test even if no step above touched it.
  EXPECT_EQ(tree.read("work/maize.crp"), Temp_tree::read_file(editor_test::data("maize_expected.crp")));
  // The editor goes on in its own units after the write, with the value as it was.
  EXPECT_EQ(record().reference_light_to_biomass, 3.0f);
  // The unit text is checked together with the number because the two must change as a pair: 3.0
  // with the file's unit, or 0.003 with g/MJ, would mislead the user and spoil the next save.
  EXPECT_EQ(units_of_light(), "g/MJ");
  const std::string report = tree.read("work/maize.htm");
  EXPECT_NE(report.find("g/MJ"), std::string::npos);
  EXPECT_EQ(report_status(), good_status) << report;
}

TEST_F(CropEditor, ANewCropIsSavedUnderTheChosenNameWithTheRecordsDefaultsInFileUnits)
{
  ASSERT_TRUE(open(Document_kind::crop, ""));
  EXPECT_FLOAT_EQ(record().reference_light_to_biomass, 3.0f);
  EXPECT_EQ(units_of_light(), "g/MJ");
  // The reply is queued before the save, because the document has no path yet and asks for one
  // while save() runs.
  ui.prompter.choose(tree.path("work/new.crp"));
  ASSERT_TRUE(document->save());
  EXPECT_EQ(document->path(), tree.path("work/new.crp"));
  // This record has never been in the editor. Equal text shows that opening and saving a new crop
  // adds nothing and leaves no editor units behind.
  Valid_crop_parameters defaults;
  EXPECT_EQ(tree.read("work/new.crp"), written_by(defaults, "work/defaults.crp"));
  EXPECT_NE(tree.read("work/new.crp").find("light_to_biomass=0.00300 "), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(tree.path("work/new.htm")));
}

// The rules of pages 3, 4, 7, 9 and 12, as functions of the record and on the form.
TEST_F(CropEditor, PagesShowTheControlsTheRecordCallsFor)
{
  struct Case {
    const char* name;
    bool perennial;
    std::uint8_t kind;
    std::set<int> hidden;  // of the pages with rules
  };
  const std::set<int> unstressed = {C::sens_water_stress_label, C::ndx_unstressed_bar};
  // Each list holds the controls that must be hidden on the five pages taken together; the rest of
  // those pages must be shown. Annual crops hide the dormancy temperature and dates but show
  // dormancy_NA_label, and perennial crops do the reverse. Maize has flowering and grain filling,
  // so their controls are missing only where the class rules them out.
  const Case cases[] = {
      {"annual seed",
       false,
       seed,
       {C::DD_tuber_init_bar, C::DDD_tuber_init_label, C::DD_veraison_bar, C::ndx_growth_bar,
        C::ndx_tuber_init_bar, C::ndx_tuber_growth_bar, C::max_fruit_load_bar, C::fract_total_solids_bar,
        C::min_N_conc_harvest_bar, C::induce_dormancy_temp_bar, C::start_dormancy_valid_label,
        C::start_dormancy_valid_button, C::leave_dormancy_valid_label, C::leave_dormancy_valid_button}},
      {"annual tuber",
       false,
       tuber,
       {C::grainfilling_check, C::DD_begin_grain_fill_bar, C::DD_veraison_bar, C::ndx_growth_bar,
        C::ndx_flowering_bar, C::ndx_filling_bar, C::translocation_bar, C::max_fruit_load_bar,
        C::fract_total_solids_bar, C::min_N_conc_harvest_bar, C::induce_dormancy_temp_bar,
        C::start_dormancy_valid_label, C::start_dormancy_valid_button, C::leave_dormancy_valid_label,
        C::leave_dormancy_valid_button}},
      {"perennial pasture",
       true,
       pasture,
       {C::leaf_duration_bar,       C::leaf_duration_sens_bar, C::DD_tuber_init_bar,
        C::DDD_tuber_init_label,    C::DDD_peak_LAI_label,     C::peak_LAI_bar,
        C::DD_veraison_bar,         C::DD_begin_maturity_bar,  C::DDD_begin_maturity_label,
        C::sens_water_stress_label, C::ndx_unstressed_bar,     C::ndx_growth_bar,
        C::ndx_flowering_bar,       C::ndx_filling_bar,        C::ndx_tuber_init_bar,
        C::ndx_tuber_growth_bar,    C::translocation_bar,      C::max_fruit_load_bar,
        C::fract_total_solids_bar,  C::N_max_conc_mature_bar,  C::N_min_conc_mature_bar,
        C::max_N_stubble_bar,       C::dormancy_NA_label}},
      {"perennial wine grape",
       true,
       wine_grape,
       {C::leaf_duration_bar, C::leaf_duration_sens_bar, C::DD_tuber_init_bar, C::DDD_tuber_init_label,
        C::DDD_peak_LAI_label, C::peak_LAI_bar, C::sens_water_stress_label, C::ndx_unstressed_bar,
        C::ndx_growth_bar, C::ndx_flowering_bar, C::ndx_filling_bar, C::ndx_tuber_init_bar,
        C::ndx_tuber_growth_bar, C::N_max_conc_mature_bar, C::N_min_conc_mature_bar, C::max_N_stubble_bar,
        C::dormancy_NA_label}},
      {"perennial leaf",
       true,
       leaf,
       {C::leaf_duration_bar,      C::leaf_duration_sens_bar, C::DD_tuber_init_bar,
        C::DDD_tuber_init_label,   C::DDD_peak_LAI_label,     C::peak_LAI_bar,
        C::DD_veraison_bar,        C::DD_begin_maturity_bar,  C::DDD_begin_maturity_label,
        C::ndx_flowering_bar,      C::ndx_filling_bar,        C::ndx_tuber_init_bar,
        C::ndx_tuber_growth_bar,   C::translocation_bar,      C::max_fruit_load_bar,
        C::fract_total_solids_bar, C::N_max_conc_mature_bar,  C::N_min_conc_mature_bar,
        C::max_N_stubble_bar,      C::dormancy_NA_label}},
  };
  open_maize();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Setting the fields directly changes nothing on screen. The show_page call below is what
    // applies the rules to the controls, so it has to come after both assignments.
    record().perennial = c.perennial;
    record().kind = c.kind;
    std::set<int> hidden;
    for (int page : {3, 4, 7, 9, 12}) {
      std::set<int> all;
      for (const platform::gui::Template_item& item : form().dialog_template().items)
        if (item.page == page) all.insert(item.id);
      // The rule function is checked in two ways: its result must equal what the form really
      // shows, and what it leaves out, gathered over all five pages, must equal the table. A
      // mistake made by both function and form is therefore still caught.
      const std::set<int> shown = C::shown_controls(page, record());
      for (int id : all)
        if (!shown.count(id)) hidden.insert(id);
      form().show_page(static_cast<std::int8_t>(page));
      EXPECT_EQ(shown_now(page), shown) << "page " << page;
    }
    EXPECT_EQ(hidden, c.hidden);
  }
}

// What the user sees on each page, for each harvest class and perennial state: every
// control the editor expects is in its place, and nothing shown overlaps.
TEST_F(CropEditor, TheShownControlsOfEveryPageFitTheTemplate)
{
  open_maize();
  EXPECT_EQ(form().template_problems(), std::vector<std::string>{});
  const platform::gui::Dialog_template& full = form().dialog_template();
  // Two perennial states, eight classes (0 to 7) and two settings of the flags give 32
  // combinations. Each is checked on a separate record and a cut-down template, so the open form
  // is not changed.
  for (bool perennial : {false, true}) {
    for (std::uint8_t kind = 0; kind <= wine_grape; ++kind) {
      for (bool flags : {false, true}) {
        Crop_parameters crop;
        crop.perennial = perennial;
        crop.kind = kind;
        crop.has_flowering = crop.has_grain_filling = flags;
        std::vector<platform::gui::Template_item> items;
        // Items with page 0 or below are kept for every crop, and the rule function is not asked
        // about them. Leaving out the hidden items means controls that no crop shows together are
        // not compared for overlap.
        for (const platform::gui::Template_item& item : full.items)
          if (item.page <= 0 || C::shown_controls(item.page, crop).count(item.id)) items.push_back(item);
        std::set<int> ids;
        for (const auto& item : items) ids.insert(item.id);
        std::vector<platform::gui::Expected_control> expected;
        // The expected controls are cut down to the same ids; otherwise each control hidden for
        // this crop would be reported as missing from the template.
        for (const auto& e : form().expected_controls())
          if (ids.count(e.id)) expected.push_back(e);
        const platform::gui::Dialog_template shown{full.id, full.title, full.width, full.height, items};
        EXPECT_EQ(platform::gui::lint_template(shown, expected), std::vector<std::string>{})
            << "perennial " << perennial << ", class " << int(kind);
      }
    }
  }
}

TEST_F(CropEditor, AHarvestClassClickReappliesThePageAtOnce)
{
  open_maize();
  form().show_page(7);
  EXPECT_TRUE(radio_on(C::harvest_grains_radio));
  EXPECT_TRUE(shown(C::ndx_flowering_bar) && shown(C::translocation_bar));
  // There is no show_page after the click, so the changes checked next must come from the click's
  // own handling. The second click then starts from the tuber layout instead of the one the file
  // opened with.
  click_radio(C::harvest_tubercrop_radio);
  EXPECT_EQ(record().kind, tuber);
  EXPECT_TRUE(shown(C::ndx_tuber_init_bar) && shown(C::ndx_tuber_growth_bar));
  EXPECT_FALSE(shown(C::ndx_flowering_bar) || shown(C::translocation_bar));
  click_radio(C::harvest_wine_grape_radio);
  EXPECT_TRUE(shown(C::max_fruit_load_bar) && shown(C::translocation_bar));
  EXPECT_FALSE(shown(C::ndx_unstressed_bar) || shown(C::sens_water_stress_label));
  EXPECT_TRUE(document->is_modified());
}

TEST_F(CropEditor, ARadioGroupShowsNoButtonForAValueOutsideItsRange)
{
  // Neither word names a known class or land use. The file must still open, with no button lit, so
  // the user isn't shown a choice the file does not contain.
  tree.write("work/odd.crp", "[crop]\r\nclass=UNKNOWN_CROP\r\nland_use=FOREST\r\n");
  ASSERT_TRUE(open(Document_kind::crop, tree.path("work/odd.crp")));
  for (int id : {C::row_crop_radio, C::small_grain_radio, C::close_seed_radio, C::pasture_radio})
    EXPECT_FALSE(radio_on(id)) << id;
  form().show_page(7);
  // The loop needs the harvest radio ids to be consecutive, from leaf crop to wine grape. A new
  // class button has to keep that numbering to be covered.
  for (int id = C::harvest_leafcrop_radio; id <= C::harvest_wine_grape_radio; ++id)
    EXPECT_FALSE(radio_on(id)) << id;
  EXPECT_TRUE(shown(C::ndx_growth_bar) && shown(C::sens_water_stress_label));
}

TEST_F(CropEditor, LoadingAClassesDefaultsRefreshesEveryPage)
{
  install_default_folder();
  open_maize();
  // Page 13 is on screen before the load, so its check box shows whether the visible page is
  // refreshed in place. The other pages are checked as they are opened.
  form().show_page(13);
  EXPECT_FALSE(checked(C::sens_cold_check));
  ui.prompter.answer(Answer::yes);
  load_defaults_of(15);  // wine grape
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_EQ(ui.prompter.calls()[0].text, "Load default values");
  EXPECT_EQ(ui.prompter.calls()[0].caption, "Classification");

  EXPECT_EQ(record().description, "Wine grape defaults");
  EXPECT_FLOAT_EQ(record().reference_light_to_biomass, 2.5f);
  EXPECT_EQ(units_of_light(), "g/MJ");
  EXPECT_FLOAT_EQ(record().max_root_depth, 2.5f);
  EXPECT_FLOAT_EQ(record().deg_day_base_temp, 8.0f);  // not in the default file
  EXPECT_FALSE(record().has_grain_filling);
  EXPECT_TRUE(document->is_modified());
  // The page shown and every other page show the loaded values.
  EXPECT_TRUE(checked(C::sens_cold_check));
  form().show_page(7);
  EXPECT_TRUE(radio_on(C::harvest_wine_grape_radio));
  EXPECT_TRUE(shown(C::max_fruit_load_bar));
  form().show_page(1);
  EXPECT_TRUE(radio_on(C::pasture_radio));
  EXPECT_TRUE(radio_on(C::C3_radio));
  EXPECT_TRUE(checked(C::perennial_check));
  EXPECT_EQ(static_cast<wxTextCtrl*>(control(C::description_edit))->GetValue(), "Wine grape defaults");
  form().show_page(4);
  EXPECT_FALSE(checked(C::grainfilling_check));
  EXPECT_TRUE(shown(C::DD_veraison_bar));
  form().show_page(9);
  EXPECT_TRUE(checked(C::nitrogen_fixation_check));

  ASSERT_TRUE(document->save());
  const std::string saved = tree.read("work/maize.crp");
  // The loaded 2.5 g/MJ is written as 0.00250, and the blank after it makes sure the number ends
  // there. The save still goes to maize.crp: loading defaults replaces values, not the document's
  // path.
  EXPECT_NE(saved.find("light_to_biomass=0.00250 "), std::string::npos);
  EXPECT_NE(saved.find("class=WINE_GRAPE"), std::string::npos);
}

TEST_F(CropEditor, ADefaultFileWithoutTheLightKeyLeavesTheLightAsItWas)
{
  install_default_folder();
  open_maize();
  ui.prompter.answer(Answer::yes);
  load_defaults_of(8);  // potato
  EXPECT_EQ(record().kind, tuber);
  EXPECT_EQ(record().deg_day_tuber_initiation, 600);
  // The default file gave no light value, so the record's 3.0 is already in g/MJ. Converting it as
  // if it had just been read would make it 3000.
  EXPECT_FLOAT_EQ(record().reference_light_to_biomass, 3.0f);
  ASSERT_TRUE(document->save());
  EXPECT_NE(tree.read("work/maize.crp").find("light_to_biomass=0.00300 "), std::string::npos);
}

TEST_F(CropEditor, LoadingDefaultsChangesNothingUnlessTheUserSaysYesAndTheFileIsThere)
{
  install_default_folder();
  open_maize();
  // This snapshot is taken before the four attempts and compared at the end, so a change left
  // behind by any of them is found.
  const std::string before = written_by(record(), "before.crp");

  ui.prompter.answer(Answer::no);
  load_defaults_of(15);
  EXPECT_EQ(ui.prompter.calls().size(), 1u);

  // Index -1 clears the selection. The number of calls stays at 1 below because the button returns
  // before asking.
  dialog().class_combo().set_sel_index(-1);
  press(C::load_defaults_button);  // no class: nothing is asked
  EXPECT_EQ(ui.prompter.calls().size(), 1u);

  ui.prompter.answer(Answer::yes);
  ui.prompter.expect_messages(1);
  load_defaults_of(4);  // sorghum: no default file
  // The one earlier question, this question and the message about the missing file make three
  // calls. The damaged file adds a question and a message, giving five.
  ASSERT_EQ(ui.prompter.calls().size(), 3u);
  EXPECT_EQ(ui.prompter.calls().back().text,
            "No default crop file is installed for Sorghum (Grain crop): the suite looks for "
            "SORGHUM.crp in the folder " +
                tree.path("suite/agrotope/default") + ".");

  // The class and root depth come before the overlong fourth line. A loader that applied values as
  // it read them would leave a tuber crop with a root depth of 3, so the file must be read whole
  // before the record is touched.
  tree.write("suite/agrotope/default/WNTRWHT.crp",
             "[crop]\r\nclass=TUBER\r\nmax_root_depth=3\r\ndescription=" + std::string(70000, 'w') + "\r\n");
  ui.prompter.answer(Answer::yes);
  ui.prompter.expect_messages(1);
  load_defaults_of(7);  // winter wheat: damaged in its fourth line
  ASSERT_EQ(ui.prompter.calls().size(), 5u);
  EXPECT_NE(
      ui.prompter.calls().back().text.find(tree.path("suite/agrotope/default/WNTRWHT.crp") + ": line 4 "),
      std::string::npos);

  EXPECT_FALSE(document->is_modified());
  EXPECT_EQ(record().reference_light_to_biomass, 3.0f);
  EXPECT_EQ(written_by(record(), "after.crp"), before);
}

TEST_F(CropEditor, AValueInItsErrorRangeIsReportedOnceAndSavedWithAnErrorStatus)
{
  open_maize();
  form().show_page(2);
  type(C::light_to_biomass_bar, "9");
  EXPECT_FLOAT_EQ(record().reference_light_to_biomass, 9.0f);
  wxWindow* light = control(C::light_to_biomass_bar);
  wxWindow* elsewhere = control(C::max_water_uptake_bar);
  ui.prompter.expect_messages(1);
  // The first attempt to leave is refused so the user can correct the value; the second is
  // allowed, or the user would be stuck in the control. The call count shows that the message
  // comes only with the first.
  EXPECT_FALSE(form().leave_control(light, elsewhere));  // the focus stays, once
  gui_test::settle();
  EXPECT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_TRUE(form().leave_control(light, elsewhere));  // no second message
  gui_test::settle();
  EXPECT_EQ(ui.prompter.calls().size(), 1u);

  // An error value does not block the save. The file gets 0.00900, and the document's status,
  // somewhere in the error range, records the problem.
  ASSERT_TRUE(document->save());
  EXPECT_GE(report_status(), error_low_status);
  EXPECT_LE(report_status(), error_high_status);
  EXPECT_NE(tree.read("work/maize.crp").find("light_to_biomass=0.00900 "), std::string::npos);
}

TEST_F(CropEditor, ADamagedFileIsReportedWithItsLineAndLeftAsItWas)
{
  const std::string damaged = "[crop]\r\nclass=SEED\r\ndescription=" + std::string(70000, 'd') + "\r\n";
  tree.write("work/damaged.crp", damaged);
  ui.prompter.expect_messages(1);
  EXPECT_FALSE(open(Document_kind::crop, tree.path("work/damaged.crp")));
  const std::string& text = ui.prompter.calls().back().text;
  EXPECT_NE(text.find(tree.path("work/damaged.crp")), std::string::npos);
  EXPECT_NE(text.find(": line 3 "), std::string::npos) << text;
  EXPECT_EQ(tree.read("work/damaged.crp"), damaged);
  EXPECT_FALSE(std::filesystem::exists(tree.path("work/damaged.htm")));
}

TEST_F(CropEditor, ASaveThatCannotBeWrittenKeepsTheDocumentModifiedInEditorUnits)
{
  open_maize();
  form().show_page(2);
  type(C::max_water_uptake_bar, "11");
  {
    // The limit of 100 bytes is far below the size of the crop file, so the write fails part way.
    // It ends with this block, which lets the second save succeed. If it were not active, the
    // first save would work and the test would prove nothing.
    File_size_limit disk_full(100);
    ASSERT_TRUE(disk_full.active);
    ui.prompter.expect_messages(1);
    EXPECT_FALSE(document->save());
  }
  EXPECT_EQ(tree.read("work/maize.crp"), Temp_tree::read_file(editor_test::data("maize.crp")));
  EXPECT_TRUE(document->is_modified());
  // Saving converts the light to file units, so a failed write must convert it back too. If 0.003
  // were left in the record, the second save would write a value a thousand times too small.
  EXPECT_EQ(record().reference_light_to_biomass, 3.0f);
  EXPECT_EQ(units_of_light(), "g/MJ");
  EXPECT_FALSE(std::filesystem::exists(tree.path("work/maize.htm")));
  ASSERT_TRUE(document->save());
  EXPECT_NE(tree.read("work/maize.crp").find("light_to_biomass=0.00300 "), std::string::npos);
}

TEST_F(CropEditor, ClosingAsksOnlyWhenModified)
{
  // The steps are passed as functions so the helper decides when each one runs. The third tells
  // whether the edit reached the disk: 13.00000 is in the file only after a save, since opening
  // puts the original copy back.
  check_close_question(
      [this] { open_maize(); },
      [this] {
        form().show_page(2);
        type(C::max_water_uptake_bar, "13");
      },
      [this] { return tree.read("work/maize.crp").find("max_water_uptake=13.00000") != std::string::npos; },
      "work/maize.htm");
}

}  // namespace

// A colleague's save that ended part way left the crop file cut short before its maximum
// LAI, with its new contents whole in the save's temporary file and the old ones in its
// backup: opening it completes that save and says so, instead of filling the missing keys
// with defaults without a word; a file that cannot be completed (this user may not write it)
// is not opened, and the user hears why rather than seeing defaults as its values.
TEST_F(CropEditor, OpeningAFileThatASaveLeftCutShortCompletesThatSaveOrRefusesItAndSaysSo)
{
  const std::string old_text = Temp_tree::read_file(editor_test::data("maize.crp"));
  std::string new_text = old_text;
  const std::size_t lai = new_text.find("max_LAI=5");
  ASSERT_NE(lai, std::string::npos);
  // Nine is the length of "max_LAI=5", so the text after it stays as it was. The position is
  // checked first because replace throws if it is given npos.
  new_text.replace(lai, 9, "max_LAI=7.5");
  // The last field is what the file must hold afterwards: all of the new text when the save was
  // completed, or just the part before max_LAI when the file may not be written. A refused file is
  // thus left exactly as found.
  const struct {
    const char* what;
    unsigned mode;
    bool opens;
    platform::ui::Icon icon;
    std::string told;  // the start of the message, after the file's name
    std::string holds;
  } cases[] = {
      {"completed", 0644, true, platform::ui::Icon::warning,
       ": a save of it did not finish and had cut it short; it was completed from the new contents that save "
       "had "
       "written beside it, as if it had finished, and what it held before that save is kept in ",
       new_text},
      {"the file read-only", 0444, false, platform::ui::Icon::error,
       " may be cut short: a save of it did not finish, and you may not write it to complete it; ",
       new_text.substr(0, lai)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own tree, so the temporary and backup files left by one cannot be picked
    // up by the next.
    Temp_tree t;
    const std::string file = t.path("work/maize.crp");
    t.write("work/maize.crp", old_text);
    ASSERT_TRUE(leave_unfinished_save(file, old_text, new_text, new_text.substr(0, lai)));
    ::chmod(file.c_str(), c.mode);

    const std::size_t before = ui.prompter.calls().size();
    ui.prompter.expect_messages(1);
    EXPECT_EQ(open(Document_kind::crop, file), c.opens);
    ASSERT_EQ(ui.prompter.calls().size(), before + 1);
    const platform::ui::Prompt_call& told = ui.prompter.calls().back();
    EXPECT_EQ(told.icon, c.icon);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the file's name and the expected words. What follows them is left open.
    EXPECT_EQ(told.text.rfind(file + c.told, 0), 0u) << told.text;
    if (c.opens) {
      // The value 7.5 is only in the new contents; the cut file ends before this key. Reading it
      // shows that the save was completed before the record was filled. The completion does not
      // count as an edit by the user.
      EXPECT_EQ(record().max_LAI, 7.5f);
      EXPECT_FALSE(document->is_modified());
    }
    EXPECT_EQ(t.read("work/maize.crp"), c.holds);
    // The document is closed before the tree holding its file goes out of scope at the end of the
    // pass.
    document.reset();
  }
}

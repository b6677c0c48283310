// The location editor on a hand-made file, driven through its controls as a user would.
#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include "../../../support/file_size_limit.h"
#include "agrotope/windows/editors/location_editor.h"
#include "editor_test.h"
#include "platform/os/text_encoding.h"

namespace {

namespace L = location_editor;
using platform::ui::Answer;

// Fixture for tests that open a location document on files in a temporary tree, act on its
// controls, and then check the live record, the prompter's list of calls and the files on disk.
// Answers and expected messages have to be queued on the prompter before the action that brings up
// the requester or message. The accessors below reach into the opened document, so a test calls
// them after a successful open.
class LocationEditor : public editor_test::Editor_test {
 protected:
  // hills.loc in the working folder, opened in the editor.
  void open_hills()
  {
    // The test works on a copy, so a save can be compared with the untouched data file afterwards.
    tree.write("work/hills.loc", Temp_tree::read_file(editor_test::data("hills.loc")));
    ASSERT_TRUE(open(Document_kind::location, tree.path("work/hills.loc")));
  }
  // The cast is unchecked, so it holds only while the open form belongs to a location document.
  LocationDialog& dialog() { return static_cast<LocationDialog&>(form()); }
  // Returns the dialog's own record by reference: a test that writes to it changes the live values
  // without going through a control.
  Valid_location_parameters& record() { return dialog().record; }
  // The status of the report is kept by the document, while the weather file's status is in the
  // record.
  Validation_status report_status() { return static_cast<LocationDocument&>(*document).report_status; }
  // A click on a part of the weather file bar, placed as it is drawn.
  template <class Part>
  void click_weather_bar(Part part)
  {
    // The parts of the bar have no place to be clicked until the bar has been laid out, so one
    // that is not yet positioned is laid out here first.
    JIV::File_bar& bar = dialog().weather_bar();
    if (!bar.controls_are_positioned()) {
      wxRect rect = control(L::weather_file_bar)->GetClientRect();
      rect.width += 4;
      bar.position_and_size_controls(rect);
    }
    // The part is passed as a pointer to member, which lets one template serve the file name field
    // and the buttons alike.
    click_file_bar(L::weather_file_bar, bar.*part);
  }
};

TEST_F(LocationEditor, ValuesChangedThroughTheControlsAreSavedWithTheReportAndTheUnknownKey)
{
  open_hills();
  // Created after the opening, and not the file that hills.loc names, so the good status at the
  // end has to come from choosing it below.
  tree.touch("work/pull1998.dat", "weather");
  EXPECT_EQ(tree.path("work"), std::filesystem::current_path().string());
  EXPECT_EQ(static_cast<const std::string&>(global_options.last_location), tree.path("work/hills.loc"));
  EXPECT_FALSE(document->is_modified());

  type(L::latitude_bar, "42.25");
  EXPECT_FLOAT_EQ(record().latitude_dec_deg_32, 42.25f);
  // Each group of controls is on its own page, so the page is brought up before its controls are
  // clicked or checked.
  form().show_page(3);
  click_radio(L::priestley_taylor_radio);
  EXPECT_TRUE(shown(L::PTC_bar));
  type(L::PTC_bar, "1.3");
  form().show_page(4);
  click_radio(L::windspeed_medium_radio);
  EXPECT_FALSE(shown(L::during_spring_summer_bar));
  form().show_page(1);
  // The answer is queued first because the click on the file name field opens the requester at
  // once.
  ui.prompter.choose(tree.path("work/pull1998.dat"));
  click_weather_bar(&JIV::File_bar::filename_field);
  EXPECT_TRUE(document->is_modified());

  ASSERT_TRUE(document->save());
  EXPECT_FALSE(document->is_modified());
  // Comparing the whole text also covers what was not edited, such as the key the editor does not
  // know.
  EXPECT_EQ(tree.read("work/hills.loc"), Temp_tree::read_file(editor_test::data("hills_expected.loc")));
  // The report is written beside the location file, under the same name with the extension htm.
  const std::string report = tree.read("work/hills.htm");
  EXPECT_NE(report.find("pull1998.dat:"), std::string::npos);
  EXPECT_EQ(report_status(), good_status) << report;
  EXPECT_EQ(record().weather_file_status, good_status);
}

// The show and hide rules of pages 3 and 4, by the record's values.
TEST_F(LocationEditor, PagesShowTheControlsTheRecordCallsFor)
{
  struct Case {
    std::uint8_t ET_model;
    float summer_VPD_slope;
    std::uint8_t wind_class;
    bool PT_constant, aridity_factor, wind_by_season;
  };
  // The rows pin down the edges. The Priestley-Taylor constant shows for model 1 alone, and the
  // seasonal wind bars for class 6 but not for 0, 3 or 5. The aridity factor shows while the
  // summer slope is about 1: 1.00005 is near enough, but 1.0001 and 0.9999 are not.
  const Case cases[] = {
      {0, 1.2f, 6, false, false, true},     {1, 1.0f, 6, true, true, true},
      {2, 1.00005f, 0, false, true, false}, {1, 0.9999f, 5, true, false, false},
      {2, 1.0001f, 3, false, false, false},
  };
  open_hills();
  for (const Case& c : cases) {
    // The casts to int make the trace print numbers, since a std::uint8_t is streamed as a
    // character.
    SCOPED_TRACE(testing::Message() << int(c.ET_model) << " " << c.summer_VPD_slope << " "
                                    << int(c.wind_class));
    // The values go straight into the record, so no control reacts to them; showing the page
    // afterwards is what applies the rules.
    record().xET_model = c.ET_model;
    record().VPD_slope_32[1] = c.summer_VPD_slope;
    record().wind_speed_classification = c.wind_class;
    form().show_page(3);
    EXPECT_EQ(shown(L::PTC_bar), c.PT_constant);
    EXPECT_EQ(shown(L::aridity_factor_bar), c.aridity_factor);
    // The label stands in for the aridity factor bar, so exactly one of the two is shown.
    EXPECT_EQ(shown(L::nimbrel_computed_label), !c.aridity_factor);
    form().show_page(4);
    EXPECT_EQ(shown(L::during_spring_summer_bar), c.wind_by_season);
    EXPECT_EQ(shown(L::during_fall_winter_bar), c.wind_by_season);
  }
}

TEST_F(LocationEditor, TheBestModelShowsNeitherRadioAndTheSpecifiedWindBothBars)
{
  open_hills();
  form().show_page(3);
  // The model in hills.loc matches neither radio, so both stay off and the controls that depend on
  // a model stay hidden.
  EXPECT_FALSE(radio_on(L::priestley_taylor_radio));
  EXPECT_FALSE(radio_on(L::penman_monteith_radio));
  EXPECT_FALSE(shown(L::PTC_bar));
  EXPECT_FALSE(shown(L::aridity_factor_bar));
  EXPECT_TRUE(shown(L::nimbrel_computed_label));
  form().show_page(4);
  EXPECT_TRUE(radio_on(L::windspeed_specified_radio));
  EXPECT_TRUE(shown(L::during_spring_summer_bar) && shown(L::during_fall_winter_bar));
  // Going to a fixed class and back shows that the bars follow each click, not just the value that
  // was loaded.
  click_radio(L::windspeed_high_radio);
  EXPECT_FALSE(shown(L::during_spring_summer_bar) || shown(L::during_fall_winter_bar));
  click_radio(L::windspeed_specified_radio);
  EXPECT_TRUE(shown(L::during_spring_summer_bar) && shown(L::during_fall_winter_bar));
}

// Only a file chosen in the requester moves the weather folder and code.
TEST_F(LocationEditor, TheWeatherFolderAndCodeFollowOnlyAChosenFile)
{
  open_hills();
  tree.touch("wx/pull1998.dat", "weather");
  // This is the file hills.loc names. It exists during the clicks below, so the missing status
  // after the clear comes from the emptied name.
  tree.touch("work/old1990.dat", "weather");

  ui.prompter.cancel_requester();
  click_weather_bar(&JIV::File_bar::filename_field);
  click_weather_bar(&JIV::File_bar::qualify_button);
  ui.prompter.expect_messages(1);  // no help page is installed
  click_weather_bar(&JIV::File_bar::help_button);
  click_weather_bar(&JIV::File_bar::clear_button);
  // Cancelling, qualifying, asking for help and clearing have changed the name alone: the folder
  // is still "." and the code still "OLD", as loaded.
  EXPECT_EQ(static_cast<const std::string&>(record().weather_filename), JIV::not_selected_text);
  EXPECT_EQ(static_cast<const std::string&>(record().weather_directory), ".");
  EXPECT_EQ(record().prefix, "OLD");
  EXPECT_EQ(record().weather_file_status, missing_status);

  // The chosen file is outside the location's folder, so the folder becomes the full path of wx,
  // and the code is taken from the name: pull1998.dat gives "pull".
  ui.prompter.choose(tree.path("wx/pull1998.dat"));
  click_weather_bar(&JIV::File_bar::filename_field);
  EXPECT_EQ(static_cast<const std::string&>(record().weather_directory), tree.path("wx"));
  EXPECT_EQ(record().prefix, "pull");
  EXPECT_EQ(record().weather_file_status, good_status);
}

TEST_F(LocationEditor, ALatitudeInItsErrorRangeIsReportedOnceAndSavedWithAnErrorStatus)
{
  open_hills();
  // With the weather file in place, the missing status cannot stand in for the latitude's error
  // status checked below.
  tree.touch("work/old1990.dat", "weather");
  type(L::latitude_bar, "95");
  wxWindow* latitude = control(L::latitude_bar);
  wxWindow* elsewhere = control(L::description_edit);
  ui.prompter.expect_messages(1);
  EXPECT_FALSE(form().leave_control(latitude, elsewhere));  // the focus stays, once
  gui_test::settle();
  EXPECT_EQ(ui.prompter.calls().size(), 1u);
  // The second try to leave is let through although the field still holds 95, so the user is not
  // trapped in it.
  EXPECT_TRUE(form().leave_control(latitude, elsewhere));  // no second message
  gui_test::settle();
  EXPECT_EQ(ui.prompter.calls().size(), 1u);

  ASSERT_TRUE(document->save());
  // Any status from error_low_status to error_high_status passes, both ends included.
  EXPECT_LE(report_status(), error_high_status);
  EXPECT_GE(report_status(), error_low_status);
  // A number out of range is still written as typed; unlike a text that is no number, it does not
  // hold up the save.
  EXPECT_NE(tree.read("work/hills.loc").find("latitude=95"), std::string::npos);
}

TEST_F(LocationEditor, AMissingWeatherFileShowsMissingAndKeepsItsName)
{
  open_hills();  // old1990.dat is not there
  EXPECT_EQ(record().weather_file_status, missing_status);
  type(L::latitude_bar, "45");
  // A missing weather file does not stop the save; it shows in the report and its status, and the
  // name stays in the location file.
  ASSERT_TRUE(document->save());
  EXPECT_EQ(report_status(), missing_status);
  EXPECT_NE(tree.read("work/hills.htm").find("old1990.dat:"), std::string::npos);
  EXPECT_NE(tree.read("work/hills.htm").find("Missing"), std::string::npos);
  EXPECT_NE(tree.read("work/hills.loc").find("weather_filename=old1990.dat"), std::string::npos);
}

// The view moves the working folder to the location's folder before its controls show
// anything, so the weather file's name is found beside the location file.
TEST_F(LocationEditor, TheWeatherFileIsFoundBesideTheLocationFile)
{
  tree.write("site/hills.loc", Temp_tree::read_file(editor_test::data("hills.loc")));
  // The file has to be there before the opening, because the status is checked with no further
  // action on the bar.
  tree.touch("site/old1990.dat", "weather");
  ASSERT_TRUE(open(Document_kind::location, tree.path("site/hills.loc")));
  EXPECT_EQ(std::filesystem::current_path().string(), tree.path("site"));
  EXPECT_EQ(record().weather_file_status, good_status);
}

TEST_F(LocationEditor, ADamagedFileIsReportedAndLeftAsItWas)
{
  // The description is 70000 characters long, and a file holding it has to be refused as a whole
  // rather than opened with a shortened text.
  const std::string damaged = "[location]\r\ndescription=" + std::string(70000, 'd') + "\r\n";
  tree.write("work/damaged.loc", damaged);
  ui.prompter.expect_messages(1);
  EXPECT_FALSE(open(Document_kind::location, tree.path("work/damaged.loc")));
  // The message has to name the file, so the user knows which one was refused.
  EXPECT_NE(ui.prompter.calls().back().text.find(tree.path("work/damaged.loc")), std::string::npos);
  EXPECT_EQ(tree.read("work/damaged.loc"), damaged);
  EXPECT_FALSE(std::filesystem::exists(tree.path("work/damaged.htm")));
}

TEST_F(LocationEditor, ASaveThatCannotBeWrittenLeavesTheOldFileAndTheDocumentModified)
{
  open_hills();
  type(L::latitude_bar, "44");
  {
    // The limit lasts for this block only and is lifted before the checks that follow.
    File_size_limit disk_full(100);
    // If the limit could not be set, the save would succeed and the test would prove nothing, so
    // it stops here.
    ASSERT_TRUE(disk_full.active);
    ui.prompter.expect_messages(1);
    EXPECT_FALSE(document->save());
  }
  // The old file has to be complete: a failed save may not leave it cut short. The report is not
  // written either.
  EXPECT_EQ(tree.read("work/hills.loc"), Temp_tree::read_file(editor_test::data("hills.loc")));
  EXPECT_TRUE(document->is_modified());
  EXPECT_FALSE(std::filesystem::exists(tree.path("work/hills.htm")));
  EXPECT_NE(ui.prompter.calls().back().text.find(tree.path("work/hills.loc")), std::string::npos);
}

TEST_F(LocationEditor, ClosingAsksOnlyWhenModified)
{
  // The steps handed over are opening, changing, and a check that reads the file on disk, so it is
  // true only once the new latitude has been written.
  check_close_question(
      [this] { open_hills(); }, [this] { type(L::latitude_bar, "43"); },
      [this] { return tree.read("work/hills.loc").find("latitude=43") != std::string::npos; },
      "work/hills.htm");
}

TEST_F(LocationEditor, ANewLocationAsksForItsNameAndACancelledOneStaysUnnamed)
{
  ui.prompter.cancel_requester();
  ASSERT_TRUE(open(Document_kind::location, ""));
  // This refers into the prompter's list of calls, so it is read before another prompt can add to
  // that list.
  const platform::ui::File_request& asked = ui.prompter.calls().back().request;
  EXPECT_EQ(asked.default_name, "noname.loc");
  EXPECT_EQ(asked.title, "Choose a file name");
  EXPECT_TRUE(document->path().empty());
  type(L::latitude_bar, "40");
  // A document without a name asks for one again when saved; cancelling makes the save fail and
  // leaves the folder empty.
  ui.prompter.cancel_requester();
  EXPECT_FALSE(document->save());
  EXPECT_TRUE(tree.names("work").empty());

  ui.prompter.choose(tree.path("work/new.loc"));
  ASSERT_TRUE(open(Document_kind::location, ""));
  EXPECT_EQ(document->path(), tree.path("work/new.loc"));
  // The chosen name is taken as the path although no such file exists yet, and the document
  // remembers that.
  EXPECT_TRUE(document->opened_without_file());
}

// Letters typed in a month's peak rainfall keep the field's error: the file never gets "nan",
// it is not saved until the field holds a number, and the file is then saved as typed.
TEST_F(LocationEditor, ATypedTextThatIsNoNumberIsNeverSaved)
{
  open_hills();
  tree.touch("work/old1990.dat", "weather");
  const std::string before = tree.read("work/hills.loc");
  form().show_page(2);
  // ChangeValue sends no text event, so the typed text is taken up when the control is left.
  auto* january = static_cast<wxTextCtrl*>(control(L::jan_edit));
  // The months' fields have consecutive ids, so January's plus one is February's.
  wxWindow* february = control(L::jan_edit + 1);
  january->ChangeValue("abc");
  ui.prompter.expect_messages(1);  // the field's error, once
  EXPECT_FALSE(form().leave_control(january, february));
  gui_test::settle();
  EXPECT_TRUE(form().leave_control(january, february));
  EXPECT_TRUE(document->is_modified());

  ui.prompter.expect_messages(1);
  // The count is taken before the save so that exactly one new message can be proved, and back()
  // is then known to be that message.
  const std::size_t calls = ui.prompter.calls().size();
  EXPECT_FALSE(document->save());
  ASSERT_EQ(ui.prompter.calls().size(), calls + 1);
  EXPECT_NE(ui.prompter.calls().back().text.find("\"abc\" is not a number"), std::string::npos);
  EXPECT_EQ(tree.read("work/hills.loc"), before);
  EXPECT_TRUE(document->is_modified());
  // The field's error holds up saving, never closing without a save.
  ui.prompter.answer(Answer::no);
  // Answering no to the question about saving lets the document close while the field still holds
  // "abc".
  EXPECT_TRUE(document->can_close());

  january->ChangeValue("0.45");
  EXPECT_TRUE(form().leave_control(january, february));
  ASSERT_TRUE(document->save());
  const std::string saved = tree.read("work/hills.loc");
  // The line break before the key matters: without it, "1=0.45000" would also be found in a line
  // for month 11.
  EXPECT_NE(saved.find("\r\n1=0.45000\r\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("nan"), std::string::npos) << saved;
}

// An old location file in Windows-1252 stays Windows-1252 when its description is edited:
// the typed text, the untouched texts and the lines the editor does not know alike. A
// character the code page cannot hold is written as "?" and the user is told.
TEST_F(LocationEditor, AWindows1252FileIsSavedWhollyInWindows1252)
{
  std::string old = Temp_tree::read_file(editor_test::data("hills.loc"));
  old.replace(old.find("Hill farm"), 9, "Ferme d'\xE9t\xE9 \x93Nord\x94 5 \x80");
  // The literal is split because a hex escape takes in every hex digit after it: "\xE9" followed
  // directly by "e" would be read as one number.
  old.replace(old.find("kept as it was"), 14,
              "gard\xE9"
              "e telle quelle");
  tree.write("work/hills.loc", old);
  tree.touch("work/old1990.dat", "weather");
  ASSERT_TRUE(open(Document_kind::location, tree.path("work/hills.loc")));
  auto* description = static_cast<wxTextCtrl*>(control(L::description_edit));
  // The control holds Unicode, so the single bytes E9, 93, 94 and 80 have to come out as é, the
  // two curly quotes and the euro sign.
  EXPECT_EQ(description->GetValue(), wxString::FromUTF8("Ferme d'été “Nord” 5 €"));

  description->ChangeValue(wxString::FromUTF8("Côte “Sud” 10 €"));
  EXPECT_TRUE(form().leave_control(description, control(L::latitude_bar)));
  ASSERT_TRUE(document->save());
  const std::string saved = tree.read("work/hills.loc");
  EXPECT_NE(saved.find("description=C\xF4te \x93Sud\x94 10 \x80\r\n"), std::string::npos) << saved;
  // This line was not edited, and its byte E9 has to come back unchanged; rewriting it in UTF-8
  // would leave two encodings in one file.
  EXPECT_NE(saved.find("soil_survey=gard\xE9"
                       "e telle quelle\r\n"),
            std::string::npos)
      << saved;
  EXPECT_EQ(platform::encoding_of(saved), platform::Text_encoding::windows_1252);

  description->ChangeValue(wxString::FromUTF8("Ω 5 €"));
  EXPECT_TRUE(form().leave_control(description, control(L::latitude_bar)));
  ui.prompter.expect_messages(1);
  const std::size_t calls = ui.prompter.calls().size();
  // The save succeeds in spite of the lost character: Ω becomes a single "?", the euro sign is
  // kept as byte 80, and the message names the file.
  ASSERT_TRUE(document->save());
  EXPECT_NE(tree.read("work/hills.loc").find("description=? 5 \x80\r\n"), std::string::npos);
  ASSERT_EQ(ui.prompter.calls().size(), calls + 1);
  EXPECT_NE(ui.prompter.calls().back().text.find("written as \"?\""), std::string::npos);
  EXPECT_NE(ui.prompter.calls().back().text.find(tree.path("work/hills.loc")), std::string::npos);
}

// Two location files of different folders open at once: each finds its weather file
// beside itself and is saved where it is, whichever was opened last (opening one moves the
// working folder).
TEST_F(LocationEditor, EachLocationFindsItsWeatherFileInItsOwnFolder)
{
  tree.write("north/hills.loc", Temp_tree::read_file(editor_test::data("hills.loc")));
  tree.touch("north/old1990.dat", "weather");
  // The same content, but with no old1990.dat beside it, so a good status here would mean the file
  // was looked up in the wrong folder.
  tree.write("south/plain.loc", Temp_tree::read_file(editor_test::data("hills.loc")));
  // Named from the working folder, as on a command line: the name is the same file after
  // the view has moved the working folder.
  ASSERT_TRUE(open(Document_kind::location, "../north/hills.loc"));
  EXPECT_EQ(document->path(), tree.path("north/hills.loc"));
  EXPECT_EQ(record().weather_file_status, good_status);
  // The fixture's document, dialog() and record() go on meaning the north location, so the second
  // document is made directly and held here.
  std::unique_ptr<platform::gui::Hosted_document> south =
      parameter_editor(Document_kind::location)(tree.path("south/plain.loc"));
  ASSERT_TRUE(south);
  south->create_view(frame);
  // The rest of the test depends on the working folder now being the other location's, so it stops
  // if that is not so.
  ASSERT_EQ(std::filesystem::current_path().string(), tree.path("south"));
  EXPECT_EQ(static_cast<LocationDocument&>(*south).record.weather_file_status, missing_status);

  type(L::latitude_bar, "45");
  ASSERT_TRUE(document->save());
  EXPECT_EQ(record().weather_file_status, good_status);
  EXPECT_EQ(report_status(), good_status);
  EXPECT_NE(tree.read("north/hills.loc").find("latitude=45"), std::string::npos);
  const std::string report = tree.read("north/hills.htm");
  EXPECT_NE(report.find("Exists"), std::string::npos) << report;
  EXPECT_EQ(report.find("Missing"), std::string::npos) << report;

  // The bar opens the file and chooses new ones from the location's folder too.
  JIV::File_bar& bar = dialog().weather_bar();
  // The edit button is enabled only if the bar finds the file, which it has to do from north while
  // the working folder is south.
  bar.refresh_enabled();
  EXPECT_TRUE(bar.edit_button.enabled);
  tree.touch("north/new2000.dat", "weather");
  ui.prompter.choose(tree.path("north/new2000.dat"));
  click_weather_bar(&JIV::File_bar::filename_field);
  EXPECT_EQ(ui.prompter.calls().back().request.start_folder, tree.path("north"));
  // A file in the location's own folder is stored by its bare name.
  EXPECT_EQ(static_cast<const std::string&>(record().weather_filename), "new2000.dat");
  EXPECT_EQ(record().weather_file_status, good_status);
  // The first toggle turns new2000.dat into its full path in north, not in the working folder, and
  // the second brings back the bare name.
  bar.toggle_path_clicked();
  EXPECT_EQ(static_cast<const std::string&>(record().weather_filename), tree.path("north/new2000.dat"));
  bar.toggle_path_clicked();
  EXPECT_EQ(static_cast<const std::string&>(record().weather_filename), "new2000.dat");
  // The second document's view was created in the fixture's frame, so the document is let go while
  // that frame still exists.
  south.reset();
}

}  // namespace

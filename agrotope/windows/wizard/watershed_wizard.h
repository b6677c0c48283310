#pragma once
// The watershed project wizard of the main program: an introduction (template 9095) run
// modally, then the wizard itself (template 9000), a modeless paged dialog with one page
// per step of preparing and running a watershed project. Each page has a short instruction,
// a button that opens the step's detailed instruction page from the suite's manuals, and,
// for the steps the main program can do, a button that does it: the simulation control,
// report format and GIS cooperator project editors open in the main window through the
// application's file requester, and the watershed project editor `basin_designer` starts
// on the last GIS cooperator project. Steps done with other software only get a message.
//
// The wizard keeps nothing of its own between runs: what links the steps is the options'
// last simulation, report format and GIS cooperator project.
#include <cstdint>
#include <string>

#include "platform/gui/dialog_template.h"
#include "wren/jiv/button.h"
#include "wren/jiv/dialog.h"

class agApp;
class wxWindow;

namespace watershed_wizard_id {
inline constexpr int intro_dialog = 9095;
inline constexpr int dialog = 9000;
inline constexpr int tabs = 9001;

inline constexpr int back = 101;
inline constexpr int next = 102;
inline constexpr int do_it = 103;
inline constexpr int details = 104;

inline constexpr int create_dir_label = 9011;
inline constexpr int create_subdir_label = 9012;
inline constexpr int detail_organization = 9013;
inline constexpr int project_dir_button = 9015;
inline constexpr int prepare_grids_label = 9021;
inline constexpr int detail_grids = 9022;
inline constexpr int use_arcview_label = 9023;
inline constexpr int use_sim_edit_label = 9031;
inline constexpr int detail_template = 9032;
inline constexpr int edit_template_now = 9033;
inline constexpr int use_format_edit_label = 9041;
inline constexpr int detail_format = 9042;
inline constexpr int edit_format_now = 9043;
inline constexpr int use_arcag_label = 9051;
inline constexpr int pat_optional_label = 9052;
inline constexpr int template_required_label = 9053;
inline constexpr int format_required_label = 9054;
inline constexpr int detail_arcag = 9055;
inline constexpr int edit_arcag_now = 9056;
inline constexpr int use_watershed_label = 9061;
inline constexpr int select_options_label = 9062;
inline constexpr int detail_watershed = 9063;
inline constexpr int edit_watershed_now = 9064;
inline constexpr int run_watershed_label = 9071;
inline constexpr int detail_run = 9072;
inline constexpr int click_simulate_label = 9073;
inline constexpr int visualize_output_label = 9081;
inline constexpr int detail_visualize = 9082;
inline constexpr int use_arcview_visualize_label = 9083;
}  // namespace watershed_wizard_id

// The steps, and the details page of each (0 is the wizard's own page), relative to the
// manual folder of its step (wizard_details_folder).
inline constexpr int watershed_wizard_steps = 8;
extern const char* const details_page[watershed_wizard_steps + 1];

// The captions of the messages the wizard shows besides those of "Do it".
inline constexpr const char* basin_designer_missing_caption = "Watershed editor not found";
inline constexpr const char* basin_designer_missing_text =
    "The watershed project editor does not appear to be installed. Make sure you have the file ";

// The dialog templates of the introduction and the wizard.
const platform::gui::Dialog_templates& watershed_wizard_templates();

// The details page of a step (1 to 8) as an absolute path: in the common manual's
// "whatnow" folder for steps 1, 3 and 4, in the watershed manual's for the others, of the
// installed suite folder layout. Empty for another step or without a layout.
std::string wizard_details_path(int step);

// A button that opens its step's details page with the desktop's viewer, through the
// program's launcher; a page that is not there (named) or a viewer that cannot be started
// is reported.
class wizard_details_button : public JIV_button {
 public:
  wizard_details_button(int step, JIV_form_dialog* parent_form, const JIV_layout& layout);
  void clicked() override;

  int step;
};

class watershed_intro_dialog : public JIV_form_dialog {
 public:
  watershed_intro_dialog(wxWindow* parent, const platform::gui::Dialog_templates& module);
};

class watershed_wizard_dialog : public JIV_form_dialog {
 public:
  // The wizard opens on page 1. `app` opens the editors and shows the output folder.
  watershed_wizard_dialog(wxWindow* parent, const platform::gui::Dialog_templates& module, agApp& app);

  void back_clicked();
  void next_clicked();
  // Opens the current step's details page; the dialog's help page is then "start.htm".
  void details_clicked();
  // What the current step's "Do it" does: a message for the steps done with other
  // software, the step's "now" button for the others.
  void do_it_clicked();
  // Each says what comes and then opens the file requester on the options' last file of
  // its kind; the chosen file opens in its editor.
  void edit_template_now_clicked();
  void edit_format_now_clicked();
  void edit_arcag_now_clicked();
  // Says what comes, then starts the suite's `basin_designer` on the options' last GIS
  // cooperator project without waiting; a program that is missing or cannot be started is
  // reported.
  void edit_watershed_now_clicked();

  std::string project_directory;

 protected:
  void button_clicked(wxCommandEvent& event) override;

 private:
  agApp& app;
};

// What the main window's "Start watershed_wizard" does: the introduction runs modally;
// when it ends with OK, the wizard opens beside `main_window`, modeless, and is answered.
// The wizard then lives on its own: it goes when it is closed or when its parent goes.
// Null when the introduction was cancelled.
watershed_wizard_dialog* start_watershed_wizard(wxWindow* main_window, agApp& app);

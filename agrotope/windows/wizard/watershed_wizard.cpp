/*
 * Builds the watershed wizard, a modeless dialog of eight tabbed steps that follows an
 * introduction, and carries out what each step's buttons ask for. The step number ties the parts
 * together: it is the tab's page, the index into the table of manual pages and the case chosen by
 * the "Do it" button. Clicks arrive at the dialog by control id, except where a button class
 * answers its own click. Editors are opened through the application object, and the file names the
 * steps work on live in the global options, not in the wizard. The wizard frees itself after it is
 * closed or when the main window goes.
 */
#include "agrotope/windows/wizard/watershed_wizard.h"

#include <wx/app.h>
#include <wx/dialog.h>

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "agrotope/cpp/options.h"
#include "agrotope/cpp/suite_paths.h"
#include "agrotope/windows/app.h"
#include "agrotope/windows/model_run.h"
#include "platform/ui/help_page.h"
#include "platform/ui/launcher.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "wren/jiv/file_button.h"
#include "wren/jiv/layout.h"

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::no_id;
using platform::gui::Template_item;
namespace W = watershed_wizard_id;

// Indexed by step, so entry 0 is not a step but the manual's start page. The size follows
// watershed_wizard_steps: a smaller constant would not compile with these nine names, and a larger
// one would leave null entries at the end.
const char* const details_page[watershed_wizard_steps + 1] = {
    "start.htm",
    "get_organized/text.htm",
    "prepare_grids/text.htm",
    "prepare_template/text.htm",
    "prepare_format/text.htm",
    "prepare_coopproj/text.htm",
    "prepare_project/text.htm",
    "run_project/text.htm",
    "visualize_output/text.htm",
};

namespace {

constexpr Control_kind button = Control_kind::push_button;
constexpr Control_kind drawn = Control_kind::owner_drawn;
constexpr Control_kind text = Control_kind::static_text;

// Shared by the details buttons of the eight steps, which are told apart by their ids alone.
constexpr const char* details_text = "Display more detailed instructions";

// The introduction: what the wizard does, and the two buttons every step has.
constexpr Template_item intro_items[] = {
    {no_id, text, 0,
     "This wizard walks you through the eight steps of preparing and running a watershed project: "
     "organizing the project directory, preparing grids, creating a simulation template and a report "
     "format, creating an Arc/Agrotope Cooperator project, promoting it to a watershed project, running "
     "the watershed model and looking at the output grids.",
     8, 8, 264, 42},
    {no_id, text, 0,
     "Each step has its own page. Move between the steps with the Back and Next buttons or with the "
     "tabs at the top of the wizard; the wizard stays open beside the editors it opens.",
     8, 54, 264, 26},
    {W::details, button, 0, "Details", 8, 86, 50, 14},
    {no_id, text, 0, "shows more detailed instructions for the step.", 64, 89, 208, 10},
    {W::do_it, button, 0, "Do it", 8, 106, 50, 14},
    {no_id, text, 0,
     "does the step, when this program can: it opens the editor the step needs or starts the "
     "watershed project editor.",
     64, 109, 208, 18},
    {1, button, 0, "OK", 110, 136, 50, 14},
    {2, button, 0, "Cancel", 166, 136, 50, 14},
    {9, button, 0, "Help", 222, 136, 50, 14},
};
// The OK button has id 1, the value start_watershed_wizard compares with the result of execute()
// before it goes on to the wizard.
constexpr Dialog_template intro_template{W::intro_dialog, "Watershed wizard introduction", 280, 158,
                                         intro_items};

// The step tabs at the top, the page below them, and one row of buttons along the bottom.
constexpr Template_item wizard_items[] = {
    {W::tabs, Control_kind::page_tabs, 0, "", 4, 4, 356, 20},

    {W::create_dir_label, drawn, 1,
     "You should organize the files related to your project by creating a directory to store "
     "simulation parameter files and simulated outputs.",
     8, 32, 348, 20},
    {W::create_subdir_label, drawn, 1,
     "You may also want to create a subdirectory for maps since there may be several polygon themes "
     "and grids created in the process of preparing the maps to be used in the simulation.",
     8, 56, 348, 20},
    {W::detail_organization, button, 1, details_text, 8, 84, 200, 14},
    {W::project_dir_button, button, 1, "Create/Select project directory now", 8, 102, 200, 14},

    {W::prepare_grids_label, drawn, 2,
     "Use GIS software to prepare an elevation grid and any desired optional grids.", 8, 32, 348, 12},
    {W::detail_grids, button, 2, details_text, 8, 50, 200, 14},
    {W::use_arcview_label, drawn, 2, "This can be done using ArcView", 8, 70, 348, 12},

    {W::use_sim_edit_label, drawn, 3,
     "Use the Agrotope simulation control parameter editor to create a simulation template.", 8, 32, 348, 12},
    {W::detail_template, button, 3, details_text, 8, 50, 200, 14},
    {W::edit_template_now, button, 3, "Create/Edit simulation template parameters now", 8, 68, 200, 14},

    {W::use_format_edit_label, drawn, 4,
     "Use the Agrotope report format editor to create a report format selecting the harvest and/or "
     "annual variables to be tallied and output by the watershed model.",
     8, 32, 348, 20},
    {W::detail_format, button, 4, details_text, 8, 58, 200, 14},
    {W::edit_format_now, button, 4, "Create/Edit report format now", 8, 76, 200, 14},

    {W::use_arcag_label, drawn, 5, "Use the Arc/Agrotope Cooperator editor to create a Cooperator project.",
     8, 32, 348, 12},
    {W::pat_optional_label, drawn, 5,
     "A combined simulation map polygon attribute table file name does not need to be selected if "
     "simulation will not be using a crop/soil/weather grid.",
     8, 48, 348, 20},
    {W::template_required_label, drawn, 5, "The simulation template must be selected.", 8, 72, 348, 12},
    {W::format_required_label, drawn, 5,
     "The report format must be selected and the mean tally should be selected for the variables of "
     "interest in the report format.",
     8, 88, 348, 20},
    {W::detail_arcag, button, 5, details_text, 8, 114, 200, 14},
    {W::edit_arcag_now, button, 5, "Create/Edit Arc/AG Cooperator project now", 8, 132, 200, 14},

    {W::use_watershed_label, drawn, 6,
     "Use the watershed project editor to promote the Arc/Agrotope cooperator project file to a "
     "watershed project.",
     8, 32, 348, 20},
    {W::select_options_label, drawn, 6,
     "Select the grids to be used, the simulation model, and the subsurface flow option.", 8, 56, 348, 12},
    {W::detail_watershed, button, 6, details_text, 8, 74, 200, 14},
    {W::edit_watershed_now, button, 6, "Edit watershed project now", 8, 92, 200, 14},

    {W::run_watershed_label, drawn, 7, "Run the watershed model from the watershed project editor.", 8, 32,
     348, 12},
    {W::detail_run, button, 7, details_text, 8, 50, 200, 14},
    {W::click_simulate_label, drawn, 7, "This is done by clicking on the [Simulate] button.", 8, 70, 348, 12},

    {W::visualize_output_label, drawn, 8,
     "Output grids will be generated for the selected output variables. These will be available in "
     "the annual and harvest directories respectively.",
     8, 32, 348, 20},
    {W::detail_visualize, button, 8, details_text, 8, 58, 200, 14},
    {W::use_arcview_visualize_label, drawn, 8, "These grids can be visualized using ArcView.", 8, 78, 348,
     12},

    {W::back, button, -1, "Back", 8, 156, 44, 14},
    {W::next, button, -8, "Next", 56, 156, 44, 14},
    {W::details, button, 0, "Details", 116, 156, 44, 14},
    {W::do_it, button, 0, "Do it", 164, 156, 44, 14},
    {1, button, 0, "OK", 220, 156, 44, 14},
    {2, button, 0, "Cancel", 268, 156, 44, 14},
    {9, button, 0, "Help", 316, 156, 44, 14},
};
// Items of different pages share the same places, such as the first label of each step at 8, 32.
// The third value of a step's item equals the page the constructor passes to step_layout for that
// id, so moving a control to another page means changing both.
constexpr Dialog_template wizard_template{W::dialog, "Watershed wizard", 364, 176, wizard_items};

const JIV_dialog_layout LO_intro_dialog = {W::intro_dialog, 0, 0, 24, 80, "", "intro.htm", 0};
const JIV_dialog_layout LO_wizard_dialog = {
    W::dialog, 0, 0, 24, 80, "Watershed wizard", "watershed\\manual\\whatnow\\start.htm", 0};

// A control of step `step` whose text is its template's; its help page is the step's
// details page.
JIV_layout step_layout(int id, int page, int step)
{
  // Step 0 gives a null help page instead of details_page[0]; Back and Next use it because they
  // belong to no single step. The casts narrow the id to 16 bits and the page to 8, so new ids
  // have to fit that range.
  return JIV_layout(static_cast<std::int16_t>(id), static_cast<std::int8_t>(page), 0, 0, 0, 0, "",
                    step > 0 ? details_page[step] : nullptr, 0, 0);
}

std::string folder_text(const WREN::Directory_name& folder)
{
  // Separators of either kind are taken off the end, so "/opt/manual//" becomes "/opt/manual". The
  // size test keeps the last character, which leaves "/" as the root folder and lets an empty name
  // through unchanged.
  std::string text = folder;
  while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) text.pop_back();
  return text;
}

// Opens a details page with the desktop's viewer, or says that it is not there or could not
// be shown.
void show_details(int step)
{
  const std::string page = wizard_details_path(step);
  // An empty path means a step outside the range or suite paths that are not set up; the click
  // then does nothing and shows no message.
  if (!page.empty()) platform::ui::show_help_page(page);
}

// The folder button of step 1 shows the current simulation's output folder.
class Project_directory_button : public JIV_directory_button {
 public:
  Project_directory_button(std::string& directory, agApp& app, JIV_form_dialog* form,
                           const JIV_layout& layout)
      : JIV_directory_button(directory, form, layout), app(app)
  {
  }
  // Replaces the directory button's own click handling, which is not called from here, so the
  // effect of the click is decided by the application object.
  void clicked() override { app.explore(); }

 private:
  // A reference, not owned: the application object has to outlive the button.
  agApp& app;
};

}  // namespace

const platform::gui::Dialog_templates& watershed_wizard_templates()
{
  // Built on the first call and kept until the program ends, so the reference may be held by
  // dialogs. It stores the addresses of the two templates, which are constants of this namespace
  // and last as long.
  static const platform::gui::Dialog_templates module{&intro_template, &wizard_template};
  return module;
}

std::string wizard_details_path(int step)
{
  // Step 0 is refused although the table has an entry for it, because that entry is the start page
  // and not a step's details.
  if (step < 1 || step > watershed_wizard_steps || !ag_suite_paths) return {};
  // Steps 1, 3 and 4 are described in the common manual, the others in the watershed manual. Step
  // 3 thus gives prepare_template/text.htm below the common folder, and step 6 gives
  // prepare_project/text.htm below the watershed one.
  const bool common = step == 1 || step == 3 || step == 4;
  const WREN::Directory_name& folder = common ? ag_suite_paths->get_common_manual_whatnow_dir()
                                              : ag_suite_paths->get_watershed_manual_whatnow_dir();
  // The inner call makes the folder absolute, starting from the working folder if it is relative;
  // the outer one then takes the page's relative name from that folder.
  return absolute_run_path(details_page[step], absolute_run_path(folder_text(folder)));
}

// The step is fixed when the button is made, unlike the "Details" button in the bottom row, which
// goes by the page on show.
wizard_details_button::wizard_details_button(int step, JIV_form_dialog* parent_form, const JIV_layout& layout)
    : JIV_button(parent_form, layout), step(step)
{
}

void wizard_details_button::clicked()
{
  show_details(step);
}

watershed_intro_dialog::watershed_intro_dialog(wxWindow* parent,
                                               const platform::gui::Dialog_templates& module)
    : JIV_form_dialog(parent, LO_intro_dialog, module)
{
  centered = true;
}

watershed_wizard_dialog::watershed_wizard_dialog(wxWindow* parent,
                                                 const platform::gui::Dialog_templates& module, agApp& app)
    : JIV_form_dialog(parent, LO_wizard_dialog, module), app(app)
{
  // No pointer to a control is kept, so later code knows them by id only. Each call names the step
  // twice, as the page the control sits on and as the step whose help page it gets; the two
  // numbers must agree.
  new JIV_label(this, step_layout(W::create_dir_label, 1, 1));
  new JIV_label(this, step_layout(W::create_subdir_label, 1, 1));
  new wizard_details_button(1, this, step_layout(W::detail_organization, 1, 1));
  // The button gets the dialog's own string by reference. As a member it is already constructed
  // when this body runs.
  new Project_directory_button(project_directory, app, this, step_layout(W::project_dir_button, 1, 1));
  new JIV_label(this, step_layout(W::prepare_grids_label, 2, 2));
  new wizard_details_button(2, this, step_layout(W::detail_grids, 2, 2));
  new JIV_label(this, step_layout(W::use_arcview_label, 2, 2));
  new JIV_label(this, step_layout(W::use_sim_edit_label, 3, 3));
  new wizard_details_button(3, this, step_layout(W::detail_template, 3, 3));
  // The buttons that open an editor are plain ones without a click method of their own. Their ids
  // are handled in button_clicked, so a new button of this sort needs a case there.
  new JIV_button(this, step_layout(W::edit_template_now, 3, 3));
  new JIV_label(this, step_layout(W::use_format_edit_label, 4, 4));
  new wizard_details_button(4, this, step_layout(W::detail_format, 4, 4));
  new JIV_button(this, step_layout(W::edit_format_now, 4, 4));
  new JIV_label(this, step_layout(W::use_arcag_label, 5, 5));
  new JIV_label(this, step_layout(W::pat_optional_label, 5, 5));
  new JIV_label(this, step_layout(W::template_required_label, 5, 5));
  new JIV_label(this, step_layout(W::format_required_label, 5, 5));
  new wizard_details_button(5, this, step_layout(W::detail_arcag, 5, 5));
  new JIV_button(this, step_layout(W::edit_arcag_now, 5, 5));
  new JIV_label(this, step_layout(W::use_watershed_label, 6, 6));
  new JIV_label(this, step_layout(W::select_options_label, 6, 6));
  new wizard_details_button(6, this, step_layout(W::detail_watershed, 6, 6));
  new JIV_button(this, step_layout(W::edit_watershed_now, 6, 6));
  new JIV_label(this, step_layout(W::run_watershed_label, 7, 7));
  new wizard_details_button(7, this, step_layout(W::detail_run, 7, 7));
  new JIV_label(this, step_layout(W::click_simulate_label, 7, 7));
  new JIV_label(this, step_layout(W::visualize_output_label, 8, 8));
  new wizard_details_button(8, this, step_layout(W::detail_visualize, 8, 8));
  new JIV_label(this, step_layout(W::use_arcview_visualize_label, 8, 8));
  // Back and Next carry the pages -1 and -8, the same values as in the template, and step 0
  // because they have no details page.
  new JIV_button(this, step_layout(W::back, -1, 0));
  new JIV_button(this, step_layout(W::next, -8, 0));

  // The tabs are added in step order so that page n is step n, which the other methods rely on
  // when they use current_page as a step. Their number has to match watershed_wizard_steps, the
  // limit in next_clicked.
  set_tabs_resource(W::tabs);
  for (const char* tab : {"Step1", "Step2", "Step3", "Step4", "Step5", "Step6", "Step7", "Step8"})
    add_page(tab);
  centered = true;
}

void watershed_wizard_dialog::button_clicked(wxCommandEvent& event)
{
  // The event carries a window id, which is turned back into the template's id before it is
  // compared. Each case returns, so a click handled here does not reach the base class as well.
  switch (platform::gui::template_id_of(event.GetId())) {
    case W::back:
      back_clicked();
      return;
    case W::next:
      next_clicked();
      return;
    case W::details:
      details_clicked();
      return;
    case W::do_it:
      do_it_clicked();
      return;
    case W::edit_template_now:
      edit_template_now_clicked();
      return;
    case W::edit_format_now:
      edit_format_now_clicked();
      return;
    case W::edit_arcag_now:
      edit_arcag_now_clicked();
      return;
    case W::edit_watershed_now:
      edit_watershed_now_clicked();
      return;
  }
  // OK, Cancel, Help and the details buttons on the pages have no case above and are left to the
  // form's general handling.
  JIV_form_dialog::button_clicked(event);
}

void watershed_wizard_dialog::back_clicked()
{
  // On page 1 the click has no effect. The subtraction yields an int, hence the cast back to the
  // page's type.
  if (current_page > 1) show_page(static_cast<std::int8_t>(current_page - 1));
}

void watershed_wizard_dialog::next_clicked()
{
  if (current_page < watershed_wizard_steps) show_page(static_cast<std::int8_t>(current_page + 1));
}

// Goes by current_page, so one button serves the eight steps. On a page outside that range nothing
// opens, because wizard_details_path returns an empty path.
void watershed_wizard_dialog::details_clicked()
{
  // The step's page is shown from the same manual folder as the step's own details button;
  // the Help button then shows the manual's start page.
  if (current_page >= 1 && current_page <= watershed_wizard_steps) help_label = details_page[current_page];
  show_details(current_page);
  help_label = details_page[0];
}

// Steps 3 to 6 call the same methods as the buttons on their pages, so both ways show the same
// prompt and start the same editor. The other steps are done outside this program, and the user is
// only told where.
void watershed_wizard_dialog::do_it_clicked()
{
  auto say = [](const char* caption, const char* text) {
    platform::ui::prompter().show_message(platform::ui::Icon::information, caption, text);
  };
  switch (current_page) {
    case 1:
      say("Use windows explorer",
          "Create your directory structure and organize your files using Windows explorer");
      return;
    case 2:
      say("Use ArcView", "Grids maps are prepared using ArcView.");
      return;
    case 3:
      edit_template_now_clicked();
      return;
    case 4:
      edit_format_now_clicked();
      return;
    case 5:
      edit_arcag_now_clicked();
      return;
    case 6:
      edit_watershed_now_clicked();
      return;
    case 7:
      say("Use the watershed parameter editor",
          "The watershed model is run from the watershed parameter editor started in the previous step. "
          "You can go back to the previous step now and restart the watershed editor");
      return;
    case 8:
      say("Use ArcView", "Visualization of the output maps is done using ArcView.");
      return;
  }
  // Reached only when current_page is not one of the eight steps, since each case above returns.
  say("Use the specified program", "This cannot be done within Agrotope");
}

void watershed_wizard_dialog::edit_template_now_clicked()
{
  // The explanation comes before the request to open a file, so the user has read what to choose
  // by the time a file name is asked for.
  platform::ui::prompter().show_message(
      platform::ui::Icon::none, agdesk_app_name,
      "You will be prompted for a Agrotope simulation control filename for your template, you can select "
      "an existing simulation control file or enter the name of a new simulation to be created. The "
      "simulation parameter editor will then be started.");
  // The option passed tells the application which kind of file is meant; the format and Cooperator
  // steps differ from this one only in that option and in their message.
  app.open_file_of_type(global_options.last_simulation);
}

void watershed_wizard_dialog::edit_format_now_clicked()
{
  platform::ui::prompter().show_message(
      platform::ui::Icon::none, agdesk_app_name,
      "You will be prompted for a Agrotope report format filename, you can select an existing report "
      "format or enter the name of a new format to be created. The report format editor will then be "
      "started.");
  app.open_file_of_type(global_options.last_format);
}

void watershed_wizard_dialog::edit_arcag_now_clicked()
{
  platform::ui::prompter().show_message(
      platform::ui::Icon::none, agdesk_app_name,
      "You will be prompted for a Arc/Agrotope Co\u00f6perator/Watershed simulation project filename, you "
      "can select an existing project file or enter the name of a new project to be created. The "
      "Co\u00f6perator parameter editor will then be started.");
  // edit_watershed_now_clicked reads the same option, so steps 5 and 6 share the project through
  // the global options and not through a member of the wizard.
  app.open_file_of_type(global_options.last_arcag);
}

// Unlike the other editors this one is a separate program, so it is looked up and launched here
// instead of being opened through the application object.
void watershed_wizard_dialog::edit_watershed_now_clicked()
{
  platform::ui::prompter().show_message(
      platform::ui::Icon::none, agdesk_app_name,
      "This will start the Watershed project editor using the Arc/Agrotope Co\u00f6perator/Watershed "
      "simulation project file you selected/edited in the previous step.");
  // Without the suite's paths there is no program name to look for, so the method ends after the
  // message.
  if (!ag_suite_paths) return;
  const std::string program = absolute_run_path(ag_suite_paths->get_basin_designer_exe().get());
  std::error_code error;
  // With the error code passed in, a failing file query gives false instead of throwing. A missing
  // file, a folder of that name and a path that cannot be examined therefore all lead to the same
  // report, which ends with the path tried.
  if (!std::filesystem::is_regular_file(program, error)) {
    platform::ui::prompter().report_error(basin_designer_missing_caption,
                                          basin_designer_missing_text + program);
    return;
  }
  // The project is the program's one argument; with none chosen yet the editor starts
  // without one.
  std::vector<std::string> argv{program};
  const std::string project = global_options.last_arcag.get();
  if (!project.empty()) argv.push_back(project);
  const platform::ui::Launch_result started =
      platform::ui::launcher().start(platform::ui::Program(argv, {}, platform::ui::Window_hint::normal));
  // A file that exists may still fail to start, for instance when it is not executable, so the
  // result is tested separately and the launcher's reason is added to the message.
  if (!started.started)
    platform::ui::prompter().report_error(agdesk_app_name,
                                          program + " could not be started: " + started.error);
}

// Returns null when the introduction is not left with OK. Otherwise the caller gets a pointer it
// must not delete, and which is no longer valid once the wizard has closed or the main window has
// been destroyed.
watershed_wizard_dialog* start_watershed_wizard(wxWindow* main_window, agApp& app)
{
  {
    // The inner block ends the introduction's life before the wizard is built, so the two dialogs
    // never exist together.
    watershed_intro_dialog intro(main_window, watershed_wizard_templates());
    if (intro.execute() != 1) return nullptr;
  }
  auto* wizard = new watershed_wizard_dialog(main_window, watershed_wizard_templates(), app);
  // The wizard goes after the event that closed it, or at once when the main window goes
  // first, while the wizard's windows still stand; once either way.
  auto gone = std::make_shared<bool>(false);
  // This function object is copied into both handlers, each copy with its own wizard pointer, so
  // the flag has to be shared. If the main window is destroyed while a closing call is still
  // queued, the first call deletes the wizard and the queued one sees the flag and returns.
  auto go = [wizard, gone] {
    if (*gone) return;
    *gone = true;
    // The flag is set before this, so a second call arriving during the destructor does nothing.
    delete wizard;
  };
  // CallAfter puts the deletion off until the current event is finished; deleting at once would
  // destroy the dialog while its own closing code is still running.
  wizard->on_closed = [go](int) { wxTheApp->CallAfter(go); };
  // The handler stays bound after the wizard is gone, and starting the wizard again adds another.
  // That does no harm to a wizard already deleted, because the flag is tested before the pointer
  // is used.
  if (main_window)
    main_window->Bind(wxEVT_DESTROY, [go, main_window](wxWindowDestroyEvent& event) {
      // Destroy events also travel up from child windows, so the source is compared; otherwise any
      // closing child of the main window would take the wizard with it. Skip() lets other handlers
      // see the event too.
      if (event.GetEventObject() == main_window) go();
      event.Skip();
    });
  // Called after both handlers are in place, so that no close can come before on_closed is set.
  wizard->create();
  return wizard;
}

#pragma once
// The batch editor: a batch-run file (".AGB") of simulations and GIS cooperator projects,
// edited as a list and run from the same window.
//
// The list shows the file's lines in the batch's order (bytes compared ignoring letter
// case); Insert adds the line of the chosen simulation (or project) and report format at
// the end, Delete removes the selected line, and selecting a line puts its names into the
// simulation and format buttons. Simulate saves the file, shows the list in the order it
// runs and runs it through the batch runner (agrotope/windows/batch_run.h): the line that
// runs is selected, a project's polygons colour the gauge, and what went wrong is shown
// once, when the batch has ended. While it runs, Simulate is disabled, the controls that
// change the list are hidden, and the window refuses to close.
//
// The file is opened, saved, saved under a new name and asked about before closing as
// every parameter file is (JIV::VV_file_document): a file that exists but is not a batch
// file is refused with its name and reason. Lines of the file that are no batch line are
// named when it opens, are not shown or run, and are written back as they were, at their
// place among the file's lines, whenever the file is saved.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "agrotope/cpp/file_kinds.h"
#include "agrotope/windows/batch_run.h"
#include "platform/gui/hosted_document.h"
#include "wren/jiv/record_document.h"

class agApp;
class JIV_list_box;
class JIV_file_button;
namespace JIV {
class Completed_gauge;
}

namespace batch_editor {
inline constexpr int dialog = 3100;
inline constexpr int model_label = 3101;
inline constexpr int model_button = 3102;
inline constexpr int simulate_button = 3105;
inline constexpr int list = 3106;
inline constexpr int delete_button = 3111;
inline constexpr int insert_button = 3112;
inline constexpr int format_label = 3113;
inline constexpr int simulation_label = 3114;
inline constexpr int format_button = 3115;
inline constexpr int simulation_button = 3116;
inline constexpr int gauge = 3117;
// The main menu's Batch run: the active batch editor answers it as Simulate.
inline constexpr int batch_run_command = 105;

const platform::gui::Dialog_templates& templates();

// The message of a name Insert refuses, and of a batch that ended with failures.
inline constexpr const char* insert_refused_caption = "Batch line not inserted";
inline constexpr const char* ended_caption = "Batch run";
inline constexpr const char* ended_with_failures =
    "The batch has ended. These lines did not run as they should:\n";
// The message when the window is closed while its batch runs.
inline constexpr const char* still_running = "The batch is running. Close it when it has ended.";
}  // namespace batch_editor

// A simulation or a GIS cooperator project: the simulation button's requester offers both.
class SIM_AAG_filename : public WREN::File_name {
 public:
  explicit SIM_AAG_filename(const std::string& name_text = std::string());
};

// A batch file as the editor holds it: its lines in the batch's order, and the lines that
// are no batch line as the file held them, with their places.
class Batch_record : public WREN::Data_record {
 public:
  Batch_record() : WREN::Data_record("batch") {}
  std::vector<Batch_line> lines;
  std::vector<Unread_batch_line> unread;
};

class BatchDialog : public JIV::Data_record_dialog {
 public:
  // A form over `batch`, the record of `doc` (which saves it; may be null). `app` runs the
  // simulations.
  BatchDialog(Batch_record& batch, JIV::VV_file_document* doc, agApp& app, wxWindow* parent,
              JIV_hosting hosting = JIV_hosting::panel);
  ~BatchDialog() override;

  void SetupWindow() override;
  // While the batch runs the controls that change the list are hidden and the gauge is
  // shown; otherwise the reverse.
  void show_hide_controls() override;
  // Not while the batch runs.
  bool CanClose() override;
  void list_selection_changed(int control_id) override;

  // The selected line's words into the options word and the two buttons' names.
  void listbox_setfocus();
  // Appends the line of the chosen file and report format; a name the format cannot hold
  // is refused with a message.
  void insert_button_clicked();
  void delete_button_clicked();
  // Saves the file (an unnamed batch asks for a name; the run goes on without one) and
  // runs every line.
  void simulate_button_clicked();
  // The title: the file type's label, ":" and the batch file's name ("noname.AGB" while it
  // has none).
  void show_file_name();

  bool running() const { return running_simulation; }
  const std::vector<Batch_line>& lines() const { return batch.lines; }
  // What the last run came to.
  const Batch_run_result& last_run() const { return last_result; }
  // The cells of the polygons of the project lines run.
  const JIV::Completed_gauge& gauge() const { return *completed_gauge; }

  std::string options = batch_simulation_word;
  SIM_AAG_filename simulation_filename;
  FMT_filename format_filename;

 protected:
  void button_clicked(wxCommandEvent& event) override;

 private:
  void refill_list();
  // A name chosen in a button as the line keeps it: relative to the batch file's folder
  // when it lies inside it, otherwise as a full path.
  std::string line_name(const std::string& chosen) const;
  // The batch file's name, "noname.AGB" while it has none.
  std::string batch_path() const;
  std::string batch_folder() const;

  Batch_record& batch;
  JIV::VV_file_document* doc;
  agApp& app;
  Batch_run_result last_result;
  bool running_simulation = false;
  JIV_list_box* listbox = nullptr;
  JIV_file_button* simulation_button = nullptr;
  JIV_file_button* format_button = nullptr;
  JIV::Completed_gauge* completed_gauge = nullptr;
  // Tells a batch that is still running that the dialog went.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// The batch file as a document of the main frame.
class BatchDocument : public JIV::Record_document<Batch_record> {
 public:
  // The view, answering the main menu's Batch run as Simulate.
  wxWindow* create_view(wxWindow* parent) override;
  // A batch file that is not on disk yet asks for its name first, as an unnamed one does.
  bool save() override;
  bool save_as() override;
  // Refused, with a message, while the batch runs; otherwise the question about a modified
  // batch.
  bool can_close() override;
  // The file's lines as a save writes them (batch_file_lines).
  std::optional<std::vector<std::string>> printable_lines() override;

  // The dialog of the view; null before create_view and after its window went.
  BatchDialog* dialog() const;

 protected:
  JIV::Data_record_dialog* make_dialog(wxWindow* parent) override;
  WREN::File_name file_name_for(const std::string& path) const override;
  bool read_record(const std::string& path, std::string& problem) override;
  bool write_record(const std::string& path, std::string& problem) override;
  std::vector<std::string> read_problems() const override;
  // The batch becomes the last one used.
  void view_created() override;

 private:
  std::vector<std::string> unread_problems;
};

// The batch editor's factory.
std::unique_ptr<platform::gui::Hosted_document> open_batch_editor(const std::string& path);

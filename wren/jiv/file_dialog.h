#pragma once
// Picking and saving files: the file requester, and the paged form that edits one file of
// its own.
//
// JIV_select_file opens the program's file requester (platform::ui::prompter(), so tests
// script it) on a file name: it starts in the name's folder with the whole name filled in,
// offers the name's file types as filters, and writes the chosen path back into the name.
// Its flags are the Windows common-dialog flags the suite has always passed:
// - OFN_FILEMUSTEXIST: only a file that exists can be chosen (an open requester);
//   otherwise the requester is a save requester, which serves for opening too;
// - OFN_OVERWRITEPROMPT: choosing a file that exists asks first;
// - without OFN_NOCHANGEDIR the working folder becomes the chosen file's folder;
// - OFN_PATHMUSTEXIST needs nothing more (the requester offers only folders that exist);
//   OFN_CREATEPROMPT, OFN_NOVALIDATE, OFN_EXTENSIONDIFFERENT and OFN_EXPLORER change
//   nothing, as they did not for the save requester.
// A chosen name without an extension gets the preferred extension of the name's first
// file type (none when that is "*").
//
// JIV_file_dialog carries its file's name, shows it in its title ("Label:name"), answers
// the Save, Save As and Close commands (24333, 24334, 24339, as buttons or menu items) and
// asks to save a modified file before it closes. Save and Save As first judge the field
// that has the focus, so that a value still being typed is saved with the rest.
// Subclasses read and write the file.
#include <string>

#include "wren/file_sys/file_name.h"
#include "wren/jiv/dialog.h"

namespace JIV {
inline constexpr unsigned long OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr unsigned long OFN_NOCHANGEDIR = 0x00000008;
inline constexpr unsigned long OFN_NOVALIDATE = 0x00000100;
inline constexpr unsigned long OFN_EXTENSIONDIFFERENT = 0x00000400;
inline constexpr unsigned long OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr unsigned long OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr unsigned long OFN_CREATEPROMPT = 0x00002000;
inline constexpr unsigned long OFN_EXPLORER = 0x00080000;

// The flags the suite passes.
inline constexpr unsigned long save_as_flags = 0x200A;         // Save As of a file dialog
inline constexpr unsigned long open_of_kind_flags = 0x2008;    // File Open of a chosen kind
inline constexpr unsigned long new_view_flags = 0x0800;        // new views, the simulation to run
inline constexpr unsigned long rotation_entry_flags = 0x1808;  // a rotation entry's crop and management
inline constexpr unsigned long report_format_flags = 0x0508;   // the report format of the options

// File commands of the suite's menus and tool bars.
inline constexpr int cm_file_save = 24333;
inline constexpr int cm_file_save_as = 24334;
inline constexpr int cm_file_close = 24339;

namespace phrase {
constexpr int choose_file_prompt = 304;  // the prompt of the requesters of new views
}  // namespace phrase
}  // namespace JIV

// True when the user chose a file; `file_name` is unchanged otherwise. `optional_prompt`
// titles the requester (none: the requester's own title). `parent` is accepted and not
// used: the requester belongs to the active window. With `remove_path`, a file chosen in
// the working folder keeps only its name (compared after any change of folder).
bool JIV_select_file(WREN::File_name& file_name, unsigned long option_flags,
                     const char* optional_prompt = nullptr, wxWindow* parent = nullptr,
                     bool remove_path = false);
// JIV_select_file for a name that a document reads from its own folder, `names_folder`
// (empty: the working folder, as JIV_select_file): the requester starts where the name is
// found from there, and with `remove_path` a file chosen directly in that folder keeps only
// its name.
bool JIV_select_file_in(const std::string& names_folder, WREN::File_name& file_name,
                        unsigned long option_flags, const char* optional_prompt = nullptr,
                        wxWindow* parent = nullptr, bool remove_path = false);

// The title of a window over a file: the filter label of `kind`'s first file type ("*" when
// it has none), ":" and `shown`, the file's name as the window shows it.
std::string JIV_file_title(const WREN::File_name& kind, const std::string& shown);

class JIV_file_dialog : public JIV_form_dialog {
 public:
  JIV_file_dialog(const WREN::File_name& filename, wxWindow* parent, const JIV_layout& layout,
                  const platform::gui::Dialog_templates& module, JIV_hosting hosting = JIV_hosting::dialog);

  // Write and read the file named by `filename`. save() answers false when the file could
  // not be written, without a message of its own (the dialog reports it, with save_error
  // when the subclass filled it in).
  [[nodiscard]] virtual bool save() = 0;
  virtual bool load() = 0;

  // When the form is modified, asks "Save file" (caption "File modified", Yes and No). On
  // Yes it saves (Save As when the file does not exist yet). False when the user wanted
  // the file saved and it was not (a failed save, a cancelled Save As): the form then
  // stays open and modified.
  virtual bool check_save();
  virtual void SetTitle(const char* title);
  // The title: the filter label of the name's first file type ("*" when it has none), ":"
  // and the whole name.
  virtual void compose_title();
  // Closing always asks about a modified form first; it stays open when the save it asked
  // for did not happen.
  bool CanClose() override;
  // Saves into the named file, or through Save As when the name is empty or no such file
  // exists. True when the file was written; only then is the form no longer modified. A
  // failed save is reported.
  virtual bool file_save();
  // Asks for a name and saves there; true when the file was written. Cancelled, nothing
  // changes; when the save fails, the name goes back to the one before.
  virtual bool file_save_as();
  // Asks about a modified form, then closes through CloseWindow(2), which asks again while
  // the form is still modified.
  virtual void file_close();
  void SetupWindow() override;

  WREN::File_name filename;

 protected:
  std::string save_error;  // why the last save failed, when the subclass knows

 private:
  void command(wxCommandEvent& event);
  bool save_and_report();
};

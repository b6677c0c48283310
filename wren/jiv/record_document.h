#pragma once
// Parameter-file editors: a document that owns the record of one parameter file, and the
// paged form that edits that record in place.
//
// JIV::VV_file_document is what the main frame (or a test host) holds for one open file
// (platform::gui::Hosted_document). It reads the file into its record, writes it back,
// asks before a modified file is closed, and talks to the user only through the prompter.
// JIV::Data_record_dialog is the editor form over the record: its modified flag is the
// record's, and its "Save as" button (106) saves the document under a new name.
//
// An editor is one small document class and one form class:
//
//   class LocationDocument : public JIV::Record_document<Valid_location_parameters> {
//    protected:
//     JIV::Data_record_dialog* make_dialog(wxWindow* parent) override
//     { return new LocationDialog(record, parent); }        // hosted as a panel
//     void write_report() override { ... }                   // optional
//   };
//
// and its factory makes the document and keeps it only when open() agrees (the main
// program's editors use open_editor_document, agrotope/windows/editors/editor_document.h).
//
// The view: create_view() makes a window in the host's window that owns the form, hosted
// as a panel; the form goes (controls first) with that window. The form's OK and Cancel
// ask the host to close the window (close_requested), and the host's close asks
// can_close(); its "Save as" button runs save_as().
//
// The rules every document keeps:
// - A file that does not exist opens with the record's defaults; a file that exists but
//   cannot be read (no permission, a damaged line, not of the record's kind) is refused
//   with a message naming it and the reason, so that no later Save replaces it with
//   defaults.
// - A file that a save in place left cut short (its process ended before it finished) is
//   never read or saved over silently: opening and saving first settle what that save left
//   and say so, or say that it may be cut short and name what it left
//   (platform::recover_unfinished_save); a file that may be cut short is not opened, and a
//   parameter file that may be cut short is not saved over, nor kept from by Save As.
// - commit() writes first; only a write that succeeded clears the modified flag and is
//   followed by the kind's validation report. A failed write is reported with the file and
//   the system's reason; the document stays modified (closing asks again) and no report is
//   written for a file that is not on disk.
// - Saving a document without a name goes to Save As; a cancelled Save As leaves it
//   modified.
// - Save, Save As and the close question first judge the control that has the focus, so
//   that a value still being typed is saved too, and closing asks about it. Save and Save
//   As then refuse while a number field holds a typed text that is not a number (the file
//   never gets one); closing without saving is still possible.
// - Save As writes what Save writes: the entries of the earlier file that the record does
//   not know go into the new file too. A file that is read-only is not replaced (the write
//   fails and says so); the document stays modified and Save As still works.
// - Print and Print Preview show the document as it stands in its editor: the text a save
//   would write now, unsaved changes and a value still being typed included, with the entries
//   the record does not know as the file held them when the document last read or wrote it.
//   Printing reads no file: one removed or rewritten by another program since does not change
//   the page, and a new document prints its record's defaults.
#include <memory>
#include <string>
#include <vector>

#include <wx/weakref.h>

#include "platform/gui/hosted_document.h"
#include "wren/file_sys/file_name.h"
#include "wren/format/data_record.h"
#include "wren/jiv/dialog.h"

namespace JIV {

// The button of every editor form that saves the document under a new name.
inline constexpr int save_as_button = 106;

class Data_record_dialog : public JIV_form_dialog {
 public:
  // A form over `record`, which it edits in place and never owns. Editors are hosted as a
  // panel in their document's window; a dialog hosting serves tests and tools.
  Data_record_dialog(WREN::Data_record& record, wxWindow* parent, const JIV_layout& layout,
                     const platform::gui::Dialog_templates& module, JIV_hosting hosting = JIV_hosting::panel);

  // The record's own modified flag: every change a control makes marks the record.
  void set_modified(bool modified) override { data_record.set_modified(modified); }
  bool get_modified() const override { return data_record.get_modified(); }

  // The "Save as" button: on_save_as (the document's Save As); nothing without one.
  virtual void save_as_clicked();
  std::function<void()> on_save_as;

  WREN::Data_record& data_record;

 protected:
  void button_clicked(wxCommandEvent& event) override;
};

class VV_file_document : public platform::gui::Hosted_document {
 public:
  VV_file_document();
  ~VV_file_document() override;
  VV_file_document(const VV_file_document&) = delete;
  VV_file_document& operator=(const VV_file_document&) = delete;

  virtual WREN::Data_record& get_data_record() = 0;
  const WREN::Data_record& data_record() const
  {
    return const_cast<VV_file_document*>(this)->get_data_record();
  }

  // Takes `path` as the document's file (empty: a new document without a name; a relative
  // name is made full from the working folder) and reads it into the record. True when
  // the editor may open: the file was read, or it does not exist (the record keeps its
  // defaults). False when the file exists and cannot be read: the reason, naming the
  // file, has been shown through the prompter.
  bool open(const std::string& path);
  // Writes the record to the document's file, then the kind's validation report. False,
  // after a message (unless `report_failure` is false), when nothing could be written, or
  // without one when the document has no name; the document then stays modified.
  bool commit(bool report_failure = true);
  // The record's modified flag.
  bool is_dirty() const { return data_record().get_modified(); }

  // Hosted_document.
  wxWindow* create_view(wxWindow* parent) override;
  const std::string& path() const override { return file_path; }
  bool is_modified() const override { return is_dirty(); }
  bool save() override;
  bool save_as() override;
  bool can_close() override;
  bool take_in_typing() override;
  int icon() const override { return child_icon; }
  std::optional<std::vector<std::string>> printable_lines() override;

  // The form of the view; null before create_view and after its window went.
  Data_record_dialog* dialog() const;
  // True when the last open() found no file and the record kept its defaults.
  bool opened_without_file() const { return without_file; }

  // The icon of the document's child window (the template row's).
  int child_icon = 0;

 protected:
  // The kind's editor form over the record, hosted as a panel in `parent`.
  virtual Data_record_dialog* make_dialog(wxWindow* parent) = 0;
  // A name of the kind's file type for `path` (the requester's filters and default
  // extension come from it). The base gives the name without a file type.
  virtual WREN::File_name file_name_for(const std::string& path) const;
  // Reads the record from `path`, a regular file, or writes it there; false with the reason,
  // naming the file, in `problem` (may stay empty). The base reads and writes a parameter
  // file of sections and keys; a kind with a format of its own replaces both.
  virtual bool read_record(const std::string& path, std::string& problem);
  virtual bool write_record(const std::string& path, std::string& problem);
  // The bytes write_record would write for the record now, into `text`, reading no file (what
  // Print shows); false with the reason, naming the file, in `problem` (may stay empty). The
  // base keeps the entries the record does not know from what the file held when the base
  // read_record or write_record last read or wrote it, as a save keeps them from the file.
  virtual bool record_text(std::string& text, std::string& problem);
  // After a write that succeeded: the kind's validation report beside the file. The base
  // writes none.
  virtual void write_report() {}
  // After open() read the file: what the reader left out or changed, for the user; one
  // line each, shown as a warning. The base has nothing.
  virtual std::vector<std::string> read_problems() const { return {}; }
  // After the view's form is made, before it is set up (the views record their file as the
  // last one used of their kind here, and move the working folder).
  virtual void view_created() {}
  // The view's window goes (the record's owner calls it before the record goes).
  void close_view();

  // While Save As writes: the document's earlier file, whose entries the record does not
  // know go into the new file (the base write_record keeps them); empty otherwise.
  std::string kept_entries_source;

 private:
  std::string file_path;
  bool without_file = false;
  // The bytes of the document's file as the base read_record or write_record last read or
  // wrote them; empty for a new document.
  std::string file_text;
  wxWeakRef<wxWindow> view;
};

// A document that holds its record as a member, built with the document (so a new
// document starts from the record's defaults); the view goes before the record does.
template <class Record>
class Record_document : public VV_file_document {
 public:
  ~Record_document() override { close_view(); }
  WREN::Data_record& get_data_record() override { return record; }

  Record record;
};

}  // namespace JIV

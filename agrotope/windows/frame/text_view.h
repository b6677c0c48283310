#pragma once
// The text view: what opens every file no parameter editor takes. A multi-line text of the
// file (UTF-8, or Windows-1252 for old files, written back as it came, line ends too) with
// undo, cut, copy, paste, clear, delete, find and find next. Its window answers those commands
// and their enabling itself, so the frame sends them to it while it is the active child.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/hosted_document.h"

#include <wx/dialog.h>
#include <wx/string.h>

class wxCheckBox;
class wxTextCtrl;

namespace agdesk {

inline constexpr int text_view_icon = 23008;
// Files larger than this are not opened as text.
inline constexpr std::size_t longest_text_file = 32u << 20;

class Text_view_document : public platform::gui::Hosted_document {
 public:
  // Reads the file; nothing, with the reason shown through the prompter, when it cannot be
  // read. An empty path makes a new, empty text without a name.
  static std::unique_ptr<Text_view_document> open(const std::string& path);

  wxWindow* create_view(wxWindow* parent) override;
  const std::string& path() const override { return file; }
  bool is_modified() const override;
  bool save() override;
  bool save_as() override;
  bool can_close() override;
  int icon() const override { return text_view_icon; }
  std::optional<std::vector<std::string>> printable_lines() override;

  // The text's control, once the view is made.
  wxTextCtrl* text() const { return control; }
  // Looks for `what` after the selection (or the insertion point), selecting the match.
  // False, with a message through the prompter, when there is none.
  bool find_next(const std::string& what, bool match_case);
  // Find: asks for the text in the find dialog (run through the window layer's modal
  // runner), then looks for it. Find next looks again for the last text, or asks first.
  void find();
  void find_again();
  const std::string& search_text() const { return searched; }
  // Takes back the last edit of the text (a run of typing at once); false when there is
  // none.
  bool undo();
  bool can_undo() const { return !edits.empty(); }

 private:
  // One edit of the text: at a place, what was taken out and what was put in.
  struct Edit {
    long at = 0;
    wxString removed;
    wxString inserted;
  };
  bool write(const std::string& target);
  // The control says only that its text changed: the edit is what differs from the text
  // before.
  void note_change();
  // The edit of `change` characters (added when positive) that the user made at the caret,
  // when the text around it shows that it was there.
  std::optional<Edit> edit_at_caret(long change, long caret) const;
  // The control's text from `from` to `to`, taken a line at a time.
  wxString text_between(long from, long to) const;

  std::string file;
  std::string loaded;         // the text as read, for a view made later
  bool windows_1252 = false;  // the file was not UTF-8: it is written back as it came
  bool crlf = false;          // the file's lines ended with CR LF
  wxTextCtrl* control = nullptr;
  std::string searched;
  bool searched_case = false;
  wxString before;  // the text as the last change left it
  std::vector<Edit> edits;
  bool undoing = false;
  bool run_open = false;  // the last edit may still grow by the next typed character
};

// The factory of the text view (platform::gui::Document_factory).
std::unique_ptr<platform::gui::Hosted_document> open_text_view(const std::string& path);

// The find dialog: the text to look for and whether letter case counts.
class Find_dialog : public wxDialog {
 public:
  Find_dialog(wxWindow* parent, const std::string& text, bool match_case);
  wxTextCtrl* what = nullptr;
  wxCheckBox* case_box = nullptr;
};

}  // namespace agdesk

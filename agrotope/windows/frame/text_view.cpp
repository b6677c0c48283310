/*
 * Loads a file into a wxTextCtrl and writes it back, keeping the text in UTF-8 with LF line ends
 * in between. open() notes the encoding and line ends and holds the text in `loaded` until
 * create_view() moves it into the control; write() reverses both conversions. Each change event
 * goes through note_change(), which works out what changed by comparing the control with `before`
 * and pushes it on `edits` for undo() to pop. That works only while `before` equals the control's
 * text as of the last handled change, so code that changes the text must keep the two in step.
 */
#include "agrotope/windows/frame/text_view.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/strconv.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>

#include "agrotope/windows/frame/commands.h"
#include "platform/gui/modal.h"
#include "platform/gui/text.h"
#include "platform/os/path_map.h"
#include "platform/os/regular_file.h"
#include "platform/os/replace_file.h"
#include "platform/os/text_encoding.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "platform/ui/unfinished_saves.h"

namespace agdesk {

namespace {

// FromUTF8 gives an empty string for bytes that are not valid UTF-8, so an empty result from
// non-empty input means failure. Empty input counts as valid, and a new or empty file is therefore
// treated as UTF-8.
bool valid_utf8(std::string_view text)
{
  return wxString::FromUTF8(text.data(), text.size()).length() > 0 || text.empty();
}

// "/fields/north/clay.txt" gives "clay.txt" here and "/fields/north" from folder_of(); a path
// without a slash is all name and has no folder.
std::string name_of(const std::string& path)
{
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folder_of(const std::string& path)
{
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

Find_dialog::Find_dialog(wxWindow* parent, const std::string& text, bool match_case)
    : wxDialog(parent, wxID_ANY, "Find")
{
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "Find what:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  what = new wxTextCtrl(this, wxID_ANY, platform::gui::to_wx(text), wxDefaultPosition, wxSize(240, -1));
  row->Add(what, 1, wxEXPAND);
  column->Add(row, 0, wxEXPAND | wxALL, 8);
  case_box = new wxCheckBox(this, wxID_ANY, "Match &case");
  case_box->SetValue(match_case);
  column->Add(case_box, 0, wxLEFT | wxRIGHT, 8);
  column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(column);
  // The last search text comes up selected, so typing replaces it and Enter searches for it again.
  what->SelectAll();
  what->SetFocus();
}

std::unique_ptr<Text_view_document> Text_view_document::open(const std::string& path)
{
  auto document = std::make_unique<Text_view_document>();
  // A document without a path skips the file checks; its empty `file` is what later sends save()
  // to save_as().
  if (path.empty()) return document;
  platform::ui::Prompter& prompter = platform::ui::prompter();
  const std::string native = platform::resolve_path(path);
  if (const std::string problem = platform::regular_file_problem(native); !problem.empty()) {
    prompter.report_error("Open", path + ": " + problem);
    return nullptr;
  }
  // A save in place that did not finish may have cut the file short: it is settled first, and
  // the user told, so that no one edits what was left of it as if it were the file.
  if (const std::string cut = platform::ui::settle_and_tell(native); !cut.empty()) {
    prompter.report_error("Open", cut);
    return nullptr;
  }
  std::error_code error;
  const auto size = std::filesystem::file_size(native, error);
  // The limit applies only when the size could be read; otherwise the read below decides. The
  // shift by 20 gives whole MiB, rounded down: 50,000,000 bytes is shown as 47 MiB.
  if (!error && size > longest_text_file) {
    prompter.report_error("Open", path + ": the file is too large to be shown as text (" +
                                      std::to_string(size >> 20) + " MiB)");
    return nullptr;
  }
  std::ifstream in(native, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened leaves the stream failed without end of file, and is reported
  // here. An empty file opens normally and gives an empty text.
  if (!in && !in.eof()) {
    prompter.report_error("Open", path + ": the file cannot be read");
    return nullptr;
  }
  // The path is kept as the caller gave it, not in its resolved form; write() resolves it again at
  // each save.
  document->file = path;
  document->windows_1252 = !valid_utf8(bytes);
  document->crlf = bytes.find("\r\n") != std::string::npos;
  std::string text;
  text.reserve(bytes.size());
  // Only a CR directly before an LF is dropped, so a lone CR stays part of the text: "a\r\nb\rc"
  // becomes "a\nb\rc". This can run on the raw bytes before decoding because CR and LF are the
  // same single bytes in UTF-8 and Windows-1252.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
  document->loaded = document->windows_1252 ? platform::cp1252_to_utf8(text) : std::move(text);
  return document;
}

wxWindow* Text_view_document::create_view(wxWindow* parent)
{
  control = new wxTextCtrl(parent, wxID_ANY, wxString::FromUTF8(loaded.data(), loaded.size()),
                           wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE | wxTE_NOHIDESEL | wxHSCROLL);
  control->SetFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
  control->SetModified(false);
  control->SetInsertionPoint(0);
  // From here on the control holds the text, and write() and printable_lines() read it there;
  // `loaded` serves them only while there is no control.
  loaded.clear();
  loaded.shrink_to_fit();
  // Taken from the control rather than from `loaded`, so that lengths and positions are counted in
  // the control's own characters. The change handler is bound after this, so filling the control
  // is not recorded as an edit.
  before = control->GetValue();
  control->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
    note_change();
    e.Skip();
  });

  // The commands this view answers while it is the active child; the frame hands them over.
  wxTextCtrl* t = control;
  // Ties a command id to its action and to the test that enables it, both bound on the control
  // itself. Some of these handlers hold `this`, so the document must outlive the control's events.
  auto on = [t](int id, auto action, auto enabled) {
    t->Bind(
        wxEVT_MENU, [action](wxCommandEvent&) { action(); }, id);
    t->Bind(
        wxEVT_UPDATE_UI, [enabled](wxUpdateUIEvent& e) { e.Enable(enabled()); }, id);
  };
  on(
      cmd::undo, [this] { undo(); }, [this] { return can_undo(); });
  on(
      cmd::cut, [t] { t->Cut(); }, [t] { return t->CanCut(); });
  on(
      cmd::copy, [t] { t->Copy(); }, [t] { return t->CanCopy(); });
  on(
      cmd::paste, [t] { t->Paste(); }, [t] { return t->CanPaste(); });
  on(
      cmd::clear_all, [t] { t->Clear(); }, [t] { return t->IsEditable() && !t->IsEmpty(); });
  on(
      cmd::delete_selection, [t] { t->RemoveSelection(); },
      [t] {
        long from = 0, to = 0;
        t->GetSelection(&from, &to);
        return t->IsEditable() && from != to;
      });
  on(
      cmd::find, [this] { find(); }, [] { return true; });
  on(
      cmd::find_next, [this] { find_again(); }, [] { return true; });
  return control;
}

wxString Text_view_document::text_between(long from, long to) const
{
  // Line by line: the control has no cheaper way to a part of a long text.
  wxString text;
  long from_column = 0, from_line = 0, to_column = 0, to_line = 0;
  if (from >= to || !control->PositionToXY(from, &from_column, &from_line) ||
      !control->PositionToXY(to, &to_column, &to_line))
    return text;
  for (long line = from_line; line <= to_line; ++line) {
    const wxString whole = control->GetLineText(line);
    const std::size_t start = line == from_line ? static_cast<std::size_t>(from_column) : 0;
    const std::size_t end = line == to_line ? static_cast<std::size_t>(to_column) : whole.length();
    if (start < end && start < whole.length()) text += whole.substr(start, end - start);
    if (line < to_line) text += '\n';
  }
  return text;
}

// Avoids fetching the whole text for each keystroke. With "abcdef" before and "cd" deleted,
// `change` is -2 and the caret is at 2: "ab" must still stand left of it and "ef", from old
// position 4, right of it, which gives the edit {2, "cd", ""}. A change of 0, such as one letter
// replaced by another, gives nothing and leaves the work to the full comparison.
std::optional<Text_view_document::Edit> Text_view_document::edit_at_caret(long change, long caret) const
{
  // A typed or pasted text ends at the caret; a deleted one started where the caret is.
  // The text around it, compared with the text before, tells that it was so.
  constexpr long around = 16;
  const long length = static_cast<long>(before.length());
  if (change > 0 && caret - change >= 0 && caret - change <= length) {
    const long at = caret - change;
    const long left = std::max(0L, at - around);
    // Both samples are cut at the ends of the old text, so an edit near the start or end is
    // checked against fewer than 16 characters.
    const long right = std::min(length - at, around);
    if (text_between(left, at) != before.substr(left, at - left) ||
        text_between(caret, caret + right) != before.substr(at, right))
      return std::nullopt;
    return Edit{at, wxString(), text_between(at, caret)};
  }
  if (change < 0 && caret >= 0 && caret - change <= length) {
    const long left = std::max(0L, caret - around);
    const long right = std::min(length - (caret - change), around);
    if (text_between(left, caret) != before.substr(left, caret - left) ||
        text_between(caret, caret + right) != before.substr(caret - change, right))
      return std::nullopt;
    return Edit{caret, before.substr(caret, -change), wxString()};
  }
  return std::nullopt;
}

void Text_view_document::note_change()
{
  // undo() changes the control too, and its change must not be recorded as a new edit.
  if (undoing || !control) return;
  // Net growth since the last handled change; negative when text was removed.
  const long change = control->GetLastPosition() - static_cast<long>(before.length());
  std::optional<Edit> found = edit_at_caret(change, control->GetInsertionPoint());
  if (found) {
    before.replace(static_cast<std::size_t>(found->at), found->removed.length(), found->inserted);
  } else {
    // Elsewhere: the whole text is compared with the text before.
    const wxString now = control->GetValue();
    const std::size_t shorter = std::min(before.length(), now.length());
    std::size_t head = 0;
    while (head < shorter && before[head] == now[head]) ++head;
    std::size_t tail = 0;
    // The tail may not run into the head, or repeated characters would be counted twice. From "aa"
    // to "aaa" the head takes 2, the tail gets 0, and the edit is one "a" inserted at 2.
    while (tail < shorter - head && before[before.length() - 1 - tail] == now[now.length() - 1 - tail])
      ++tail;
    found = Edit{static_cast<long>(head), before.substr(head, before.length() - head - tail),
                 now.substr(head, now.length() - head - tail)};
    before = now;
  }
  Edit& edit = *found;
  if (edit.removed.empty() && edit.inserted.empty()) return;
  if (run_open && !edits.empty() && edit.removed.empty()) {
    Edit& last = edits.back();
    // A character typed right after the last one, or the text that replaces a selection
    // just taken out, belongs to the same edit.
    const bool typing = edit.inserted.length() == 1 && edit.inserted[0] != '\n' &&
                        edit.at == last.at + static_cast<long>(last.inserted.length());
    const bool replacing = last.inserted.empty() && edit.at == last.at;
    if (typing || replacing) {
      last.inserted += edit.inserted;
      return;
    }
  }
  // A line break or a paste of several characters starts a new edit, unless it fills the place of
  // text just removed. Typing "ab", Enter, "cd" leaves two edits, "ab" and "\ncd", since the "c"
  // continues the edit that the break began.
  edits.push_back(std::move(edit));
  run_open = true;
}

bool Text_view_document::undo()
{
  if (!control || edits.empty()) return false;
  const Edit edit = std::move(edits.back());
  edits.pop_back();
  undoing = true;
  // Puts the removed text back over the inserted one: {2, "cd", "x"} replaces positions 2 to 3
  // with "cd". `undoing` must be set around this call, because Replace sends a text event.
  control->Replace(edit.at, edit.at + static_cast<long>(edit.inserted.length()), edit.removed);
  undoing = false;
  // note_change() skipped this change, so `before` is brought up to date here; otherwise the next
  // edit would be measured against a stale text.
  before.replace(static_cast<std::size_t>(edit.at), edit.inserted.length(), edit.removed);
  control->SetSelection(edit.at, edit.at + static_cast<long>(edit.removed.length()));
  control->MarkDirty();
  // Typing after an undo starts its own edit instead of growing an older one now on top of the
  // stack.
  run_open = false;
  return true;
}

bool Text_view_document::is_modified() const
{
  return control && control->IsModified();
}

// Leaves `file` and the modified flag alone; the callers update them only after it returns true,
// so a failed save still counts as unsaved.
bool Text_view_document::write(const std::string& target)
{
  std::string text = control ? platform::gui::from_wx(control->GetValue()) : loaded;
  if (windows_1252) {
    // Written back in the file's own code page; a character it cannot hold keeps the text
    // in UTF-8 rather than losing it.
    const wxString wide = wxString::FromUTF8(text.data(), text.size());
    const wxCharBuffer narrow = wide.mb_str(wxCSConv(wxFONTENCODING_CP1252));
    // A failed conversion gives an empty buffer, which is accepted only when the text itself is
    // empty.
    if (narrow.data() && (narrow.length() > 0 || wide.empty())) text.assign(narrow.data(), narrow.length());
  }
  // Comes after the code page conversion and works on bytes, turning "a\nb" into "a\r\nb". The
  // reserve is only an estimate; the string still grows when lines are short.
  if (crlf) {
    std::string with_cr;
    with_cr.reserve(text.size() + text.size() / 16);
    for (char c : text) {
      if (c == '\n') with_cr += '\r';
      with_cr += c;
    }
    text = std::move(with_cr);
  }
  platform::Replacement_file out;
  const std::string native = platform::resolve_path(target);
  // The steps must run in this order, and the first to fail stops the rest, so out.error() speaks
  // for that step.
  if (!out.begin(native) || !out.write(text) || !out.commit()) {
    platform::ui::prompter().report_error("Save", target + ": " + out.error());
    return false;
  }
  // Saved; what the save found of an earlier one that did not finish, or a backup it could
  // not remove, is the user's to know.
  platform::ui::tell_save_notice(out.notice());
  return true;
}

bool Text_view_document::save()
{
  if (file.empty()) return save_as();
  if (!write(file)) return false;
  if (control) control->SetModified(false);
  return true;
}

bool Text_view_document::save_as()
{
  platform::ui::File_request request(platform::ui::File_mode::save_as, "Save As", folder_of(file),
                                     file.empty() ? std::string("noname.txt") : name_of(file), "All Files|*");
  request.confirm_overwrite = true;
  const platform::ui::File_choice choice = platform::ui::prompter().choose_files(request);
  if (!choice.chosen()) return false;
  if (!write(choice.path())) return false;
  // The document takes the new name only once the text is written there; after a failure it keeps
  // its old path.
  file = choice.path();
  if (control) control->SetModified(false);
  if (path_changed) path_changed();
  return true;
}

// Yes returns the result of save(), so a failed write or a cancelled Save As keeps the document
// open just as Cancel does. No lets it close with the changes unsaved.
bool Text_view_document::can_close()
{
  if (!is_modified()) return true;
  const std::string name = file.empty() ? std::string("the new document") : file;
  const platform::ui::Answer answer = platform::ui::prompter().ask(platform::ui::Question(
      "Close", "Save the changes to " + name + "?", platform::ui::Buttons::yes_no_cancel,
      platform::ui::Icon::question, platform::ui::Answer::yes));
  if (answer == platform::ui::Answer::cancel) return false;
  if (answer == platform::ui::Answer::yes) return save();
  return true;
}

std::optional<std::vector<std::string>> Text_view_document::printable_lines()
{
  const std::string text = control ? platform::gui::from_wx(control->GetValue()) : loaded;
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Blank lines are kept, but a final line break adds no extra line: "a\n\nb\n" gives "a", "" and
  // "b". An empty text gives no lines.
  for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
  return lines;
}

bool Text_view_document::find_next(const std::string& what, bool match_case)
{
  // Remembered before the search runs, so that find_again() and the dialog offer this text even
  // when it was not found.
  searched = what;
  searched_case = match_case;
  if (!control || what.empty()) return false;
  wxString text = control->GetValue();
  wxString needle = platform::gui::to_wx(what);
  if (!match_case) {
    text.MakeLower();
    needle.MakeLower();
  }
  long from = 0, to = 0;
  control->GetSelection(&from, &to);
  // Starting at the end of the selection moves a repeated search past the match it just selected:
  // in "abab" with 0 to 2 selected, "ab" is found next at 2. The search does not wrap round to the
  // start of the text.
  const long start = std::max(from == to ? control->GetInsertionPoint() : to, 0L);
  const std::size_t found = text.find(needle, static_cast<std::size_t>(start));
  if (found == wxString::npos) {
    platform::ui::prompter().inform("Find", "Cannot find \"" + what + "\"");
    return false;
  }
  const long at = static_cast<long>(found);
  control->SetSelection(at, at + static_cast<long>(needle.length()));
  control->ShowPosition(at);
  return true;
}

void Text_view_document::find()
{
  if (!control) return;
  Find_dialog dialog(wxGetTopLevelParent(control), searched, searched_case);
  if (platform::gui::run_modal(dialog) != wxID_OK) return;
  find_next(platform::gui::from_wx(dialog.what->GetValue()), dialog.case_box->GetValue());
}

void Text_view_document::find_again()
{
  // With nothing searched for yet, the dialog asks first; otherwise the last text and its case
  // setting are used again without asking.
  if (searched.empty())
    find();
  else
    find_next(searched, searched_case);
}

std::unique_ptr<platform::gui::Hosted_document> open_text_view(const std::string& path)
{
  // A null result means the file was not opened and open() has already told the user why.
  return Text_view_document::open(path);
}

}  // namespace agdesk

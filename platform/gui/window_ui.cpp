#include "platform/gui/window_ui.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/gui/main_window.h"
#include "platform/gui/modal.h"
#include "platform/gui/text.h"

namespace platform::gui {

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;

namespace {

wxWindow* owner()
{
  wxWindow* active = wxGetActiveWindow();
  if (active) return wxGetTopLevelParent(active);
  return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

wxString caption_or_app_name(std::string_view caption)
{
  if (!caption.empty()) return to_wx(caption);
  return wxTheApp ? wxTheApp->GetAppDisplayName() : wxString();
}

// The box's icon flags. A box without an icon has none of them: the toolkit's box takes
// wxICON_NONE for an icon to show and asks for a picture that does not exist, with an
// assertion that a user might answer with Stop.
long icon_style(Icon icon)
{
  switch (icon) {
    case Icon::none:
      return 0;
    case Icon::information:
      return wxICON_INFORMATION;
    case Icon::question:
      return wxICON_QUESTION;
    case Icon::warning:
      return wxICON_WARNING;
    case Icon::error:
      return wxICON_ERROR;
  }
  return 0;
}

// The screen's work area where `window` stands (the first screen's without one).
wxRect work_area_of(const wxWindow* window)
{
  const int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
  return index == wxNOT_FOUND ? wxGetClientDisplayRect()
                              : wxDisplay(static_cast<unsigned>(index)).GetClientArea();
}

// Where a word too wide for a line may break: after a folder separator, so that a path
// goes on over the next lines folder by folder and its file's name stays whole. A part still
// too wide for a line of its own breaks where the line is full.
std::vector<wxString> parts_of(const wxString& word)
{
  std::vector<wxString> parts(1);
  for (const wxUniChar c : word) {
    parts.back() += c;
    if (c == '/' || c == '\\') parts.emplace_back();
  }
  if (parts.back().empty()) parts.pop_back();
  return parts;
}

// `text` with line breaks put in, so that no line is wider than `width` in `window`'s font:
// lines break at blanks, and a word too wide for a line as parts_of says.
wxString wrapped(const wxString& text, int width, const wxWindow& window)
{
  const auto fits = [&](const wxString& s) { return window.GetTextExtent(s).x <= width; };
  wxString out;
  wxString line;
  const auto end_line = [&] {
    out += line + '\n';
    line.clear();
  };
  // Adds `part` to the line, with `blank` before it when the line is not empty.
  const auto add = [&](const wxString& part, const wxString& blank) {
    if (!line.empty() && fits(line + blank + part)) {
      line += blank + part;
      return;
    }
    if (!line.empty()) end_line();
    wxString rest = part;
    while (!fits(rest)) {
      size_t n = 1;
      while (n < rest.length() && fits(rest.Left(n + 1))) ++n;
      line = rest.Left(n);
      end_line();
      rest = rest.Mid(n);
    }
    line = rest;
  };
  const wxArrayString lines = wxSplit(text, '\n', '\0');
  for (size_t l = 0; l < lines.size(); ++l) {
    if (l > 0) end_line();
    const wxArrayString words = wxSplit(lines[l], ' ', '\0');
    for (size_t w = 0; w < words.size(); ++w) {
      const wxString blank = w == 0 ? wxString() : wxString(' ');
      if (fits(words[w])) {
        add(words[w], blank);
        continue;
      }
      // A word too wide for a line of its own starts on this line and breaks between its
      // parts.
      const std::vector<wxString> parts = parts_of(words[w]);
      for (size_t p = 0; p < parts.size(); ++p) add(parts[p], p == 0 ? blank : wxString());
    }
  }
  return out + line;
}

// A message box laid out and placed before it shows, over its window. The toolkit's own
// box is placed when it appears, and centres on its window only once that window is on the
// screen; this one is placed from the window's own place, so that a message at the start,
// while the main window is shown but not yet mapped, stands over it too. It stands in the
// middle of its window (of the screen without one), is wide enough for its title beside the
// title bar's icon and buttons, wraps long lines (see wrapped()), and lets a text taller
// than the screen scroll (see scroll_when_too_tall()).
class Message_box : public wxGenericMessageDialog {
 public:
  Message_box(wxWindow* owner, const wxString& text, const wxString& caption, long style)
      : wxGenericMessageDialog(owner, text, caption, style)
  {
    DoCreateMsgdialog();
    // Escape and the close box answer what changes nothing (the toolkit's layout would take
    // Yes where there is no Cancel).
    SetEscapeId((style & wxCANCEL) ? wxID_CANCEL : (style & wxYES_NO) ? wxID_NO : wxID_OK);
    // The toolkit's layout presets Yes, No or OK; a question may preset Cancel.
    if (style & wxCANCEL_DEFAULT)
      if (auto* cancel = dynamic_cast<wxButton*>(FindWindow(wxID_CANCEL))) {
        cancel->SetDefault();
        cancel->SetFocus();
      }
    const wxRect screen = work_area_of(owner);
    const int longest_line = std::min(screen.width / 2, 70 * GetCharWidth());
    for (wxWindow* child : GetChildren())
      if (auto* line = dynamic_cast<wxStaticText*>(child))
        line->SetLabelText(wrapped(line->GetLabelText(), longest_line, *line));
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    scroll_when_too_tall(text, screen.height - title_bar_height * GetCharHeight(), longest_line);

    wxSize size = GetSize();
    const wxFont bold = GetFont().Bold();
    int title = 0;
    GetTextExtent(GetTitle(), &title, nullptr, nullptr, nullptr, &bold);
    size.x = std::min(std::max(size.x, title + title_bar_room * GetCharHeight()), screen.width);
    SetSize(size);

    const wxRect around = owner && owner->IsShown() ? owner->GetRect() : screen;
    const int x = around.x + (around.width - size.x) / 2;
    const int y = around.y + (around.height - size.y) / 2;
    Move(std::clamp(x, screen.x, std::max(screen.x, screen.GetRight() + 1 - size.x)),
         std::clamp(y, screen.y, std::max(screen.y, screen.GetBottom() + 1 - size.y)));
  }
  // Laid out already: the base would lay it out a second time.
  int ShowModal() override { return wxDialog::ShowModal(); }

  // A box taller than `most_height` shows its text, wrapped as before, in a read-only field
  // that scrolls, as high as the box may be: every line can be reached (by the scroll bar,
  // the wheel, or the keys once Tab has taken the focus there), the buttons stay on the
  // screen, and the text can be copied. The box opens with the focus on its button, as
  // before.
  void scroll_when_too_tall(const wxString& text, int most_height, int longest_line)
  {
    // The box's height as its sizer wants it: the toolkit keeps the window's own within the
    // screen.
    const int frame = GetSize().y - GetClientSize().y;
    if (!GetSizer() || GetSizer()->GetMinSize().y + frame <= most_height) return;
    std::vector<wxStaticText*> lines;
    for (wxWindow* child : GetChildren())
      if (auto* line = dynamic_cast<wxStaticText*>(child)) lines.push_back(line);
    wxSizer* text_sizer = lines.empty() ? nullptr : lines.front()->GetContainingSizer();
    if (!text_sizer) return;
    const int beside_text = GetSizer()->GetMinSize().y + frame - text_sizer->GetMinSize().y;
    auto* field = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxALWAYS_SHOW_SB);
    field->ChangeValue(wrapped(text, longest_line, *field));
    const int width = longest_line + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, field) + 4 * GetCharWidth();
    field->SetMinSize(wxSize(width, std::max(4 * GetCharHeight(), most_height - beside_text)));
    auto* field_sizer = new wxBoxSizer(wxVERTICAL);
    field_sizer->Add(field, 1, wxEXPAND);
    if (!GetSizer()->Replace(text_sizer, field_sizer, true)) {
      delete field_sizer;
      field->Destroy();
      return;
    }
    for (wxStaticText* line : lines) line->Destroy();
    GetSizer()->SetSizeHints(this);
  }

  // Runs the box above its window, which the window manager may map after it at the start.
  int run(wxWindow* owner)
  {
    auto* top = dynamic_cast<wxTopLevelWindow*>(owner);
    if (!top) return run_modal(*this);
    const Above_owner above(*top, *this);
    return run_modal(*this);
  }

 private:
  // The title bar's icon and its three buttons beside the title, with their margins, in
  // lines of text.
  static constexpr int title_bar_room = 6;
  // The title bar's height with the margin kept from the screen's edges, in lines of text.
  static constexpr int title_bar_height = 3;
};

bool has_letters(const std::string& s)
{
  return std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c); });
}

std::string with_case(std::string s, int (*change)(int))
{
  for (char& c : s) c = static_cast<char>(change(static_cast<unsigned char>(c)));
  return s;
}

std::string both_cases(std::string_view patterns)
{
  std::vector<std::string> out;
  auto add = [&out](const std::string& p) {
    if (!p.empty() && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  };
  size_t from = 0;
  while (from <= patterns.size()) {
    size_t semi = patterns.find(';', from);
    if (semi == std::string_view::npos) semi = patterns.size();
    const std::string p(patterns.substr(from, semi - from));
    add(p);
    if (has_letters(p)) {
      add(with_case(p, [](int c) { return std::tolower(c); }));
      add(with_case(p, [](int c) { return std::toupper(c); }));
    }
    from = semi + 1;
  }
  std::string joined;
  for (const std::string& p : out) joined += (joined.empty() ? "" : ";") + p;
  return joined;
}

}  // namespace

void Window_prompter::show_message(Icon icon, std::string_view caption, std::string_view text)
{
  wxWindow* over = owner();
  Message_box box(over, to_wx(platform::ui::plain_line_ends(text)), caption_or_app_name(caption),
                  wxOK | icon_style(icon));
  box.run(over);
}

Answer Window_prompter::ask(const platform::ui::Question& question)
{
  const Answer preselected = platform::ui::fitting_default(question);
  long style = icon_style(question.icon);
  switch (question.buttons) {
    case Buttons::yes_no:
      style |= wxYES_NO;
      break;
    case Buttons::yes_no_cancel:
      style |= wxYES_NO | wxCANCEL;
      break;
    case Buttons::ok_cancel:
      style |= wxOK | wxCANCEL;
      break;
  }
  if (preselected == Answer::no) style |= wxNO_DEFAULT;
  if (preselected == Answer::cancel) style |= wxCANCEL_DEFAULT;
  wxWindow* over = owner();
  Message_box box(over, to_wx(platform::ui::plain_line_ends(question.text)),
                  caption_or_app_name(question.caption), style);
  switch (box.run(over)) {
    case wxID_YES:
      return Answer::yes;
    case wxID_NO:
      return Answer::no;
    case wxID_OK:
      return Answer::ok;
    default:
      // Closing the box without a button is the way out that changes nothing.
      return question.buttons == Buttons::yes_no ? Answer::no : Answer::cancel;
  }
}

long file_dialog_style(const platform::ui::File_request& request)
{
  using platform::ui::File_mode;
  switch (request.mode) {
    case File_mode::open_one:
      return wxFD_OPEN | (request.must_exist ? wxFD_FILE_MUST_EXIST : 0);
    case File_mode::open_several:
      return wxFD_OPEN | wxFD_MULTIPLE | (request.must_exist ? wxFD_FILE_MUST_EXIST : 0);
    case File_mode::save_as:
      return wxFD_SAVE | (request.confirm_overwrite ? wxFD_OVERWRITE_PROMPT : 0);
  }
  return wxFD_OPEN;
}

std::string wildcard_of(std::string_view filters)
{
  std::string out;
  for (const platform::ui::File_filter& f : platform::ui::split_file_filters(filters)) {
    if (!out.empty()) out += '|';
    out += f.label + '|' + both_cases(f.pattern);
  }
  return out.empty() ? std::string("*") : out;
}

platform::ui::File_choice Window_prompter::choose_files(const platform::ui::File_request& request)
{
  // A default name with a folder starts the requester in that folder.
  std::string folder = request.start_folder;
  std::string name = request.default_name;
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) {
    if (folder.empty()) folder = name.substr(0, slash == 0 ? 1 : slash);
    name = name.substr(slash + 1);
  }
  // A requester asked for without a title says what it does, as the system's own did.
  std::string title = request.title;
  if (title.empty()) title = request.mode == platform::ui::File_mode::save_as ? "Save As" : "Open";
  wxFileDialog dialog(owner(), to_wx(title), to_wx(folder), to_wx(name), to_wx(wildcard_of(request.filters)),
                      file_dialog_style(request));
  platform::ui::File_choice choice;
  if (run_modal(dialog) != wxID_OK) return choice;
  wxArrayString paths;
  if (request.mode == platform::ui::File_mode::open_several) {
    dialog.GetPaths(paths);
  } else {
    paths.Add(dialog.GetPath());
  }
  for (const wxString& p : paths)
    if (!p.empty()) choice.paths.push_back(from_wx(p));
  return choice;
}

std::optional<platform::ui::Rgb> Window_prompter::choose_colour(platform::ui::Colour_request& request)
{
  wxColourData data;
  data.SetChooseFull(true);
  data.SetColour(wxColour(request.start.red, request.start.green, request.start.blue));
  const size_t custom = std::min<size_t>(request.custom.size(), wxColourData::NUM_CUSTOM);
  for (size_t i = 0; i < custom; ++i) {
    const platform::ui::Rgb& c = request.custom[i];
    data.SetCustomColour(static_cast<int>(i), wxColour(c.red, c.green, c.blue));
  }
  wxColourDialog dialog(owner(), &data);
  if (!request.title.empty()) dialog.SetTitle(to_wx(request.title));
  if (run_modal(dialog) != wxID_OK) return std::nullopt;
  const wxColourData& chosen = dialog.GetColourData();
  for (size_t i = 0; i < custom; ++i) {
    const wxColour c = chosen.GetCustomColour(static_cast<int>(i));
    if (c.IsOk()) request.custom[i] = {c.Red(), c.Green(), c.Blue()};
  }
  const wxColour c = chosen.GetColour();
  return platform::ui::Rgb{c.Red(), c.Green(), c.Blue()};
}

Process_result Window_launcher::run(const platform::ui::Program& program)
{
  wxBusyCursor busy;
  return Console_launcher::run(program);
}

void Window_event_pump::pump()
{
  if (wxTheApp) wxTheApp->Yield(true);
}

Window_progress::Window_progress() = default;
Window_progress::~Window_progress() = default;

void Window_progress::step(std::string_view text)
{
  begin(text, false);
}

void Window_progress::stoppable_step(std::string_view text)
{
  begin(text, true);
}

void Window_progress::begin(std::string_view text, bool stoppable)
{
  text_ = std::string(text);
  stoppable_ = stoppable;
  show(0);
}

bool Window_progress::stop_requested() const
{
  return dialog_ && dialog_stoppable_ && dialog_->WasCancelled();
}

void Window_progress::count_done(std::int64_t done, std::int64_t total)
{
  if (total <= 0) return;
  show(static_cast<int>(std::clamp<std::int64_t>(done, 0, total) * 1000 / total));
}

void Window_progress::fraction_done(double fraction)
{
  show(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 1000));
}

void Window_progress::finished()
{
  dialog_.reset();
  text_.clear();
  stoppable_ = false;
}

void Window_progress::show(int permille)
{
  // At its maximum the toolkit's progress dialog waits for the user to close it: the work
  // says when it has finished, so the bar stops one short.
  permille = std::min(permille, 999);
  // A step that can be stopped needs the dialog with the button, and a later plain step
  // one without it: a button that stops nothing would mislead.
  if (dialog_ && dialog_stoppable_ != stoppable_) dialog_.reset();
  if (!dialog_) {
    dialog_ = std::make_unique<wxProgressDialog>(
        caption_or_app_name({}), to_wx(text_), 1000, owner(),
        wxPD_APP_MODAL | wxPD_SMOOTH | wxPD_AUTO_HIDE | (stoppable_ ? wxPD_CAN_ABORT : 0));
    dialog_stoppable_ = stoppable_;
    // The toolkit's button says Cancel, but what is done stays done: the work stops.
    if (wxWindow* button = dialog_->FindWindow(wxID_CANCEL)) button->SetLabel(stop_caption);
  }
  dialog_->Update(permille, to_wx(text_));
}

platform::ui::Ui_set install_window_ui()
{
  static auto* prompter = new Window_prompter;
  static auto* launcher = new Window_launcher;
  static auto* pump = new Window_event_pump;
  static auto* progress = new Window_progress;
  return platform::ui::install_ui({prompter, launcher, pump, progress});
}

}  // namespace platform::gui

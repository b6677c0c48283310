#pragma once
// One file open in a window of the main frame: a parameter editor's document with its form,
// or the text view. The frame's document adapter holds it for the life of its child window
// and asks it the questions the document manager asks; the document owns its record and
// talks to the user only through the prompter.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class wxWindow;

namespace platform::gui {

class Hosted_document {
 public:
  virtual ~Hosted_document() = default;

  // The document's content, created once inside `parent` (the child window or a test host)
  // and destroyed with it.
  virtual wxWindow* create_view(wxWindow* parent) = 0;

  // The file the document reads and writes; empty for a document that has no name yet.
  virtual const std::string& path() const = 0;
  // Unsaved changes: the record's modified flag for an editor, the text's for the text view.
  virtual bool is_modified() const = 0;

  // File Save: writes the file (a document without a name goes to save_as). False when the
  // write failed or the user cancelled; the document then stays modified.
  virtual bool save() = 0;
  // File Save As: asks for a name through the prompter's file requester, then writes there.
  virtual bool save_as() = 0;
  // Before the window closes: a modified document asks Yes / No / Cancel through the
  // prompter; Yes saves. False keeps the window open (Cancel, or a save that failed).
  virtual bool can_close() = 0;
  // What is still being typed in a field of the document's window goes to the document, as
  // if the field were left, so that is_modified() counts it: the host takes in every
  // window's typing before it asks any of them to close. False when the field refuses its
  // value (the field says why). A document whose edits reach it as they are made has
  // nothing to take in.
  virtual bool take_in_typing() { return true; }

  // The icon resource of the child window (23008 for the text view).
  virtual int icon() const = 0;
  // What Print and Print Preview print: the document as its window shows it, unsaved changes
  // included; for the text view its text, for an editor the text a save would write from the
  // record now, with the entries the record does not know as the file held them when the
  // document last read or wrote it. No file is read: after another program rewrites the
  // file, the page shows those entries as they were, and the next Save takes them from the
  // file as it is then. Nothing of the document changes, neither its record nor whether it
  // is modified. None when the document cannot be printed now, which it has told the user
  // (nothing is printed or previewed then).
  virtual std::optional<std::vector<std::string>> printable_lines() = 0;

  // Called by the document after its path changed (Save As), so the host can retitle the
  // window and the recent-file list can follow.
  std::function<void()> path_changed;
  // Called by the document when its view asks to be closed (OK or Cancel of an editor
  // form): the host closes the window as its close box would, asking can_close() first.
  std::function<void()> close_requested;
};

// Opens the file at `path` in a new document; nothing when it cannot be opened (the reason
// has been shown through the prompter). An empty path makes a new, unnamed document.
using Document_factory = std::function<std::unique_ptr<Hosted_document>(const std::string& path)>;

}  // namespace platform::gui

#pragma once
// The frame's documents on the toolkit's document manager. Each row of the shell's
// template table becomes a document template of the manager; a file opens through the
// factory its row has (the row's parameter editor, or the text view while the row has
// none), and the hosted document is wrapped in a document of the manager with one view,
// whose window is a tab of the frame's notebook, showing the document's icon. The manager
// tracks the active view as the user changes tabs; closing a tab (its close button, or
// the document's close_requested when its form's OK or Cancel is pressed) asks the
// document (can_close) and then removes view, tab and document together.
#include <wx/aui/auibook.h>
#include <wx/docview.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "agrotope/windows/document_templates.h"
#include "platform/gui/hosted_document.h"

namespace agdesk {

class Hosted_view;

class Document_host {
 public:
  // Children are pages of `tabs`, which outlives the host.
  explicit Document_host(wxAuiNotebook& tabs);
  ~Document_host();
  Document_host(const Document_host&) = delete;
  Document_host& operator=(const Document_host&) = delete;

  // Every row of `templates` opens through this host: rows whose parameter editor exists
  // in that editor, the others in the text view.
  void plug_into(Document_templates& templates);
  // The factory a row opens its files with.
  static platform::gui::Document_factory factory_of(Document_kind kind);

  // Opens `path` (empty: a new document) with `factory` under the row `kind`, as a new,
  // active child. False when the factory gave no document.
  bool open(Document_kind kind, const std::string& path, const platform::gui::Document_factory& factory);

  std::size_t child_count() const;
  platform::gui::Hosted_document* child(std::size_t index) const;
  // The window the document made for itself inside its tab.
  wxWindow* child_view(std::size_t index) const;
  int child_icon(std::size_t index) const;
  std::string child_title(std::size_t index) const;
  Document_kind child_kind(std::size_t index) const;
  // The active child's index, or -1 when no child is open.
  int active_index() const;
  platform::gui::Hosted_document* active() const;
  wxWindow* active_view() const;
  void activate(std::size_t index);

  // Asks the child whether it may close, then closes it. False when it stays open.
  bool close_child(std::size_t index);
  // What is being typed in each child goes to its document first, whatever child has the
  // keyboard, so that every modified child asks (closing one moves the keyboard to
  // another tab, which would otherwise lose its typing). False when a field refused its
  // value: its child becomes the active one, and nothing is asked.
  bool take_in_typing();
  // Asks each child in turn and closes those that agree; stops at the first that refuses
  // (its answer was Cancel, or its save failed). False when a child stays open.
  bool close_all();
  // Asks each child in turn whether it may close, closing none of them: the exit asks them
  // all before anything goes, so that a Cancel leaves every child open (those saved on the
  // way stay saved). False at the first that refuses.
  bool all_may_close();
  // Closes every child without asking (the frame is going).
  void discard_all();

  wxDocManager& manager() { return *docs; }
  // Told the path of every file opened, and of every new name a document takes.
  std::function<void(const std::string& path)> file_opened;

 private:
  friend class Hosted_view;
  Hosted_view* view_at(std::size_t index) const;
  void page_going(wxWindow* page);
  // Closes the tab holding `page` as its close button does, once the current event is done.
  void close_later(wxWindow* page);
  void retitle(Hosted_view& view);

  wxAuiNotebook& tabs;
  std::unique_ptr<wxDocManager> docs;
};

}  // namespace agdesk

#include "agrotope/windows/frame/document_host.h"

#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include "agrotope/cpp/options.h"
#include "agrotope/windows/editors/parameter_editors.h"
#include "agrotope/windows/frame/pictures.h"
#include "agrotope/windows/frame/text_view.h"
#include "platform/gui/text.h"

namespace agdesk {

namespace {

using platform::gui::Hosted_document;

// One row of the shell's table as a template of the document manager. The host makes the
// documents and views itself, from the row's factory, so the manager's own creation by
// class information is never used.
class Row_template : public wxDocTemplate {
 public:
  Row_template(wxDocManager* manager, const Document_template& row)
      : wxDocTemplate(manager, row.description, row.filter, "", row.default_extension, row.document_class,
                      row.view_class, nullptr, nullptr, wxTEMPLATE_VISIBLE),
        kind(row.kind)
  {
  }
  Document_kind kind;

 protected:
  wxDocument* DoCreateDocument() override { return nullptr; }
  wxView* DoCreateView() override { return nullptr; }
};

// A hosted document inside the manager. Its questions go to the hosted document; it goes
// with its last view.
class Hosted_wx_document : public wxDocument {
 public:
  explicit Hosted_wx_document(std::unique_ptr<Hosted_document> document) : hosted(std::move(document)) {}
  bool IsModified() const override { return hosted->is_modified(); }
  void Modify(bool) override {}
  bool OnSaveModified() override { return hosted->can_close(); }
  bool Save() override { return hosted->save(); }
  bool SaveAs() override { return hosted->save_as(); }
  void OnChangedViewList() override
  {
    if (GetViews().empty()) delete this;
  }

  std::unique_ptr<Hosted_document> hosted;
};

// A document renamed by Save As becomes the last file used of its kind, as each editor
// records the file it opens; the next open command of that kind starts there.
void remember_last_file(Document_kind kind, const std::string& path)
{
  if (kind == Document_kind::all_files || path.empty()) return;
  const Document_template& row = document_template_table()[static_cast<std::size_t>(kind)];
  // The row names a field of the program-wide options, which are not const.
  const_cast<WREN::File_name&>(row.start_folder_field(global_options)).set(path);
}

std::string file_name_part(const std::string& path)
{
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The tab that holds a document's own window. An editor's form taller or wider than the
// tab (the report format editor's, in a frame that fits a small screen) scrolls inside it
// rather than losing its lower buttons; the text view fills the tab.
class Child_page : public wxScrolled<wxPanel> {
 public:
  Child_page(wxWindow* parent, Hosted_view* view) : wxScrolled<wxPanel>(parent), view(view)
  {
    SetScrollRate(8, 8);
  }
  Hosted_view* view;
};

class Hosted_view : public wxView {
 public:
  Hosted_view(Document_host& host, Document_kind kind) : host(host), kind(kind) {}
  ~Hosted_view() override
  {
    if (page) {
      page->view = nullptr;
      host.page_going(page);
    }
  }
  void OnDraw(wxDC*) override {}
  // The document has been asked already: the view closes with it.
  bool OnClose(bool) override { return true; }

  Hosted_document& hosted() const { return *static_cast<Hosted_wx_document*>(GetDocument())->hosted; }

  Document_host& host;
  Document_kind kind;
  Child_page* page = nullptr;
  wxWindow* content = nullptr;
  int icon = 0;
};

Document_host::Document_host(wxAuiNotebook& tabs) : tabs(tabs), docs(std::make_unique<wxDocManager>(0, false))
{
  for (const Document_template& row : document_template_table()) new Row_template(docs.get(), row);
  tabs.Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [this](wxAuiNotebookEvent& event) {
    event.Skip();
    if (Hosted_view* view = view_at(static_cast<std::size_t>(std::max(event.GetSelection(), 0))))
      docs->ActivateView(view, true);
  });
  // The tab's close button asks the document first.
  tabs.Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, [this](wxAuiNotebookEvent& event) {
    event.Veto();
    const int index = event.GetSelection();
    if (index < 0) return;
    close_later(this->tabs.GetPage(static_cast<std::size_t>(index)));
  });
}

void Document_host::close_later(wxWindow* page)
{
  // Closed once the notebook or the form has finished with its event; the tab may have
  // moved, or gone, by then.
  tabs.CallAfter([this, page = wxWeakRef<wxWindow>(page)] {
    if (!page) return;
    const int now = tabs.GetPageIndex(page.get());
    if (now != wxNOT_FOUND) close_child(static_cast<std::size_t>(now));
  });
}

Document_host::~Document_host()
{
  discard_all();
}

platform::gui::Document_factory Document_host::factory_of(Document_kind kind)
{
  if (platform::gui::Document_factory editor = parameter_editor(kind)) return editor;
  return open_text_view;
}

void Document_host::plug_into(Document_templates& templates)
{
  templates.set_text_view(
      [this](Document_kind kind, const std::string& path) { return open(kind, path, open_text_view); });
  for (const Document_template& row : document_template_table())
    if (platform::gui::Document_factory editor = parameter_editor(row.kind))
      templates.set_opener(row.kind, [this, editor](Document_kind kind, const std::string& path) {
        return open(kind, path, editor);
      });
}

bool Document_host::open(Document_kind kind, const std::string& path,
                         const platform::gui::Document_factory& factory)
{
  std::unique_ptr<Hosted_document> hosted = factory ? factory(path) : nullptr;
  if (!hosted) return false;
  wxDocTemplate* row = nullptr;
  for (wxDocTemplate* t : docs->GetTemplatesVector())
    if (static_cast<Row_template*>(t)->kind == kind) row = t;

  auto* document = new Hosted_wx_document(std::move(hosted));
  document->SetDocumentTemplate(row);
  if (row) document->SetDocumentName(row->GetDocumentName());
  document->SetFilename(platform::gui::to_wx(path), false);
  docs->AddDocument(document);
  auto* view = new Hosted_view(*this, kind);
  if (row) view->SetViewName(row->GetViewName());
  view->SetDocument(document);

  view->page = new Child_page(&tabs, view);
  view->content = view->hosted().create_view(view->page);
  if (!view->content) {
    view->page->Destroy();
    view->page = nullptr;
    document->DeleteAllViews();
    return false;
  }
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(view->content, 1, wxEXPAND);
  view->page->SetSizer(sizer);
  view->page->FitInside();
  view->SetFrame(view->page);
  view->icon = view->hosted().icon();
  // OK and Cancel of an editor's form close its tab as the tab's close button does.
  view->hosted().close_requested = [this, page = view->page] { close_later(page); };
  view->hosted().path_changed = [this, view] {
    view->GetDocument()->SetFilename(platform::gui::to_wx(view->hosted().path()), false);
    retitle(*view);
    remember_last_file(view->kind, view->hosted().path());
    if (file_opened && !view->hosted().path().empty()) file_opened(view->hosted().path());
  };
  const std::string title = path.empty() ? std::string("Untitled") : file_name_part(path);
  tabs.AddPage(view->page, platform::gui::to_wx(title), true, document_picture(view->icon, 16));
  docs->ActivateView(view, true);
  view->content->SetFocus();
  if (file_opened && !path.empty()) file_opened(path);
  return true;
}

Hosted_view* Document_host::view_at(std::size_t index) const
{
  if (index >= tabs.GetPageCount()) return nullptr;
  auto* page = dynamic_cast<Child_page*>(tabs.GetPage(index));
  return page ? page->view : nullptr;
}

void Document_host::page_going(wxWindow* page)
{
  const int index = tabs.GetPageIndex(page);
  if (index != wxNOT_FOUND) tabs.DeletePage(static_cast<std::size_t>(index));
}

void Document_host::retitle(Hosted_view& view)
{
  const int index = tabs.GetPageIndex(view.page);
  if (index != wxNOT_FOUND)
    tabs.SetPageText(static_cast<std::size_t>(index),
                     platform::gui::to_wx(file_name_part(view.hosted().path())));
}

std::size_t Document_host::child_count() const
{
  return tabs.GetPageCount();
}

platform::gui::Hosted_document* Document_host::child(std::size_t index) const
{
  Hosted_view* view = view_at(index);
  return view ? &view->hosted() : nullptr;
}

wxWindow* Document_host::child_view(std::size_t index) const
{
  Hosted_view* view = view_at(index);
  return view ? view->content : nullptr;
}

int Document_host::child_icon(std::size_t index) const
{
  Hosted_view* view = view_at(index);
  return view ? view->icon : 0;
}

std::string Document_host::child_title(std::size_t index) const
{
  return index < tabs.GetPageCount() ? platform::gui::from_wx(tabs.GetPageText(index)) : std::string();
}

Document_kind Document_host::child_kind(std::size_t index) const
{
  Hosted_view* view = view_at(index);
  return view ? view->kind : Document_kind::all_files;
}

int Document_host::active_index() const
{
  return tabs.GetPageCount() == 0 ? -1 : tabs.GetSelection();
}

platform::gui::Hosted_document* Document_host::active() const
{
  const int index = active_index();
  return index < 0 ? nullptr : child(static_cast<std::size_t>(index));
}

wxWindow* Document_host::active_view() const
{
  const int index = active_index();
  return index < 0 ? nullptr : child_view(static_cast<std::size_t>(index));
}

void Document_host::activate(std::size_t index)
{
  if (index < tabs.GetPageCount()) tabs.SetSelection(index);
}

bool Document_host::close_child(std::size_t index)
{
  Hosted_view* view = view_at(index);
  if (!view) return true;
  if (!view->hosted().can_close()) return false;
  view->GetDocument()->DeleteAllViews();
  return true;
}

bool Document_host::take_in_typing()
{
  for (std::size_t index = 0; index < child_count(); ++index) {
    Hosted_view* view = view_at(index);
    if (view && !view->hosted().take_in_typing()) {
      activate(index);
      return false;
    }
  }
  return true;
}

bool Document_host::close_all()
{
  if (!take_in_typing()) return false;
  while (child_count() > 0)
    if (!close_child(0)) return false;
  return true;
}

bool Document_host::all_may_close()
{
  if (!take_in_typing()) return false;
  for (std::size_t index = 0; index < child_count(); ++index) {
    Hosted_view* view = view_at(index);
    if (view && !view->hosted().can_close()) return false;
  }
  return true;
}

void Document_host::discard_all()
{
  while (Hosted_view* view = view_at(0)) view->GetDocument()->DeleteAllViews();
}

}  // namespace agdesk

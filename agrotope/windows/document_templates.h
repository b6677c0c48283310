#pragma once
// The main program's eleven document templates: which parameter file opens in which editor.
// A file name is offered to each template in table order and the first whose filter takes
// it opens it, so "All Files" (the text view) only takes what no parameter template takes.
// Filters and the file requester's types ignore letter case, as Windows did: "c.sim" is a
// simulation file. Each editor plugs in by giving its row an opener; a row without one
// opens its files in the text view until its editor is there.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wren/file_sys/file_name.h"

class Agrotope_option_data;

// The rows of the table, in matching order.
enum class Document_kind : std::size_t {
  simulation,
  rotation,
  crop,
  location,
  crop_management,      // relative dates (".MGT")
  specific_management,  // fixed dates (".MGS")
  soil,
  report_format,
  batch,
  arcag,
  all_files,  // the text view
};
inline constexpr std::size_t document_template_count = 11;

// The flag words of the class library's templates: the document goes with its last view,
// it is opened as it is created, the folder follows the one last used in the file dialog,
// and (text view only) saving over a file asks first.
inline constexpr unsigned long parameter_template_flags = 0x4C000000UL;
inline constexpr unsigned long text_template_flags = 0x44000002UL;

struct Document_template {
  Document_kind kind;
  const char* description;        // "Simulation files (*.SIM)"
  const char* filter;             // "*.SIM"
  const char* default_extension;  // "SIM"
  const char* document_class;     // "SimDocument"
  const char* view_class;         // "SimCtrlView"
  const char* view_name;          // "SimView"
  int child_icon;                 // the icon resource of the view's child window
  unsigned long flags;
  // The field of the options whose folder the template's file dialog starts in.
  const WREN::File_name& (*start_folder_field)(const Agrotope_option_data&);
};

// The table's rows, in matching order.
const std::array<Document_template, document_template_count>& document_template_table();

// True when `pattern` ("*.SIM", "*.*", "a?c.txt") takes the file name `name`, letter case
// ignored. "*.*" takes every name, one without an extension too, as on Windows. Several
// patterns may be given separated by ";".
bool filter_matches(std::string_view pattern, std::string_view name);

// Opens one file in its view; false when it could not be opened.
using Document_opener = std::function<bool(Document_kind kind, const std::string& path)>;

// The templates as the program holds them: the table, each row's start folder and its
// opener.
class Document_templates {
 public:
  // Every row opens its files with `text_view` until an editor plugs in.
  explicit Document_templates(Document_opener text_view = {});

  // The first template whose filter takes the file name part of `path`; nothing for an
  // empty name.
  std::optional<Document_kind> match(std::string_view path) const;
  // Opens `path` with its template's opener, which is given the full name (a relative one
  // taken from the working folder). False when no template takes it or the opener failed;
  // nothing is reported, as a file no template takes is passed over.
  bool open(const std::string& path) const;

  // The editor of `kind` takes over its row.
  void set_opener(Document_kind kind, Document_opener opener);
  // The opener text files use, and every row that has no editor yet.
  void set_text_view(Document_opener opener);

  // Each template's start folder becomes the folder of its options field (start-up).
  void set_folders(const Agrotope_option_data& options);
  // The folder the file dialog of `kind` starts in; empty for the working folder.
  const std::string& folder(Document_kind kind) const { return folders[static_cast<std::size_t>(kind)]; }
  // The dialog's folder follows the one last used in it.
  void set_folder(Document_kind kind, std::string folder);

  // The file requester's types over every template, as "label|pattern" pairs. Each
  // pattern lists the upper- and lower-case spelling ("*.SIM;*.sim") for requesters that
  // compare letter case.
  static std::string requester_filters();

 private:
  std::array<Document_opener, document_template_count> openers;
  Document_opener text_view;
  std::array<std::string, document_template_count> folders;
};

#pragma once
// The texts and names of the main program's model runs and companion programs: what the
// Run and Parameter files menus and the help commands show and where they look. The
// commands themselves are members of agApp (app.h; model_run.cpp).
#include <string>
#include <string_view>

namespace WREN {
class File_name;
}

// The application's name: the caption of messages that have no caption of their own.
inline constexpr const char* agdesk_app_name = "Agrotope Server";

// The message of a run whose output folder could not be emptied: the files, each followed
// by ", ", then this hint; under this caption.
inline constexpr const char* files_may_be_open_caption = "The following files may be open ";
inline constexpr const char* files_may_be_open_hint =
    "  Fix this problem by close any spreadsheets and Plot View windows.";
// The warning of a run whose model program `model` cannot be started (caption
// agdesk_app_name): four lines, the third naming the suite's own model program `usual`, the
// fourth the program that cannot be started, then `why` (a sentence).
std::string model_missing_text(const std::string& model, const std::string& usual, const std::string& why);
// The weather generator's message when its program does not exist; the text ends with the
// program's path.
inline constexpr const char* nimbrel_missing_caption = "Nimbrel not found";
inline constexpr const char* nimbrel_missing_text =
    "The Nimbrel component does not appear to be installed. Make sure you have the file ";

// The options file a run writes beside the simulation, for the model to read.
inline constexpr const char* run_options_file_name = "AGROTOPE.INI";

// The help pages of the manual commands, relative to the suite folder.
inline constexpr const char* agrotope_manual_page = "agrotope\\manual\\contents.htm";
inline constexpr const char* arcag_manual_page = "arcag\\manual\\whatnow\\start.htm";
inline constexpr const char* watershed_manual_page = "watershed\\manual\\whatnow\\start.htm";
inline constexpr const char* nimbrel_manual_page = "nimbrel\\manual\\whatnow\\start.htm";
// The tutorial page in the product's manual folder.
inline constexpr const char* sample_tutorial_page = "sample.htm";

namespace phrase {
constexpr int choose_simulation_title = 304;  // "Choose a file name"
}

// An absolute path for `path` as this system finds it: "\" separators read as "/", each
// folder found ignoring letter case, a relative name taken from `base` (the working folder
// when empty), "." and ".." steps removed. Empty for an empty name.
std::string absolute_run_path(std::string_view path, const std::string& base = {});

// The output folder of a simulation: the folder named after the simulation file's name
// without its extension, beside the file; absolute. Empty when the name part is empty,
// "." or "..", which names no folder of its own.
std::string simulation_output_folder(const WREN::File_name& simulation, const std::string& base = {});

// The file requester's types of a file kind ("Report format(*.FMT)|*.FMT|"), each pattern
// with its lower-case spelling beside it for requesters that compare letter case.
std::string requester_types_of(const WREN::File_name& kind);

#pragma once
// The main frame's commands: menu 100 with its items, texts and status-bar hints, the
// accelerator table 100, and the buttons of the two tool bars. Each button's picture is
// drawn for its command id (pictures.h).
#include <span>

namespace agdesk {

namespace cmd {
inline constexpr int file_new = 24331;
inline constexpr int file_open = 24332;
inline constexpr int file_close = 24339;
inline constexpr int file_save = 24333;
inline constexpr int file_save_as = 24334;
inline constexpr int print_preview = 24340;
inline constexpr int print = 24337;
inline constexpr int print_setup = 24338;
inline constexpr int exit = 24310;
inline constexpr int undo = 24321;
inline constexpr int cut = 24322;
inline constexpr int copy = 24323;
inline constexpr int paste = 24324;
inline constexpr int clear_all = 24326;
inline constexpr int delete_selection = 24325;
inline constexpr int find = 24351;
inline constexpr int find_next = 24353;
inline constexpr int cascade = 24361;
inline constexpr int tile = 24362;
inline constexpr int arrange_icons = 24364;
inline constexpr int close_all = 24365;
inline constexpr int options = 107;
inline constexpr int run_simulation = 103;
inline constexpr int rerun_simulation = 104;
inline constexpr int open_output_folder = 109;
inline constexpr int define_report_format = 118;
inline constexpr int select_graph_variables = 119;
inline constexpr int edit_batch_file = 106;
inline constexpr int batch_run = 105;
inline constexpr int nimbrel = 108;
inline constexpr int arcag_cooperator = 116;
inline constexpr int watershed_wizard = 121;
inline constexpr int open_simulation = 110;
inline constexpr int open_rotation = 115;
inline constexpr int open_fixed_management = 123;
inline constexpr int open_relative_management = 112;
inline constexpr int open_soil = 114;
inline constexpr int open_crop = 113;
inline constexpr int open_location = 111;
inline constexpr int open_batch = 117;
inline constexpr int sample_tutorial = 51687;
inline constexpr int agrotope_manual = 51683;
inline constexpr int nimbrel_manual = 51684;
inline constexpr int arcag_manual = 51685;
inline constexpr int watershed_manual = 51686;
inline constexpr int about = 24389;
// The print preview's own tool bar.
inline constexpr int preview_previous = 24500;
inline constexpr int preview_next = 24501;
inline constexpr int preview_one_page = 24502;
inline constexpr int preview_two_pages = 24503;
inline constexpr int preview_indicator = 24504;
inline constexpr int preview_done = 24505;
}  // namespace cmd

// The toolkit takes menu ids below 32767 only: the Help menu's commands (51683 to 51687)
// go to the toolkit as 32083 to 32087, and come back.
int toolkit_id(int command);
int command_of(int toolkit);

// One item of menu 100: `popup` opens a new popup with that title; an item with id 0 is a
// separator. `hint` is empty for an item the status bar says nothing about.
struct Menu_item {
  const char* popup;
  int id;
  const char* text;
  const char* hint;
};
std::span<const Menu_item> main_menu();
// True for the commands of the menu, the tool bars and the accelerators.
bool is_frame_command(int id);
// The hint of a command; empty when it has none.
const char* command_hint(int id);

struct Accelerator {
  int flags;  // wxACCEL_SHIFT, wxACCEL_CTRL, wxACCEL_ALT
  int key;    // the toolkit's key code
  int id;
};
std::span<const Accelerator> main_accelerators();

// The two tool bars' buttons in order; 0 is a separator.
std::span<const int> first_tool_bar();
std::span<const int> second_tool_bar();

}  // namespace agdesk

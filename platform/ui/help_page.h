#pragma once
// Help pages shown with the desktop's viewer. When a page cannot be shown the user learns
// why: the page is not there (with the files looked for), or no viewer could show it.
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

// The caption of every message about a help page.
inline constexpr const char* help_caption = "Help";

// The message that a help page is not there; `looked_for` are the files looked for, in
// order, without anchors.
std::string missing_help_page_text(const std::vector<std::string>& looked_for);
// The message that no viewer could show the help page `page`, with the launcher's reason.
std::string help_viewer_failed_text(std::string_view page, std::string_view reason);

// Tells the user, through the prompter, that a help page is not there (see
// missing_help_page_text).
void report_missing_help_page(const std::vector<std::string>& looked_for);
// Tells the user, through the prompter, that the window whose Help was asked for has no
// help page.
void report_no_help_page();

// Opens the help page `page`, an absolute path whose "#anchor" goes to the viewer, with the
// launcher's viewer when the file is there (found as the system finds names, letter case
// ignored). Otherwise, or when no viewer could be started, the prompter says so. True when
// the viewer was started.
bool show_help_page(const std::string& page);

}  // namespace platform::ui

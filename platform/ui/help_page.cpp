/*
 * Checks that a help page's file exists, hands the page to the installed launcher's viewer, and
 * reports failures through the installed prompter. The text builders are separate from the
 * reporting functions, so the wording can be had without showing anything.
 */
#include "platform/ui/help_page.h"

#include "platform/os/path_map.h"
#include "platform/ui/launcher.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"

namespace platform::ui {

std::string missing_help_page_text(const std::vector<std::string>& looked_for)
{
  if (looked_for.size() == 1) return "This help page is not installed: " + looked_for[0] + " was not found.";
  std::string text = "This help page is not installed: none of these files was found:";
  for (const std::string& file : looked_for) text += "\n" + file;
  return text;
}

std::string help_viewer_failed_text(std::string_view page, std::string_view reason)
{
  std::string text = "No viewer could show the help page " + std::string(page);
  if (!reason.empty()) text += ": " + std::string(reason);
  return text;
}

void report_missing_help_page(const std::vector<std::string>& looked_for)
{
  prompter().report_error(help_caption, missing_help_page_text(looked_for));
}

void report_no_help_page()
{
  prompter().show_message(Icon::information, help_caption, "This window has no help page.");
}

bool show_help_page(const std::string& page)
{
  const std::size_t hash = page.find('#');
  // Without a '#', hash is npos and substr takes the whole page. "/doc/a.htm#top" splits into
  // "/doc/a.htm" and "#top"; the anchor is no part of the name on disk, so it must stay out of the
  // lookup and is joined on again for the viewer.
  const std::string file = page.substr(0, hash);
  if (!path_exists(file)) {
    report_missing_help_page({file});
    return false;
  }
  // The viewer gets the page as the system found it, letter case as on disk.
  const std::string anchor = hash == std::string::npos ? std::string() : page.substr(hash);
  const Launch_result shown = launcher().open_with_viewer(resolve_path(file) + anchor);
  if (!shown.started) prompter().report_error(help_caption, help_viewer_failed_text(page, shown.error));
  return shown.started;
}

}  // namespace platform::ui

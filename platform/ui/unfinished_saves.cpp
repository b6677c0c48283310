/*
 * Passes on to the user, as prompter warnings, what settling or saving a document had to say.
 */
#include "platform/ui/unfinished_saves.h"

#include "platform/os/unfinished_save.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"

namespace platform::ui {

std::string settle_and_tell(const std::string& path)
{
  std::string told;
  std::string problem = settle_for_reading(path, told);
  // On failure `told` is dropped, and the caller gets the reason to report instead.
  if (problem.empty()) tell_unfinished_save(told);
  return problem;
}

void tell_unfinished_save(const std::string& message)
{
  if (!message.empty()) prompter().warn("A save that did not finish", message);
}

void tell_save_notice(const std::string& notice)
{
  if (!notice.empty()) prompter().warn("File saved", notice);
}

}  // namespace platform::ui

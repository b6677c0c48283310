#include "platform/ui/unfinished_saves.h"

#include "platform/os/unfinished_save.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"

namespace platform::ui {

std::string settle_before_reading(const std::string& path, bool tell)
{
  Save_recovery recovery = recover_unfinished_save(path);
  if (!recovery.whole)
    return recovery.message.empty() ? path + " may be cut short" : std::move(recovery.message);
  if (tell) tell_unfinished_save(recovery.message);
  return {};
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

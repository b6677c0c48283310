/*
 * Checks that template id 1 survives the trip through wx_id_of and back.
 */
#include <gtest/gtest.h>

#include "platform/gui/dialog_template.h"

TEST(Smoke, Ids)
{
  EXPECT_EQ(platform::gui::template_id_of(platform::gui::wx_id_of(1)), 1);
}

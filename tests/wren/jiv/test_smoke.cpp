/*
 * Builds the sample form without a parent window and expects no template problems.
 */
#include <gtest/gtest.h>

#include "wren/jiv/sample_form.h"

TEST(Smoke, SampleBuilds)
{
  JIV_sample_form form(nullptr);
  EXPECT_TRUE(form.template_problems().empty());
}

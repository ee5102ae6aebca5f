#include <gtest/gtest.h>

#include "platform/log/log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Warnings still show; routine info lines would drown the test output.
  tw::Log::SetMinimumLevel(tw::LogLevel::Warning);
  return RUN_ALL_TESTS();
}

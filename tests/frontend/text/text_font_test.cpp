// Missing fonts are a failure of the machine wherever text is drawn: the
// fonts are its character generator.
#include "text/text_font_loader.hpp"

#include <gtest/gtest.h>

#include <string>

#include "files/failure.hpp"

namespace {

TEST(TextFont, AMissingFontIsAMachineFailureNamingThePackage) {
  try {
    frontend::load_text_font("/nonexistent/velca-fonts");
    ADD_FAILURE() << "loaded fonts from a folder that does not exist";
  } catch (const frontend::Failure& failure) {
    EXPECT_EQ(failure.kind(), frontend::FailureKind::machine);
    const std::string message = failure.what();
    EXPECT_EQ(message.rfind("/nonexistent/velca-fonts/", 0), 0u) << message;
    EXPECT_NE(message.find("xfonts-shinonome"), std::string::npos) << message;
  }
}

}  // namespace

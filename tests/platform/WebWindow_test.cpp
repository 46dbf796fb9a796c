#include "platform/ui/WebWindow.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/common/TempFolder.h"

namespace {

TEST(WebPageUri, AddressesWithASchemeStayAsTheyAre) {
  const struct {
    const char* address;
    const char* uri;
  } cases[] = {
      {"http://localhost/", "http://localhost/"},
      {"https://example.com/a?b=c", "https://example.com/a?b=c"},
      {"file:///tmp/page.html", "file:///tmp/page.html"},
      {"about:blank", "about:blank"},
      {"www.example.com", "http://www.example.com"},
      {"WWW.example.com/x", "http://WWW.example.com/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::WebPageUri(c.address), c.uri) << c.address;
}

TEST(WebPageUri, OtherNamesAreLocalFiles) {
  qvtest::TempFolder temp{"qv_test_web"};
  std::ofstream(temp.Path() + "/Page.html") << "<html></html>";
  // A drive or a one-letter prefix is no scheme: the name is a file's, here a missing one.
  EXPECT_EQ(platform::WebPageUri("C:\\nowhere\\page.html"), "");
  EXPECT_EQ(platform::WebPageUri("x:page.html"), "");
  EXPECT_EQ(platform::WebPageUri(""), "");
  EXPECT_EQ(platform::WebPageUri(temp.Path() + "/missing.html"), "");
  // A file that exists, found whatever its letter case and separators, as a file address.
  EXPECT_EQ(platform::WebPageUri(temp.Path() + "\\page.HTML"), "file://" + temp.Path() + "/Page.html");
  // A folder is no page.
  EXPECT_EQ(platform::WebPageUri(temp.Path()), "");
}

TEST(WebWindow, WithoutAPageNothingIsShown) {
  EXPECT_EQ(platform::ShowWebWindow(platform::RWebWindow{}, "", true), platform::WebWindowResult::Failed);
  EXPECT_FALSE(platform::WebWindowOpen());
  platform::CloseWebWindow();  // nothing open: nothing happens
}

}  // namespace

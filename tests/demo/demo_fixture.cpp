/*
 * Builds the demo library once, shares it between callers, and converts names between the tests'
 * UTF-8 and the device's UTF-16.
 */
#include "tests/demo/demo_fixture.h"

#include <gtest/gtest.h>

#include "demo/demo_generate.h"
#include "platform/files.h"
#include "tests/support/temp_folder.h"

const GeneratedDemo& Demo() {
  // Constructed before demo, so the folder outlives it.
  static TempFolder folder;
  static const GeneratedDemo demo = [] {
    GeneratedDemo d{folder.path, folder.path + "/demo"};
    DemoGenerateReport report;
    std::string error;
    const bool made = DemoGenerate(d.library, nullptr, &report, &error);
    EXPECT_TRUE(made) << error;
    return d;
  }();
  // Outside the initialiser, so it also replaces a root another test has set.
  plat::FilesSetDeviceRoot(demo.root);
  return demo;
}

std::u16string DemoDevicePath(const std::string& relative) {
  std::u16string path = u"\\demo\\" + plat::FromUtf8(relative);
  for (char16_t& c : path)
    if (c == u'/') c = u'\\';
  return path;
}

std::string Utf8(const std::u16string& text) { return plat::ToUtf8(text); }

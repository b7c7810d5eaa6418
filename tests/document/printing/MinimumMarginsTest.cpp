#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/printing/MinimumMargins.h"
#include "foundation/Errors.h"

namespace tavelmir {
namespace {

class TScriptedDefaultPrinter : public TDefaultPrinterSource {
 public:
  std::string Printer = "Office";
  bool Fails = false;
  std::vector<TPrinterSheet> Asked;
  std::string Name() const override { return Printer; }
  TPrinterMargins Margins(const TPrinterSheet& sheet) override {
    Asked.push_back(sheet);
    if (Fails) throw EError("The printer does not answer");
    // Wider margins on the long sides, so that orientation shows.
    const int32_t base = Printer == "Office" ? 360 : 200;
    return sheet.Landscape ? TPrinterMargins{base, base / 2, base, base / 2}
                           : TPrinterMargins{base / 2, base, base / 2, base};
  }
};

TEST(MinimumMarginsCache, AsksOncePerPageAndForgetsWhenTheDefaultPrinterChanges) {
  TScriptedDefaultPrinter printer;
  TMinimumMarginsCache cache;
  const TPrinterMargins letter = cache.Get(printer, 12240, 15840, false);
  EXPECT_EQ(letter.Top, 360);
  EXPECT_EQ(letter.Left, 180);
  ASSERT_EQ(printer.Asked.size(), 1u);
  EXPECT_EQ(printer.Asked[0].Width, 12240);
  EXPECT_EQ(printer.Asked[0].Height, 15840);
  EXPECT_FALSE(printer.Asked[0].Landscape);

  // The same page again: from the cache. Another orientation or size: asked.
  EXPECT_EQ(cache.Get(printer, 12240, 15840, false).Top, 360);
  EXPECT_EQ(printer.Asked.size(), 1u);
  EXPECT_EQ(cache.Get(printer, 12240, 15840, true).Top, 180);
  EXPECT_EQ(cache.Get(printer, 11906, 16838, false).Top, 360);
  EXPECT_EQ(printer.Asked.size(), 3u);
  EXPECT_EQ(cache.Entries().size(), 3u);

  // Another default printer: the old answers go.
  printer.Printer = "Lab";
  EXPECT_EQ(cache.Get(printer, 12240, 15840, false).Top, 200);
  EXPECT_EQ(printer.Asked.size(), 4u);
  EXPECT_EQ(cache.Entries().size(), 1u);
  EXPECT_EQ(cache.Printer(), "Lab");

  // No default printer: no margins, nothing kept.
  printer.Printer.clear();
  const TPrinterMargins none = cache.Get(printer, 12240, 15840, false);
  EXPECT_EQ(none.Left + none.Top + none.Right + none.Bottom, 0);
  EXPECT_TRUE(cache.Entries().empty());
  EXPECT_EQ(printer.Asked.size(), 4u);

  // A printer that fails to answer gives no margins and is asked again next time.
  printer.Printer = "Office";
  printer.Fails = true;
  EXPECT_EQ(cache.Get(printer, 12240, 15840, false).Top, 0);
  EXPECT_EQ(cache.Get(printer, 12240, 15840, false).Top, 0);
  EXPECT_EQ(printer.Asked.size(), 6u);
  EXPECT_TRUE(cache.Entries().empty());
}

}  // namespace
}  // namespace tavelmir

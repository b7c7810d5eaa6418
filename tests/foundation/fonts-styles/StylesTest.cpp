/*
 * Exercises style lists, whose styles refer to each other by index through BasedOn and NextStyle,
 * with -1 for none. The cases cover resolving attributes along the base chain, repairing or
 * refusing bad references, renumbering on deletion, name lookup, and import from another list. The
 * last case covers the style manager with its default list and the adding of styles by name.
 * Questions to the user go through the installed message boxes to a fake dialog, whose answers are
 * queued before the call that asks.
 */
#include "foundation/fonts-styles/Styles.h"

#include <gtest/gtest.h>

#include "foundation/Errors.h"
#include "foundation/services/MessageBox.h"
#include "foundation/fonts-styles/TabTables.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/fake/FakeMessageDialog.h"

namespace tavelmir {
namespace {

// The member order matters: boxes is built on dialog and list on tabs, so each must follow the
// object it refers to.
class StylesTest : public ::testing::Test {
 protected:
  StylesTest() : boxes(dialog), list(nullptr, &tabs) { InstallMessageBoxes(&boxes); }
  // The body runs before the members are destroyed, so the services are reset while boxes still
  // exists.
  ~StylesTest() override { ResetAllServices(); }

  // Writes the references straight into the fields, without the checks of SetBasedOn and
  // SetNextStyle. Tests can therefore create forward, looping or out-of-range references. Returns
  // the index given by the list.
  int32_t AddStyle(TStyleList& to, const std::string& name, int32_t basedOn = -1, int32_t next = -1) {
    auto style = std::make_unique<TStyle>(&to);
    style->Name = name;
    style->DisplayName = name;
    style->BasedOn = basedOn;
    style->NextStyle = next;
    return to.Add(std::move(style));
  }

  TFakeMessageDialog dialog;
  TMessageBoxes boxes;
  TTabManager tabs;
  TStyleList list;
};

// Add stores the style's own index in psStyle, so the second style holds 1. Item refuses both the
// index equal to the count and a negative one.
TEST_F(StylesTest, NewStyleIsUndefinedAndAddNumbersIt) {
  int32_t a = AddStyle(list, "Normal");
  int32_t b = AddStyle(list, "Body");
  EXPECT_EQ(list[b].ParFormat[psStyle], 1);
  EXPECT_EQ(list[a].CharFormat, MixedCharFormat());
  EXPECT_EQ(list[b].FileStyleNumber, -1);
  EXPECT_THROW(list.Item(2), EError);
  EXPECT_THROW(list.Item(-1), EError);
}

TEST_F(StylesTest, LoopingChainResolvesAndIsCut) {
  AddStyle(list, "Normal");
  int32_t a = AddStyle(list, "A", 2);
  int32_t b = AddStyle(list, "B", 1);  // A -> B -> A
  list[a].CharFormat[csBold] = 1;
  list[b].CharFormat[csItalic] = 1;
  TCharFormat cf;
  TParFormat pf;
  // The walk along the bases must end although the chain returns to its start, and still collect
  // the attributes of both styles.
  ComputeStyleAttrs(list[a], cf, pf, kStyleAttrsFromUndefined);
  EXPECT_EQ(cf[csBold], 1);
  EXPECT_EQ(cf[csItalic], 1);
  std::vector<int32_t> ancestors;
  list.CollectAncestors(a, ancestors);
  // The starting style is not listed among its own ancestors or derivatives, even though the loop
  // leads back to it.
  EXPECT_EQ(ancestors, std::vector<int32_t>{b});
  std::vector<int32_t> derivatives;
  list.CollectDerivatives(a, derivatives, true);
  EXPECT_EQ(derivatives, std::vector<int32_t>{b});

  list[0].BasedOn = 0;  // a style based on itself
  // The result counts the links that were cut: one for the style based on itself and one for the A
  // and B loop. Cutting a single link opens a loop, so the other may remain. The second call
  // returns 0 because nothing is left to repair.
  EXPECT_EQ(list.CheckReferences(), 2);
  EXPECT_EQ(list[0].BasedOn, -1);
  EXPECT_TRUE(list[a].BasedOn == -1 || list[b].BasedOn == -1);
  EXPECT_EQ(list.CheckReferences(), 0);
}

// Loops are cut, but an index outside the list is an error wherever it is met: in the setters, in
// the check, in resolving attributes and in collecting ancestors. -1 is the one negative value
// with a meaning, so -2 is refused.
TEST_F(StylesTest, OutOfRangeReferencesAreRefused) {
  AddStyle(list, "Normal");
  int32_t a = AddStyle(list, "A");
  EXPECT_THROW(list.SetBasedOn(a, 2), EError);
  EXPECT_THROW(list.SetNextStyle(a, -2), EError);
  EXPECT_THROW(list.SetBasedOn(a, a), EError);
  list.SetBasedOn(a, 0);
  EXPECT_THROW(list.SetBasedOn(0, a), EError);  // would close a loop
  list[a].BasedOn = 7;                          // as a hostile reader could leave it
  EXPECT_THROW(list.CheckReferences(), EError);
  TCharFormat cf;
  TParFormat pf;
  EXPECT_THROW(ComputeStyleAttrs(list[a], cf, pf, 0), EError);
  std::vector<int32_t> chain;
  EXPECT_THROW(list.CollectAncestors(a, chain), EError);
  // The base is made valid again first, so the next exception can come only from NextStyle.
  list[a].BasedOn = 0;
  list[a].NextStyle = 99;
  EXPECT_THROW(list.CheckReferences(), EError);
}

// The base puts its first line at 720 - 360 = 360. The child removes the hanging indent but leaves
// the left indent undefined, so the left indent becomes 360 and the first line stays where it was.
TEST_F(StylesTest, HangingIndentKeepsTheVisibleLeftIndent) {
  AddStyle(list, "Normal");
  int32_t base = AddStyle(list, "Base", 0);
  int32_t child = AddStyle(list, "Child", base);
  list[base].ParFormat[psFirstIndent] = -360;
  list[base].ParFormat[psLeftIndent] = 720;
  list[child].ParFormat[psFirstIndent] = 0;
  TCharFormat cf;
  TParFormat pf;
  ComputeStyleAttrs(list[child], cf, pf, 0);
  EXPECT_EQ(pf[psFirstIndent], 0);
  EXPECT_EQ(pf[psLeftIndent], 360);
  // No style here sets a language. Without the flag it stays undefined; with
  // kStyleAttrsKeepLanguage the default is filled in, as it is for the size.
  EXPECT_EQ(cf[csLanguage], kMixed);  // without bit 1
  ComputeStyleAttrs(list[child], cf, pf, kStyleAttrsKeepLanguage);
  EXPECT_EQ(cf[csLanguage], FormatDefaults().Char[csLanguage]);
  EXPECT_EQ(cf[csSize], FormatDefaults().Char[csSize]);
}

TEST_F(StylesTest, DeleteRenumbersBasesAndNextStyles) {
  AddStyle(list, "Normal", -1, 0);
  int32_t a = AddStyle(list, "A", 0, 1);
  int32_t b = AddStyle(list, "B", a, a);
  int32_t c = AddStyle(list, "C", b, b);
  // Deleting index 1 moves B from 2 to 1 and C from 3 to 2. B was based on A and now takes A's
  // base, 0; C follows B to its new number. The psStyle values must move along with the indexes.
  list.Delete(a);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list[1].Name, "B");
  EXPECT_EQ(list[1].BasedOn, 0);
  EXPECT_EQ(list[1].NextStyle, 0);  // it was the deleted style
  EXPECT_EQ(list[2].BasedOn, 1);
  EXPECT_EQ(list[2].NextStyle, 1);
  EXPECT_EQ(list[2].ParFormat[psStyle], 2);
  // The first style cannot be deleted. The index in c was 3, which is now past the end of the
  // three remaining styles.
  EXPECT_THROW(list.Delete(0), EError);
  EXPECT_THROW(list.Delete(c), EError);  // no longer exists

  // A base after the deleted style stays valid for its derivative.
  TStyleList other(nullptr, &tabs);
  AddStyle(other, "Normal");
  // X refers to Z at index 3 before Z exists. When X is deleted, Y takes over that base, which
  // must then be lowered to 2 because Z has moved as well.
  int32_t x = AddStyle(other, "X", 3);
  AddStyle(other, "Y", x);
  AddStyle(other, "Z");
  other.Delete(x);
  EXPECT_EQ(other[1].Name, "Y");
  EXPECT_EQ(other[1].BasedOn, 2);
  EXPECT_EQ(other[2].Name, "Z");
  EXPECT_EQ(other.CheckReferences(), 0);
}

TEST_F(StylesTest, NameLookupsAreCaseBlindAndTakeTheLast) {
  AddStyle(list, "Normal");
  AddStyle(list, "Quote");
  AddStyle(list, "quote");
  // Both "Quote" at 1 and "quote" at 2 match, and the later one wins.
  EXPECT_EQ(list.IndexOfName("QUOTE"), 2);
  EXPECT_EQ(list.IndexOfName("none"), -1);
  // Beyond ASCII the language's case rules apply; accents still count, and
  // names that are not UTF-8 compare only by their ASCII letters.
  AddStyle(list, "\xC3\x9C" "berschrift");  // "Überschrift"
  AddStyle(list, "caf\xE9");
  // The literal is split after the escape because B is a hex digit and would otherwise be read as
  // part of it.
  EXPECT_EQ(list.IndexOfName("\xC3\xBC" "BERSCHRIFT"), 3);
  EXPECT_EQ(list.IndexOfName("Uberschrift"), -1);
  EXPECT_EQ(list.IndexOfName("CAF\xE9"), 4);
  // The bytes E9 and E8 are not valid UTF-8 here, so they are compared as they are and differ;
  // only the ASCII letters around them are folded.
  EXPECT_EQ(list.IndexOfName("caf\xE8"), -1);
  list[1].HotKey = 0x4051;
  EXPECT_TRUE(list.IsHotKeyUsed(0x4051));
  // Zero stands for no hot key, so it is not reported as used even though other styles have none
  // assigned.
  EXPECT_FALSE(list.IsHotKeyUsed(0));
}

TEST_F(StylesTest, MatchBuiltInNamesGivesStandardNames) {
  AddStyle(list, "heading 2");
  AddStyle(list, "My Style");
  // Matching ignores case and rewrites the name in its standard spelling, besides setting the flag
  // and the number. A name without a match keeps -1.
  MatchBuiltInStyleNames(list);
  EXPECT_TRUE(list[0].IsBuiltIn);
  EXPECT_EQ(list[0].BuiltInNumber, 2);
  EXPECT_EQ(list[0].Name, "Heading 2");
  EXPECT_TRUE(IsHeadingStyle(list[0]));
  EXPECT_TRUE(IsLowercaseStandardName(list[0]));
  EXPECT_FALSE(list[1].IsBuiltIn);
  EXPECT_EQ(list[1].BuiltInNumber, -1);
}

// Only "Chosen" is requested, but its base has to be resolved too. The destination already has a
// "Base", so that style is reused by name and not copied: source index 1 turns into destination
// index 2, and just one style is added.
TEST_F(StylesTest, ImportPullsInReferencesAndKeepsExistingBases) {
  TTabManager sourceTabs;
  TStyleList source(nullptr, &sourceTabs);
  AddStyle(source, "Normal");
  int32_t base = AddStyle(source, "Base", 0);
  int32_t chosen = AddStyle(source, "Chosen", base, -1);
  TTabTable stops;
  stops.AddTab(PackTabStop(1000, tkLeft, tlNone));
  source[chosen].ParFormat[psTabTable] = sourceTabs.RegisterTable(stops);

  AddStyle(list, "Normal");
  AddStyle(list, "Other");
  int32_t existingBase = AddStyle(list, "Base");
  TImportStylesInfo info(&source);
  info.Chosen = {chosen};
  ASSERT_TRUE(list.ImportStyles(info, true));
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list[3].Name, "Chosen");
  EXPECT_EQ(list[3].BasedOn, existingBase);
  EXPECT_EQ(list[3].NextStyle, -1);
  EXPECT_EQ(list[3].ParFormat[psStyle], 3);
  // Table indexes belong to one tab manager. The two lists have different managers, so the stops
  // are compared and not the indexes.
  EXPECT_EQ(tabs.Table(list[3].ParFormat[psTabTable]).Stops, stops.Stops);
  EXPECT_EQ(list[existingBase].BasedOn, -1);  // untouched
  EXPECT_EQ(info.Added, std::vector<int32_t>{3});
  EXPECT_TRUE(dialog.Requests.empty());
}

TEST_F(StylesTest, ImportAsksBeforeReplacingAndCancelChangesNothing) {
  TStyleList source(nullptr, &tabs);
  AddStyle(source, "Normal");
  int32_t a = AddStyle(source, "A");
  int32_t b = AddStyle(source, "B");
  source[a].CharFormat[csBold] = 1;
  source[b].CharFormat[csBold] = 1;
  AddStyle(list, "Normal");
  AddStyle(list, "A");
  AddStyle(list, "B");

  TImportStylesInfo info(&source);
  info.ReplaceExisting = true;
  info.Chosen = {a, b};
  // The answers are used in this order: Yes for A, then Cancel for B. Cancelling must also discard
  // the replacement of A that was already confirmed, hence the undefined bold below.
  dialog.Click(mbYes);
  dialog.Click(mbCancel);
  EXPECT_FALSE(list.ImportStyles(info, true));
  EXPECT_EQ(list[1].CharFormat[csBold], kMixed);
  ASSERT_EQ(dialog.Requests.size(), 2u);
  EXPECT_EQ(dialog.Requests[0].Text,
            "Replace Style \"A\" in destination Style List with corresponding Style from source Style List?");

  // One answer covers both styles, so the total of requests rises from two to three and not to
  // four.
  dialog.Click(mbYesToAll);
  EXPECT_TRUE(list.ImportStyles(info, true));
  EXPECT_EQ(list[1].CharFormat[csBold], 1);
  EXPECT_EQ(list[2].CharFormat[csBold], 1);
  EXPECT_EQ(info.Replaced, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(dialog.Requests.size(), 3u);
}

TEST_F(StylesTest, ImportOfALoopingOrBrokenSourceEnds) {
  TStyleList source(nullptr, &tabs);
  AddStyle(source, "Normal");
  AddStyle(source, "A", 2, 2);
  AddStyle(source, "B", 1, 1);
  AddStyle(list, "Normal");
  TImportStylesInfo info(&source);
  // Choosing A pulls in B through its references, and B leads back to A. Each must be added once,
  // giving Normal, A and B. The loop itself is carried over, and CheckReferences then cuts it with
  // one change.
  info.Chosen = {1};
  ASSERT_TRUE(list.ImportStyles(info, false));
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.CheckReferences(), 1);

  TStyleList broken(nullptr, &tabs);
  AddStyle(broken, "Normal");
  AddStyle(broken, "Bad", 40);
  TImportStylesInfo badInfo(&broken);
  badInfo.Chosen = {1};
  // The base index 40 does not exist in the source. The import reports failure and leaves the
  // destination at its three styles.
  EXPECT_FALSE(list.ImportStyles(badInfo, false));
  EXPECT_EQ(list.Count(), 3);
}

TEST(StyleManagerTest, DefaultListAndFindOrAdd) {
  TFakeMessageDialog dialog;
  TMessageBoxes boxes(dialog);
  InstallMessageBoxes(&boxes);
  // The argument is the font number that the default Normal style receives, checked below as
  // csFont.
  TStyleManager manager(5);
  TStyleList& defaults = manager.DefaultList();
  ASSERT_EQ(defaults.Count(), 22);
  EXPECT_EQ(defaults[0].Name, "Normal");
  EXPECT_EQ(defaults[0].CharFormat[csFont], 5);
  EXPECT_EQ(defaults[0].CharFormat[csSize], 20);
  EXPECT_EQ(defaults[10].Name, "Header");
  EXPECT_EQ(defaults[10].BuiltInNumber, 31);
  EXPECT_EQ(defaults[11].NextStyle, 11);
  EXPECT_EQ(defaults[12].Name, "TOC Title");
  EXPECT_EQ(defaults[21].Name, "TOC 9");
  EXPECT_EQ(defaults[21].ParFormat[psLeftIndent], 1920);

  // The document list shares the manager's tab manager, so a tab table index means the same table
  // in both lists.
  TStyleList doc(nullptr, &manager.TabManager());
  manager.ImportDefaultStyle(doc);
  ASSERT_EQ(doc.Count(), 1);
  EXPECT_EQ(doc[0].Name, "Normal");

  TFormatStyleListInfo info;
  // Everything is undefined except psStyle, which names style 0 as the current one. The style
  // added later is based on it.
  TParFormat pf = MixedParFormat();
  pf[psStyle] = 0;
  TCharFormat cf = MixedCharFormat();
  // An existing name is found whatever its case and selected without a question: the blank name
  // below produces the first request.
  EXPECT_TRUE(manager.FindOrAddStyle(doc, "normal", info, pf, cf));
  EXPECT_EQ(info.CurrentStyle, 0);
  EXPECT_FALSE(manager.FindOrAddStyle(doc, "", info, pf, cf));
  ASSERT_EQ(dialog.Requests.size(), 1u);
  EXPECT_EQ(dialog.Requests[0].Text, "Style name cannot be blank");

  dialog.Click(mbNo);
  EXPECT_FALSE(manager.FindOrAddStyle(doc, "Quote", info, pf, cf));
  dialog.Click(mbYes);
  int refills = 0;
  // Set after the refused attempt, so the count covers just the successful addition.
  manager.OnStyleListsChanged = [&] { ++refills; };
  ASSERT_TRUE(manager.FindOrAddStyle(doc, "Quote", info, pf, cf));
  // The result is a new list held by info, and index 1 refers to that list and not to doc.
  ASSERT_TRUE(info.NewStyleList);
  EXPECT_TRUE(info.ListChanged);
  EXPECT_EQ(info.CurrentStyle, 1);
  const TStyle& added = (*info.NewStyleList)[1];
  EXPECT_EQ(added.Name, "Quote");
  EXPECT_EQ(added.BasedOn, 0);
  EXPECT_EQ(added.NextStyle, 1);  // Normal is followed by itself, so the new style is too
  EXPECT_EQ(refills, 1);
  EXPECT_EQ(doc.Count(), 1);  // the document's own list is not changed here
  // Must run while boxes is still in scope, because the registry was given its address.
  ResetAllServices();
}

}  // namespace
}  // namespace tavelmir

// The Hyphenation command on the frame offscreen: its options dialog's
// Manual answer runs the manual pass over the active document.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "document/layout/LineBreaker.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "editing/formatting/DocumentFormatRecords.h"
#include "editing/ManualHyphenation.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/ServiceRegistry.h"
#include "language/HyphenationPoints.h"
#include "platform/fake/FakeFixedFont.h"
#include "shell/FrameCommands.h"
#include "shell/FrameDocuments.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/ShellDialogs.h"

namespace tavelmir {
namespace {

// Knows a single word, which it may break after 2 or 6 letters: hy-phen-ation. The points are
// cleared first, so any other word gets none and nothing is left from an earlier call.
class TWordHyphenator : public THyphenator {
 public:
  void GetHyphenPoints(int32_t, std::string_view word, std::vector<int32_t>& points) override {
    points.clear();
    if (word == "hyphenation") points = {2, 6};
  }
};

// Every dialog cancels but the hyphenation options, which answer as told
// and set the hot zone.
class TScriptedShellDialogs final : public TShellDialogs {
 public:
  // Set by a test before it runs the command. Asked counts how often the options dialog was
  // opened.
  THyphenationAnswer Answer = haManual;
  int32_t Asked = 0;

  bool ShowPasteSpecialDialog(int32_t&) override { return false; }
  bool ShowOptionsDialog(int32_t) override { return false; }
  bool ShowBackupFilesDialog() override { return false; }
  bool ShowSoundSettingsDialog() override { return false; }
  bool ShowDocFormatsDialog() override { return false; }
  bool ShowFileAssociationsDialog() override { return false; }
  bool CreatePersonalSettings() override { return false; }
  bool ShowEnvelopesDialog(TDocument*) override { return false; }
  bool ShowOrganizeFavoritesDialog() override { return false; }
  bool ShowCustomizeToolbarsDialog() override { return false; }
  bool ChooseDocumentTemplate(const std::string&, std::string&) override { return false; }
  bool RunSpellingCheck(TDocument&) override { return false; }
  bool AutocorrectDocument(TDocument&) override { return false; }
  bool ShowAutocorrectOptions(int32_t, const std::string&) override { return false; }
  // The zone is changed whatever the answer, even for Cancel. This lets a test see whether the
  // command drops the edited options or stores them in the document.
  THyphenationAnswer ShowHyphenationOptions(THyphenationSettings& options, int32_t) override {
    ++Asked;
    options.Zone = 200;
    return Answer;
  }
  bool ShowTipsDialog() override { return false; }
  bool ShowCheckForUpdatesDialog() override { return false; }
  bool ShowAboutBox() override { return false; }
};

// Breaks every word it is asked about after two letters.
class TScriptedManualHyphenation final : public TManualHyphenationDialog {
 public:
  std::vector<std::string> Words;
  bool ShowManualHyphenation(const std::string& word, int32_t, const std::vector<int32_t>&, int32_t& chosen, int32_t,
                             int32_t) override {
    // The word is recorded before it is answered, so an empty list proves that the manual pass
    // never asked.
    Words.push_back(word);
    chosen = 2;
    return true;
  }
};

class FrameHyphenationTest : public test::TFrameFixture {
 protected:
  TScriptedShellDialogs Dialogs;
  TScriptedManualHyphenation Manual;
  // Must stay above Fonts, which is built from it: members are constructed in the order of
  // declaration and destroyed in reverse.
  fake::TFakeFontSystem FontSystem;
  TFontManager Fonts{FontSystem, fcAnsi};
  TWordHyphenator Hyphenator;

  void SetUp() override {
    TFrameFixture::SetUp();
    RegisterDocumentFormatWorkers();
    // Both dialogs are installed by address and belong to this fixture, so TearDown resets the
    // services before the base takes the frame down.
    InstallShellDialogs(&Dialogs);
    InstallManualHyphenationDialog(&Manual);
    Manager->AddCommandHandler(TFrameFileToolCommands::Handles, std::make_unique<TFrameFileToolCommands>(*Manager));
    Frame->AfterStartup();
    Frame->resize(800, 600);
    Frame->show();
  }
  void TearDown() override {
    ResetAllServices();
    TFrameFixture::TearDown();
  }

  // "aaaa hyphenation" in a column of ten characters of the fixed font.
  TDocument& Prepare() {
    Frame->NewBlankDocument();
    TDocument& doc = Frame->Documents().Active()->DocumentModel();
    // The layouter measures with the fixture's fake font and not the program's fonts, so line
    // breaks are the same on every machine.
    doc.SetLineLayouter(std::make_unique<TLineBreaker>(&Fonts, nullptr, &Hyphenator));
    TPageParams& page = doc.Section(0).Page;
    page.LeftMargin = page.RightMargin = 1000;
    // The text width is 3200 - 2 * 1000 = 1200, ten characters of 120. The first five go to "aaaa
    // " and five remain: "hy-" needs 3 and fits, "hyphen-" needs 7 and does not, so the long word
    // has just one usable break.
    page.PageWidth = 3200;
    TParagraph& p = doc.Paragraph(0);
    p.ClearContent();
    p.AppendSlot(csSize, 24);
    p.AppendText("aaaa hyphenation");
    // The end code counts as part of the paragraph's text, which is why Text below leaves out the
    // last character: 17 in all, 16 of them visible.
    p.AppendCode(tcParagraphEnd);
    p.NormalizeRuns();
    return doc;
  }
  static std::string Text(const TDocument& doc) {
    const TParagraph& p = doc.Paragraph(0);
    return std::string(reinterpret_cast<const char*>(p.Text.Data), static_cast<size_t>(p.TextLength() - 1));
  }
};

TEST_F(FrameHyphenationTest, TheManualAnswerPutsTheChosenOptionalHyphenIn) {
  TDocument& doc = Prepare();
  Manager->Execute(cmd::HYPHENATION);
  EXPECT_EQ(Dialogs.Asked, 1);
  EXPECT_EQ(Manual.Words, std::vector<std::string>{"hyphenation"});
  // The scripted answer 2 puts the optional hyphen after the second letter of the word, not of the
  // paragraph. "aaaa" has no break points and is not asked about.
  EXPECT_EQ(Text(doc), std::string("aaaa hy") + static_cast<char>(tcOptionalHyphen) + "phenation");
  EXPECT_EQ(doc.Hyphenation.Zone, 200);  // the options the dialog set are kept
  ASSERT_EQ(Dialog.Requests.size(), 1u);
  EXPECT_EQ(Dialog.Requests[0].Text, "Hyphenation is complete.");
}

TEST_F(FrameHyphenationTest, OkStoresTheOptionsWithoutAPassAndCancelChangesNothing) {
  for (const THyphenationAnswer answer : {haOk, haCancel}) {
    // A new blank document for each answer keeps a zone stored by OK from being seen in the Cancel
    // round.
    TDocument& doc = Prepare();
    Dialogs.Answer = answer;
    Manual.Words.clear();
    Manager->Execute(cmd::HYPHENATION);
    EXPECT_TRUE(Manual.Words.empty()) << int(answer);
    EXPECT_EQ(Text(doc), "aaaa hyphenation") << int(answer);
    // Compares two truth values, so it checks both directions: the zone must be 200 after OK and
    // must not be 200 after Cancel.
    EXPECT_EQ(doc.Hyphenation.Zone == 200, answer == haOk) << int(answer);
  }
}

}  // namespace
}  // namespace tavelmir

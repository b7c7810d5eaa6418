/*
 * Tests the list of open documents against fakes for its two neighbours: the documents it owns,
 * and the host that loads files, asks questions and keeps histories. A test sets up the host's
 * answers and failures, calls the list, then reads what the host and documents counted. Opening
 * goes from the list to the host's loader and back into the list, and closing may go through a
 * question and a save. The clipboard and the picture cache limits are covered as well.
 */
#include "shell/core/DocumentList.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>

#include "editing/ClipboardFormats.h"
#include "commandbars/core/ClipboardManager.h"
#include "platform/fake/FakeClipboard.h"

namespace tavelmir {
namespace {

struct TFakeDoc : IListedDocument {
  std::string name;
  int generation = 0;   // which load made it
  bool modified = false, neverSaved = false, undo = false, headerOnly = false, collector = false;
  bool saveWorks = true;
  int saves = 0, activations = 0;
  std::string FileName() const override { return name; }
  std::string Caption() const override { return std::filesystem::path(name).filename().string(); }
  bool IsModified() const override { return modified; }
  bool IsNeverSaved() const override { return neverSaved; }
  bool HasUndoHistory() const override { return undo; }
  bool OnlyHeaderFooterSwitchUndone() const override { return headerOnly; }
  bool IsCollector() const override { return collector; }
  void Activate() override { ++activations; }
  bool Save() override {
    ++saves;
    // A failed save leaves the document modified, as its changes are not on disk.
    if (saveWorks) modified = false;
    return saveWorks;
  }
  void SetFileName(const std::string& n) override { name = n; }
};

struct TFakeHost : IDocumentListHost {
  // Counts successful loads and supplies each document's generation, so a test can tell a reloaded
  // document from the one it replaced.
  int loads = 0;
  std::vector<std::string> warnings, questions, histories, closed;
  // Answers are used up from the front, one per question; once none are left, Ask answers No.
  std::deque<TListAnswer> answers;
  bool loadFails = false;
  std::unique_ptr<IListedDocument> LoadDocument(const std::string& path, bool) override {
    if (loadFails) return nullptr;
    auto doc = std::make_unique<TFakeDoc>();
    doc->name = path;
    doc->generation = ++loads;
    return doc;
  }
  std::unique_ptr<IListedDocument> NewDocumentWithPicture(const std::string&) override {
    auto doc = std::make_unique<TFakeDoc>();
    // A fixed path in another folder than the picture's, so the picture test can tell which part
    // of the final name comes from where.
    doc->name = "/home/u/Documents/Document1.rtf";
    doc->neverSaved = true;
    return doc;
  }
  bool IsPictureFile(const std::string& path) override {
    return std::filesystem::path(path).extension() == ".png";
  }
  void Warn(const std::string& m) override { warnings.push_back(m); }
  TListAnswer Ask(const std::string& m, bool) override {
    questions.push_back(m);
    TListAnswer a = answers.empty() ? TListAnswer::No : answers.front();
    if (!answers.empty()) answers.pop_front();
    return a;
  }
  void AddToHistories(const std::string& p) override { histories.push_back(p); }
  void ListChanged() override {}
  // Copies the name, so the record does not depend on the document living on after it is closed.
  void DocumentClosed(IListedDocument& d) override { closed.push_back(d.FileName()); }
};

// The cast holds because every document in these tests is made as a TFakeDoc, by the host or by
// the test itself.
TFakeDoc& Fake(IListedDocument& d) { return static_cast<TFakeDoc&>(d); }

// A link the browser did not take: the message says its address is on the
// clipboard, so it is.
TEST(DocumentList, TextForTheClipboardReachesTheClipboard) {
  TFakeClipboard system;
  // Earlier content makes the test prove replacement, not just that an empty clipboard was filled.
  system.SetItems({{cf::MimeTypeOf(cf::kText), "earlier copy"}});
  TClipboardManager manager(system);
  InstallClipboardManager(&manager);
  TFakeHost host;
  TDocumentList list(host, "/work");
  list.CopyTextToClipboard("http://example.com/page");
  // The manager is a local object, so the program-wide pointer to it must be cleared before the
  // test ends, including when the assertion below returns early.
  InstallClipboardManager(nullptr);
  const std::string* text = system.Find(cf::MimeTypeOf(cf::kText));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, "http://example.com/page");
}

TEST(DocumentList, RevertYesReloadsNoKeeps) {
  TFakeHost host;
  TDocumentList list(host, "/work");
  ASSERT_TRUE(list.OpenDocument("/work/a.rtf"));
  Fake(list.At(0)).modified = true;
  host.answers = {TListAnswer::No};
  // The relative name resolves against /work to the document already open, which has changes, so a
  // question comes up. No makes the call return false and keeps the first load with its changes.
  EXPECT_FALSE(list.OpenDocument("a.rtf"));
  EXPECT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(Fake(list.At(0)).generation, 1);
  EXPECT_TRUE(Fake(list.At(0)).modified);

  host.answers = {TListAnswer::Yes};
  // The "./" drops out of the path, so this is again the same document. Yes puts the second load
  // in its place: still one document, now generation 2 and unmodified.
  EXPECT_TRUE(list.OpenDocument("/work/./a.rtf"));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(Fake(list.At(0)).generation, 2);
  EXPECT_FALSE(Fake(list.At(0)).modified);

  list.SetStartupOpening(true);
  EXPECT_FALSE(list.OpenDocument("/work/a.rtf"));
  EXPECT_EQ(host.questions.size(), 2u) << "no question while the start-up opening runs";
}

// Names that differ in letter case are different documents, and other spellings of a path are
// brought to one absolute form before they are compared.
TEST(DocumentList, NamesAreExactAndRelativeToTheWorkingFolder) {
  TFakeHost host;
  TDocumentList list(host, "/home/u/letters");
  ASSERT_TRUE(list.OpenDocument("Report.rtf"));
  ASSERT_TRUE(list.OpenDocument("report.rtf"));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.At(0).FileName(), "/home/u/letters/Report.rtf");
  // From /home/u/letters, "../letters/report.rtf" leads back to the same folder and matches the
  // second document, not "Report.rtf".
  EXPECT_EQ(list.FindDocument("../letters/report.rtf"), &list.At(1));
  EXPECT_EQ(list.FindDocument("/home/u/letters/REPORT.rtf"), nullptr);
  EXPECT_EQ(CanonicalDocumentPath("sub/../x.rtf", "/tmp/none-such-s2"), "/tmp/none-such-s2/x.rtf");
}

TEST(DocumentList, BlankStartupDocumentGivesWay) {
  // An untouched, never saved document is replaced by the one opened, leaving 1; after an edit it
  // must stay, making 2. In both cases the opened file becomes the active one.
  for (const bool edited : {false, true}) {
    TFakeHost host;
    TDocumentList list(host, "/w");
    auto blank = std::make_unique<TFakeDoc>();
    blank->name = "/w/Document1.rtf";
    blank->neverSaved = true;
    blank->modified = edited;
    blank->undo = edited;
    list.Add(std::move(blank));
    ASSERT_TRUE(list.OpenDocument("/w/real.rtf"));
    ASSERT_EQ(list.Count(), edited ? 2 : 1) << edited;
    EXPECT_EQ(list.At(list.ActiveIndex()).FileName(), "/w/real.rtf");
  }
}

TEST(DocumentList, FiftyDocumentsAtMostSafeCopiesPass) {
  TFakeHost host;
  TDocumentList list(host, "/w");
  // Files d0 to d49 fill the list to its limit of 50 without a warning; d50 would be the 51st and
  // is refused.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(list.OpenDocument("/w/d" + std::to_string(i) + ".rtf"));
  EXPECT_TRUE(host.warnings.empty());
  EXPECT_FALSE(list.OpenDocument("/w/d50.rtf"));
  ASSERT_EQ(host.warnings.size(), 1u);
  EXPECT_EQ(host.warnings[0], "Too many open documents. Cannot open new document.");
  const std::size_t histories = host.histories.size();
  // OpenRestoring gets past the limit, so the count reaches 51.
  EXPECT_TRUE(list.OpenDocument("/w/~Tavel1.qad", TDocumentList::OpenRestoring));
  EXPECT_EQ(list.Count(), 51);
  EXPECT_EQ(host.histories.size(), histories) << "a safe copy goes in no history";
}

TEST(DocumentList, FailedLoadAddsNothing) {
  TFakeHost host;
  host.loadFails = true;
  TDocumentList list(host, "/w");
  EXPECT_FALSE(list.OpenDocument("/w/broken.rtf"));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(host.histories.empty());
}

TEST(DocumentList, PictureBecomesANamedDocument) {
  TFakeHost host;
  TDocumentList list(host, "/w");
  // The new document keeps its folder and .rtf extension and takes the picture's stem:
  // Document1.rtf becomes Holiday.rtf. The loader is not called, so loads stays 0.
  ASSERT_TRUE(list.OpenFileOrPicture("/pictures/Holiday.png"));
  EXPECT_EQ(list.At(0).FileName(), "/home/u/Documents/Holiday.rtf");
  EXPECT_EQ(host.loads, 0);
}

// A question is asked when a document has changes, is no collector and has more undone than a
// header switch. The row then says whether the answer lets it close.
TEST(DocumentList, CloseQuery) {
  struct Case {
    const char* what;
    bool modified, collector, headerOnly, saveWorks;
    TListAnswer answer;
    bool closes, asks;
    int saves;
  };
  // The saves column counts attempts, so the row with the failed save expects 1 although the
  // document stays modified and open.
  const Case cases[] = {
      {"unchanged", false, false, false, true, TListAnswer::Yes, true, false, 0},
      {"collector never asks", true, true, false, true, TListAnswer::Cancel, true, false, 0},
      {"header switch only", true, false, true, true, TListAnswer::Cancel, true, false, 0},
      {"cancel keeps", true, false, false, true, TListAnswer::Cancel, false, true, 0},
      {"no closes unsaved", true, false, false, true, TListAnswer::No, true, true, 0},
      {"yes saves", true, false, false, true, TListAnswer::Yes, true, true, 1},
      {"failed save keeps the window", true, false, false, false, TListAnswer::Yes, false, true, 1},
  };
  for (const Case& c : cases) {
    TFakeHost host;
    // Queued for the rows without a question too: there a Cancel would keep the document open if
    // it were asked for, so closing shows it was not used.
    host.answers = {c.answer};
    TDocumentList list(host, "/w");
    auto doc = std::make_unique<TFakeDoc>();
    doc->name = "/w/x.rtf";
    doc->modified = c.modified;
    doc->collector = c.collector;
    doc->headerOnly = c.headerOnly;
    doc->saveWorks = c.saveWorks;
    // The list takes ownership; the returned reference is how the test still reaches the document.
    TFakeDoc& d = static_cast<TFakeDoc&>(list.Add(std::move(doc)));
    EXPECT_EQ(list.CloseQuery(d), c.closes) << c.what;
    EXPECT_EQ(host.questions.size(), c.asks ? 1u : 0u) << c.what;
    EXPECT_EQ(d.saves, c.saves) << c.what;
  }
}

TEST(DocumentList, OpenDocumentsSeam) {
  TFakeHost host;
  TDocumentList list(host, "/w");
  list.OpenDocument("/w/a.rtf");
  list.OpenDocument("/w/b.rtf");
  const auto docs = list.Documents();
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(docs[1].Caption, "b.rtf");
  // The document opened last is active.
  EXPECT_EQ(list.ActiveIndex(), 1);
  list.Activate(0);
  EXPECT_EQ(list.ActiveIndex(), 0);
  // Closing the active first document moves b.rtf down to index 0, so the active index stays 0 but
  // now means another document.
  list.CloseDocument(list.At(0));
  EXPECT_EQ(list.ActiveIndex(), 0);
  EXPECT_EQ(host.closed, std::vector<std::string>{"/w/a.rtf"});
}

TEST(DocumentList, PictureLimitsIn64Bits) {
  // 64 << 30 bytes is 64 GiB, and half of it, 32 GiB, becomes the byte limit. Neither number fits
  // in 32 bits.
  const auto limits = TPictureCacheLimits::ForPhysicalMemory(std::int64_t{64} << 30);
  EXPECT_EQ(limits.MaxBytes, std::int64_t{32} << 30);
  // Either limit alone makes the cache full. 48 pictures with 5 GiB are within both, a 49th is too
  // many even at 0 bytes, and a single picture is too much at one byte over 32 GiB.
  EXPECT_FALSE(limits.IsFull(48, std::int64_t{5} << 30));
  EXPECT_TRUE(limits.IsFull(49, 0));
  EXPECT_TRUE(limits.IsFull(1, (std::int64_t{32} << 30) + 1));
}

}  // namespace
}  // namespace tavelmir

/*
 * Follows a drag from the offered types to the document. TDocumentDropTarget judges the types,
 * then either pastes the data through the clipboard manager or hands local file names to an
 * IFileDropTarget; here a recording paste worker and a recording file target catch the two
 * outcomes. The closing test exercises the real file side, TDocumentFileDrops, on an editable
 * document. Edit workers and the clipboard manager are registered globally, so they are installed
 * before use and taken out afterwards.
 */
#include "shell/core/window/DocumentDrops.h"

#include <gtest/gtest.h>

#include "editing/ClipboardFormats.h"
#include "commandbars/core/ClipboardManager.h"
#include "editing/EditEntry.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/fake/FakeClipboard.h"
#include "tests/editing/EditFixture.h"

namespace tavelmir {
namespace {

// A drag's data: the types and bytes another program offers.
struct TDragData final : IClipboardSource {
  std::vector<TClipboardItem> Items;
  std::vector<std::string> MimeTypes() const override {
    std::vector<std::string> types;
    for (const auto& item : Items) types.push_back(item.first);
    return types;
  }
  std::optional<std::string> Data(const std::string& type) override {
    for (const auto& item : Items)
      if (item.first == type) return item.second;
    // A type that was not offered gives no value, which differs from one offered with empty data.
    return std::nullopt;
  }
};

struct TRecordingFiles final : IFileDropTarget {
  std::vector<std::string> Files;
  TFileDropMode Mode = TFileDropMode::Insert;
  void DropFiles(TDocument&, const std::vector<std::string>& files, TFileDropMode mode) override {
    Files = files;
    Mode = mode;
  }
};

// The worker is a plain function with no fixture to write to, so its result goes into a global
// that SetUp clears for each test.
std::string gPastedText;
void RecordingPaste(TDocument&, const TEditArgs&, TEditChangeInfo&, TOperation&) {
  const auto text = ClipboardManager().GetData(cf::kText);
  // The marker separates a paste that found no text from a paste that never ran, which leaves the
  // string empty.
  gPastedText = text ? *text : "<nothing>";
}

struct DocumentDrops : testing::Test {
  test::TEditDocument D{"one"};
  TFakeClipboard System;  // holds nothing pasteable
  // Manager is built on System, and Target on the document, Manager and Files, so the members must
  // stay in this order.
  TClipboardManager Manager{System};
  TRecordingFiles Files;
  TDocumentDropTarget Target{D.Doc, Manager, Files};
  void SetUp() override {
    InstallClipboardManager(&Manager);
    RegisterEditWorker(eoPaste, RecordingPaste);
    gPastedText.clear();
  }
  // Runs before the members are destroyed, so no global service is left pointing at a dead
  // Manager.
  void TearDown() override {
    RegisterEditWorker(eoPaste, nullptr);
    ResetAllServices();
  }
};

TEST_F(DocumentDrops, WhatADragBrings) {
  const struct {
    const char* Type;
    TDropKind Kind;
  } cases[] = {
      {"text/plain;charset=utf-8", TDropKind::Data},
      {"text/rtf", TDropKind::Data},
      {"text/uri-list", TDropKind::Files},
      {"application/x-unknown", TDropKind::Refused},
  };
  for (const auto& c : cases) {
    TDragData data;
    // The data is "x" for every type, neither real RTF nor a URI, so the verdict rests on the type
    // alone.
    data.Items = {{c.Type, "x"}};
    EXPECT_EQ(Target.Judge(data), c.Kind) << c.Type;
  }
}

TEST_F(DocumentDrops, DataIsPastedFromTheDropNotFromTheClipboard) {
  TDragData data;
  data.Items = {{"text/plain;charset=utf-8", "dropped"}};
  Target.Drop(data, false);
  // System has nothing to paste, so this text can only have come from the drag.
  EXPECT_EQ(gPastedText, "dropped");
  // Afterwards the manager reads the system clipboard again.
  ASSERT_TRUE(Manager.Open(0));
  EXPECT_FALSE(Manager.CanPaste());
  Manager.Close();
  // A drag nothing can take changes nothing.
  TDragData unknown;
  unknown.Items = {{"application/x-unknown", "?"}};
  // Removes the text of the first drop; if the paste worker ran now, it would leave its marker
  // instead.
  gPastedText.clear();
  Target.Drop(unknown, false);
  EXPECT_EQ(gPastedText, "");
  EXPECT_TRUE(Files.Files.empty());
}

TEST_F(DocumentDrops, FilesGoInOrAsHyperlinksWithCtrl) {
  TDragData data;
  data.Items = {{"text/uri-list", "# a comment\r\nfile:///tmp/a%20b.png\r\nhttp://example.com/x\r\nfile:///tmp/c.rtf\r\n"}};
  Target.Drop(data, false);
  // The comment line and the http address are skipped, and %20 is decoded to a blank.
  EXPECT_EQ(Files.Files, (std::vector<std::string>{"/tmp/a b.png", "/tmp/c.rtf"}));
  EXPECT_EQ(Files.Mode, TFileDropMode::Insert);
  Target.Drop(data, true);
  EXPECT_EQ(Files.Mode, TFileDropMode::Hyperlinks);
  // The host "localhost" counts as local and a bare LF ends a line. The incomplete escape "%2"
  // stays as it is, while a name containing %00 is dropped entirely.
  EXPECT_EQ(LocalFilesOfUriList("file://localhost/home/x%2\nfile:///a%00b\n"), std::vector<std::string>{"/home/x%2"});
}

}  // namespace
}  // namespace tavelmir

#include "editing/fields/FieldOperations.h"
#include "editing/OperationManager.h"
#include "editing/TextInsertion.h"
#include "shell/core/window/FileDrops.h"

namespace tavelmir {
namespace {

// With Ctrl the files become hyperlinks, a blank between them, undone at
// once; without a file insertion a plain drop inserts nothing and says so.
TEST(FileDrops, CtrlInsertsHyperlinksUndoneAtOnceAndPlainDropsSayWhatIsMissing) {
  RegisterTypingWorkers();
  RegisterFieldEditWorkers();
  test::TEditDocument d{"one "};
  // Offset 4 is the end of "one ", behind its blank.
  d.Doc.MoveCaretTo(0, 4, 0, 0);
  TDocumentFileDrops drops;
  std::string status;
  drops.ShowStatus = [&](const std::string& s) { status = s; };
  // The empty name is passed over without leaving a second blank or a third field.
  drops.DropFiles(d.Doc, {"/tmp/a b.png", "", "/tmp/c.rtf"}, TFileDropMode::Hyperlinks);
  EXPECT_EQ(test::Plain(d.Doc), "one /tmp/a b.png /tmp/c.rtf");
  std::vector<std::string> codes;
  for (int32_t i = 0; i < d.Doc.FieldCount(); ++i)
    if (d.Doc.Field(i).Type == fieldtype::kHyperlink) codes.push_back(d.Doc.Field(i).Code);
  EXPECT_EQ(codes.size(), 2u);
  EXPECT_NE(codes.front().find("/tmp/a b.png"), std::string::npos) << codes.front();
  OperationManagerOf(d.Doc)->Undo();
  EXPECT_EQ(test::Plain(d.Doc), "one ") << "one drop, one Undo";
  EXPECT_TRUE(status.empty());

  // InsertFile is not set yet, so the text must stay unchanged and the status callback must be
  // called.
  drops.DropFiles(d.Doc, {"/tmp/c.rtf"}, TFileDropMode::Insert);
  EXPECT_EQ(test::Plain(d.Doc), "one ");
  EXPECT_NE(status.find("not available"), std::string::npos);
  // A file insertion, once there, takes each file in order.
  std::vector<std::string> inserted;
  drops.InsertFile = [&](TDocument&, const std::string& file) {
    inserted.push_back(file);
    return true;
  };
  drops.DropFiles(d.Doc, {"/tmp/a.png", "/tmp/b.rtf"}, TFileDropMode::Insert);
  EXPECT_EQ(inserted, (std::vector<std::string>{"/tmp/a.png", "/tmp/b.rtf"}));
  // Takes these workers out of the global table again, so that later tests in the same program do
  // not find them.
  RegisterEditWorker(eoTypeText, nullptr);
  RegisterEditWorker(eoInsertHyperlink, nullptr);
}

}  // namespace
}  // namespace tavelmir

// Updating every field of the corpus documents and undoing the update gives
// back the loaded document exactly: every paragraph's run stream and text,
// and every field's code.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "../document/ViewFakes.h"
#include "document/model/Document.h"
#include "editing/EditEntry.h"
#include "editing/fields/FieldUpdate.h"
#include "editing/OperationManager.h"
#include "support/TestPaths.h"
#include "tests/formats/LoadSaveTestSupport.h"

namespace tavelmir {
namespace {

// What a save writes of the text: each paragraph's characters with the
// character format each one has, the field marks in their places and order,
// the paragraph formats and the field codes. The order of zero-width format
// records among the marks is left out: it changes no character's format.
std::string Snapshot(const TDocument& doc) {
  std::string s;
  for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
    const TParagraph& par = doc.Paragraph(p);
    TRunWalker walker(par.Runs);
    TRunItem item;
    int32_t offset = 0;
    while (walker.Next(item)) {
      if (item.IsRecord && (item.Kind == rkFieldBegin || item.Kind == rkFieldEnd)) {
        s += item.Kind == rkFieldBegin ? "<" : ">";
        s += std::to_string(item.Value);
        continue;
      }
      if (!item.OccupiesCharacter()) continue;
      TCharFormat format;
      par.GetCharFormatAt(offset++, format);
      s += static_cast<char>(item.IsRecord ? item.Kind : item.Char);
      for (int32_t slot : format.Slots) s += std::to_string(slot) + ",";
    }
    for (int32_t slot : par.Format.Slots) s += std::to_string(slot) + ";";
    s += '\n';
  }
  for (int32_t i = 0; i < doc.FieldCount(); ++i) s += doc.Field(i).Code + '\n';
  return s;
}

TEST(FieldUpdateCorpus, UpdateThenUndoGivesTheDocumentBack) {
  TAVELMIR_REQUIRE_CORPUS();
  test::TLoadSaveFixture fixture("field-update-corpus");
  RegisterFieldUpdateWorker();
  // Page-dependent results need a laid-out document; the others all count here.
  TFieldTypeSet types{15, 16, 17, 18, 19, 20, 21, 22, 23, 27, 28, 29, 31, 32, 33, 65, 69};
  int32_t documents = 0, updated = 0;
  for (const std::string& file : test::CorpusFiles({"rtf", "doc"})) {
    SCOPED_TRACE(file);
    test::TWindowHost host;
    TDocument doc(TDocumentKind::Windowed, host);
    doc.SetSwitch(TDocSwitch::QuietWorkingCopy, true);
    TDocOpeningOptions options;
    if (!fixture.Load(doc, file, kDetectFormat, options)) continue;
    bool hasField = false;
    for (int32_t i = 0; i < doc.FieldCount() && !hasField; ++i)
      hasField = doc.Field(i).Kind == TFieldKind::Field && types.Contains(doc.Field(i).Type);
    if (!hasField) continue;
    ++documents;
    const std::string before = Snapshot(doc);
    TEditArgs args;
    args.Range.End.Paragraph = doc.GetPartEnd(tpMain);
    args.Range.End.Offset = doc.Paragraph(args.Range.End.Paragraph).TextLength();
    args.Record = &types;
    ExecuteEdit(doc, eoUpdateFields, args);
    TOperationManager* manager = OperationManagerOf(doc);
    ASSERT_NE(manager, nullptr);
    if (manager->Count() == 0) continue;
    ++updated;
    EXPECT_NE(Snapshot(doc), before);
    manager->Undo();
    EXPECT_EQ(Snapshot(doc), before);
  }
  RegisterEditWorker(eoUpdateFields, nullptr);
  std::cout << documents << " documents with fields, " << updated << " updated\n";
}

}  // namespace
}  // namespace tavelmir

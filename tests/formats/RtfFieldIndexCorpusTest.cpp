// On the corpus RTF documents that hold fields, the field index finds each
// object's range where the reader put its marks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "RtfTestSupport.h"
#include "support/TestPaths.h"

namespace tavelmir::test {
namespace {

using RtfFieldIndexCorpus = RtfReadFixture;

TEST_F(RtfFieldIndexCorpus, RangesAreWhereTheReaderPutTheMarks) {
  TAVELMIR_REQUIRE_CORPUS();
  int documents = 0, objects = 0;
  for (const auto& entry : std::filesystem::directory_iterator(CorpusDir() + "/rtf")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string rtf = bytes.str();
    // Documents without a field instruction are passed over, so bookmarks are checked only where
    // fields occur as well.
    if (rtf.find("\\fldinst") == std::string::npos) continue;
    TDocument& d = Read(rtf);
    ++documents;
    // Where the marks stand, walked independently of the index.
    std::map<THandleTable::Handle, std::pair<TDocPos, TDocPos>> marks;
    for (int32_t p = 0; p < d.ParagraphCount(); ++p) {
      TRunWalker walker(d.Paragraph(p).Runs);
      TRunItem item;
      int32_t offset = 0;
      while (walker.Next(item)) {
        // Offsets count only the items that take up a character. Marks take none, so a begin mark
        // has the offset of the character after it, and a field with nothing in it begins and ends
        // at one position.
        if (item.OccupiesCharacter()) {
          ++offset;
          continue;
        }
        if (!IsFieldKind(item.Kind)) continue;
        TDocPos pos;
        MakeDocPos(p, offset, pos);
        // Both marks of a field carry its handle, so they meet in one entry even when they stand
        // in different paragraphs.
        auto& span = marks[static_cast<THandleTable::Handle>(item.Value)];
        (item.Kind == rkFieldBegin ? span.first : span.second) = pos;
      }
    }
    for (int32_t i = 0; i < d.FieldCount(); ++i) {
      TField& field = d.Field(i);
      const auto found = marks.find(field.Handle());
      // A field whose marks the walk did not meet has nothing to be compared with.
      if (found == marks.end()) continue;
      TDocRange range;
      d.GetFieldRange(field, range);
      EXPECT_EQ(CompareDocPos(range.Start.Paragraph, range.Start.Offset, found->second.first.Paragraph,
                              found->second.first.Offset), 0)
          << entry.path() << " field " << i;
      EXPECT_EQ(CompareDocPos(range.End.Paragraph, range.End.Offset, found->second.second.Paragraph,
                              found->second.second.Offset), 0)
          << entry.path() << " field " << i;
      ++objects;
      // A field is found at its start, itself or one inside it.
      if (field.Kind != TFieldKind::Field || CompareDocPos(range.Start, range.End) >= 0) continue;
      TDocRange inner;
      // A nested field may begin at the same position and be the one returned, so the checks ask
      // that the result lies within the range, not that it is this field.
      TField* at = d.FindField(found->second.first, inner, TFieldTypeSet{}, fieldtype::kAny, 0);
      ASSERT_NE(at, nullptr) << entry.path();
      EXPECT_LE(CompareDocPos(range.Start, inner.Start), 0);
      EXPECT_LE(CompareDocPos(inner.End, range.End), 0);
    }
  }
  // These two fail the test when the corpus gave it nothing to check.
  EXPECT_GT(documents, 0);
  EXPECT_GT(objects, 0);
}

}  // namespace
}  // namespace tavelmir::test

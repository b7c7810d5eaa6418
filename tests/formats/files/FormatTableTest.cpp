/*
 * Pins the table of document formats behind the open and save dialogs: filter strings, conversion
 * between format numbers and filter positions, template names per format and checks on file
 * extensions. One format can be opened but not saved, so format numbers and save positions drift
 * apart, and several expected values hinge on that gap.
 */
#include <gtest/gtest.h>

#include "formats/files/FormatTable.h"

namespace tavelmir {
namespace {

TEST(FormatTable, SaveFilterSkipsTheReadOnlyFormat) {
  TCodingManager manager;
  EXPECT_EQ(manager.SaveFilter(),
            "Rich Text Format (*.rtf)|*.rtf|MS Word 6.0/95 (*.doc)|*.doc|MS Word 97/2000/XP (*.doc)|*.doc|"
            "Encrypted Documents (*.cod)|*.cod|Text Files (*.txt)|*.txt|DOS Text Files (*.txt)|*.txt");
  EXPECT_EQ(manager.OpenFilter(),
            "Rich Text Format (*.rtf)|*.rtf|MS Word 6.0/95 (*.doc)|*.doc|MS Word 97/2000/XP (*.doc)|*.doc|"
            "Windows Write (*.wri)|*.wri|Encrypted Documents (*.cod)|*.cod|Text Files (*.txt)|*.txt|"
            "DOS Text Files (*.txt)|*.txt|All Document Types|*.rtf;*.doc;*.dot;*.wri;*.cod;*.txt|"
            "All Files (*.*)|*.*");
  // Positions start at 1. Formats 0 to 2 sit at format + 1; format 3 has no save entry, so from 4
  // on the position equals the format.
  const struct {
    int32_t format, index;
  } cases[] = {{0, 1}, {1, 2}, {2, 3}, {4, 4}, {5, 5}, {6, 6}};
  for (const auto& c : cases) {
    EXPECT_EQ(TCodingManager::FormatToSaveFilterIndex(c.format), c.index) << c.format;
    EXPECT_EQ(TCodingManager::SaveFilterIndexToFormat(c.index), c.format) << c.index;
  }
  EXPECT_FALSE(IsFormatWritable(dfWrite));
  EXPECT_TRUE(IsFormatWritable(dfDosText));
}

TEST(FormatTable, TemplateSlots) {
  TCodingManager::TTemplateNames names{"t0", "t1", "t2", "t3", "t4", "t5"};
  TCodingManager manager(names);
  // Six slots serve seven formats: 3 borrows slot 0, which moves 4 to 6 onto t3 to t5. Numbers
  // beyond the table, such as 7 and 99, fall back to t4, the slot of format 5.
  const struct {
    int32_t format;
    const char* name;
  } cases[] = {{0, "t0"}, {1, "t1"}, {2, "t2"}, {3, "t0"}, {4, "t3"}, {5, "t4"}, {6, "t5"}, {7, "t4"}, {99, "t4"}};
  for (const auto& c : cases) EXPECT_EQ(manager.GetTemplateFileName(c.format), c.name) << c.format;
  EXPECT_EQ(TCodingManager().GetTemplateFileName(5), "Plain.rtf");
  EXPECT_EQ(TCodingManager().GetTemplateFileName(2), "Normal.rtf");
}

TEST(FormatTable, FileNameTests) {
  EXPECT_TRUE(IsDocumentFileName("/home/a/Letter.RTF"));
  // The open filter lists .dot, yet it does not count as a document name.
  EXPECT_FALSE(IsDocumentFileName("/home/a/Letter.dot"));
  EXPECT_FALSE(IsDocumentFileName("/home/a.rtf/Letter"));
  EXPECT_TRUE(TCodingManager::IsDocumentExtension("WRI"));
  EXPECT_FALSE(TCodingManager::IsDocumentExtension("dot"));
  const struct {
    const char* name;
    int index;
  } pictures[] = {{"a.JPEG", 3}, {"a.jpg", 3}, {"a.tiff", 6}, {"a.TIFF", 6}, {"a.tif", 6}, {"a", 255}, {"a.ani", 12}, {"a.BMP", 0}};
  for (const auto& c : pictures) EXPECT_EQ(GetPictureFormatIndex(c.name), c.index) << c.name;
  EXPECT_TRUE(IsWebOrMediaFileName("page.SHTML"));
  EXPECT_TRUE(IsWebOrMediaFileName("song.mp3"));
  EXPECT_FALSE(IsWebOrMediaFileName("letter.rtf"));
}

TEST(FormatTable, CompleteFileExtension) {
  // The number is a save filter position, not a format: 1 adds .rtf, although format 1 is a .doc.
  // A trailing dot asks for no extension and is dropped.
  EXPECT_EQ(TCodingManager::CompleteFileExtension("/a/Letter.", 1), "/a/Letter");
  EXPECT_EQ(TCodingManager::CompleteFileExtension("/a/Letter", 1), "/a/Letter.rtf");
  EXPECT_EQ(TCodingManager::CompleteFileExtension("/a/Letter.txt", 1), "/a/Letter.txt");
  EXPECT_EQ(TCodingManager::CompleteFileExtension("/a.b/Letter", 4), "/a.b/Letter.cod");
}

}  // namespace
}  // namespace tavelmir

#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formats/rtf/RtfWriter.h"
#include "formats/rtf/RtfWriterOutput.h"
#include "formats/WriterStories.h"
#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TDocObject;
class TDocOLEObject;
class TDocument;
class TField;
class TParagraph;
class TSection;
class TStyle;

// One call of the RTF writer. It keeps its idea of the reader's state (a
// character and a paragraph format) and writes only differences.
class TRtfWriter {
 public:
  TRtfWriter(TSaveContext& context, const TRtfWriteServices& services);
  void Write();

  static bool ChooseCompact(const TSaveContext& context, const TRtfWriteServices& services);

 private:
  struct TOpenField {
    const TField* Field;
    TCharFormat Char;  // the writer's format at the begin (fields with an instruction)
    TParFormat Par;    // the format of the paragraph the begin stood in
  };
  struct TSavedState {
    TCharFormat Char;
    TParFormat Par;
    TParagraph* Paragraph;
    size_t OpenFieldCount;
  };

  void MarkUsedFonts();
  void WriteHeader();
  void WriteFontTable();
  void WriteColorTable();
  void WriteStyleSheet();
  void WriteStyle(const TStyle& style, int32_t index);
  void WriteDefinedSlots(const TCharFormat& charFormat, const TParFormat& parFormat);
  void WriteInfo();
  void WriteDate(TRtfWord word, double value);
  std::string InfoText(const std::string& utf8) const;
  void WriteDocumentProperties();

  void WriteCharSlot(int slot, int32_t value);
  // Writes the slot when it differs from the current format and takes it.
  void SetCharSlot(int slot, int32_t value);
  void WriteCharDifferences(const TCharFormat& format, int firstSlot = 0);
  void WriteParDifferences(const TParFormat& format, const TParFormat& base);
  // Against the current paragraph format, or \pard and against the default;
  // false when nothing differed.
  bool WriteParFormat(const TParFormat& format);
  void FormatReset();

  bool SectionEndsInRange(const TSection& section) const;
  bool IsFieldAloneInParagraph(const TField& field) const;
  void WriteSectionProperties(const TSection& section);
  void WriteStory(const TField& story, TRtfWord word);
  void StoryParagraphs(const TField& field, int32_t& first, int32_t& last);
  TSavedState SaveState() const;
  void RestoreState(const TSavedState& saved);

  bool IsEndnoteReferenceInRange(int32_t paragraph, int32_t offset, int32_t handle) const;
  void WriteBody();
  void WriteParagraph(int32_t index, int32_t start, int32_t end, bool lastOfRange);
  int32_t CharOffsetAt(const TParagraph& paragraph, int32_t streamIndex) const;
  int32_t TemporaryGroupRunEnd(const uint8_t* data, int32_t i, int32_t end) const;
  void WriteSpecial(uint8_t code, bool compact);
  void WriteBullet();

  void WriteFieldBegin(int32_t handle, int32_t offset);
  void WriteFieldEnd(const TField* field);
  void CloseFieldsFrom(size_t count);
  int32_t FindOpenField(const TField* field) const;
  void WriteNote(const TField& reference);

  // formats/rtf/RtfWritePictures.cpp
  void WritePicture(const TDocObject& object, bool objectResult);
  void WriteObject(const TDocOLEObject& object);

  TSaveContext& context_;
  const TRtfWriteServices& services_;
  TDocument& document_;
  TRtfOutput out_;
  bool styleSheet_ = false;
  TCharFormat char_;
  TParFormat par_;
  // What \\pard and a new paragraph give in the reader.
  TParFormat readerDefaultPar_;
  TParagraph* paragraph_ = nullptr;
  std::vector<TOpenField> openFields_;
  std::vector<uint8_t> usedFonts_;
  TDocRange range_;
  const TSection* firstSection_ = nullptr;
  int32_t bulletFont_ = 0;
  bool hasEndnotes_ = false;
  TStorySpans storySpans_;
};

}  // namespace tavelmir

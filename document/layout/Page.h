#pragma once

#include <cstdint>
#include <vector>

#include "foundation/Handles.h"
#include "platform/drawing/CanvasTypes.h"

namespace tavelmir {

class TDocument;
class TField;
class TParagraph;
class TParLine;
class TSection;

// Height is the height the lines take on the page (less suppressed space).
struct TParagraphOnPageInfo {
  TParagraph* Paragraph = nullptr;
  int32_t FirstLine = 0;
  int32_t LastLine = 0;
  int32_t Height = 0;
};

// One built page. It refers to the lines placed on it (their paragraphs own
// them) and owns its paragraph infos. Pagination fills it.
class TPage {
 public:
  TPage(TDocument* document, int32_t pageIndex) : Document(document), PageIndex(pageIndex) {}
  // Clears the page of every line still on it.
  ~TPage();
  TPage(const TPage&) = delete;
  TPage& operator=(const TPage&) = delete;

  void AddParagraphLines(TParagraph& paragraph, int32_t firstLine, int32_t lastLine);
  // Position of the paragraph's info by binary search over paragraph indexes, -1 when absent.
  int32_t IndexOfParagraph(int32_t paragraphIndex) const;
  void RemoveParagraph(int32_t infoPosition);
  // The section of the paragraph of the page's first line.
  TSection* GetSection() const;

  TField* Header() const;
  TField* Footer() const;
  void SetHeader(const TField* field);
  void SetFooter(const TField* field);

  // Lays a header or footer story out on this page for editing (after taking
  // off any story placed before), and takes it off again.
  void PlaceHeaderFooter(TField* field);
  void RemoveHeaderFooter();

  int32_t Column = -1;
  std::vector<TParagraphOnPageInfo> Paragraphs;
  TDocument* Document;
  std::vector<TParLine*> Lines;
  int32_t PageIndex;
  TRect Rect;
  // The page grid layout that placed Rect, 0 while none has.
  uint64_t GridStamp = 0;
  int32_t UsedHeight = 0;
  int32_t HeaderIntrusion = 0;
  int32_t FooterIntrusion = 0;
  uint8_t Full = 0;
  // The first paragraph of a keep-with-next chain still open on this page
  // when it was finished, -1 for none; a run resumed after this page reopens it.
  int32_t OpenChain = -1;

 private:
  THandleTable::Handle header_ = THandleTable::kNull;
  THandleTable::Handle footer_ = THandleTable::kNull;
};

}  // namespace tavelmir

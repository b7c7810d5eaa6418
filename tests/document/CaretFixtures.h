#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/layout/LineLayouter.h"
#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "foundation/text/CharacterTables.h"
#include "tests/document/ViewFakes.h"

namespace tavelmir::test {

// Every character 7 pixels wide (56 layout units); a line holds at most
// CharsPerLine characters, breaks after a space when it must wrap, and ends
// after a line, column or page break and at the mark. Lines are 16 pixels high.
class TFixedWidthLayouter : public TLineLayouter {
 public:
  static constexpr int32_t kCharUnits = 56;
  static constexpr int32_t kLineHeight = 16;
  explicit TFixedWidthLayouter(int32_t charsPerLine = 20) : charsPerLine_(charsPerLine) {}

  void LayoutLines(TParagraph& par, int32_t firstLine, int32_t) override {
    par.Lines.resize(static_cast<size_t>(firstLine));
    int32_t start = firstLine == 0 ? 0 : par.Lines.back()->FirstChar + par.Lines.back()->CharCount;
    const int32_t len = par.TextLength();
    while (start < len) {
      int32_t end = start;
      while (end < len && end - start < charsPerLine_) {
        const uint8_t c = par.TextAt(end++);
        if (c >= tcParagraphEnd && c <= tcPageBreak) break;
      }
      if (end < len && end - start == charsPerLine_ && par.TextAt(end - 1) != ' ') {
        // Wrap after the last space, when the line has one.
        for (int32_t k = end - 1; k > start; --k)
          if (par.TextAt(k - 1) == ' ') {
            end = k;
            break;
          }
      }
      auto line = std::make_unique<TParLine>(&par);
      line->FirstChar = start;
      line->CharCount = end - start;
      for (int32_t i = 0; i <= line->CharCount; ++i) line->Positions.push_back(TParLine::EncodePos(i * kCharUnits, false));
      line->Ascent = 12;
      line->Descent = 4;
      line->Height = kLineHeight;
      line->LineIndex = static_cast<int32_t>(par.Lines.size());
      par.Lines.push_back(std::move(line));
      start = end;
    }
  }

 private:
  int32_t charsPerLine_;
};

// Fills a document: one string per main-text paragraph; code 8 in a string
// becomes a picture, 3 at its end a section break; the marks are added.
inline void FillDocument(TDocument& doc, const std::vector<std::string>& paragraphs) {
  doc.PrepareForFilling();
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    TParagraph& par = i == 0 ? doc.Paragraph(0) : doc.AppendParagraph(tpMain);
    for (char ch : paragraphs[i]) {
      const auto c = static_cast<uint8_t>(ch);
      if (c == tcPicture)
        par.AppendPicture(doc.Objects().AddObject(std::make_unique<TDocObject>(&doc)));
      else if (c == tcSectionBreak)
        par.AppendSectionBreak(doc.Section(0));
      else
        par.AppendText(std::string_view(&ch, 1));
    }
  }
  doc.FinishFilling();
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) doc.Paragraph(i).Index = i;
}

// Lays out the main text and places it on pages of `linesPerPage` lines,
// starting below the top margin, the way pagination leaves it.
inline void PlaceOnPages(TDocument& doc, int32_t charsPerLine = 20, int32_t linesPerPage = 10) {
  doc.SetLineLayouter(std::make_unique<TFixedWidthLayouter>(charsPerLine));
  doc.Pages.clear();
  const int32_t top = doc.Section(0).Page.TopMarginPx;
  int32_t onPage = linesPerPage;
  for (int32_t p = 0; p <= doc.GetPartEnd(tpMain); ++p) {
    TParagraph& par = doc.Paragraph(p);
    par.BuildLines(9000);
    for (int32_t l = 0; l < par.GetLineCount(); ++l) {
      if (onPage == linesPerPage) {
        doc.Pages.push_back(std::make_unique<TPage>(&doc, static_cast<int32_t>(doc.Pages.size())));
        onPage = 0;
      }
      TParLine& line = *par.Lines[static_cast<size_t>(l)];
      line.Top = top + onPage * TFixedWidthLayouter::kLineHeight;
      doc.Pages.back()->AddParagraphLines(par, l, l);
      ++onPage;
    }
  }
  doc.SetSwitch(TDocSwitch::AllPagesBuilt, true);
  doc.ViewLayout().LayoutPageGrid(doc);
}

// A document with the program's character tables, a fake window and pages in a column.
struct TTextDocument {
  TScopedCharacterTables Tables{1033};
  TWindowHost Host;
  TDocument Doc{TDocumentKind::Windowed, Host};

  explicit TTextDocument(const std::vector<std::string>& paragraphs) {
    Doc.SetViewLayout(std::make_unique<TColumnOfPages>());
    FillDocument(Doc, paragraphs);
  }
  TCaretPos Pos(int32_t paragraph, int32_t offset) const {
    TCaretPos pos;
    pos.Paragraph = paragraph;
    pos.Offset = offset;
    return pos;
  }
};

}  // namespace tavelmir::test

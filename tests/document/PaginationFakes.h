#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/layout/LineBreaker.h"
#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"

namespace tavelmir::test {

// Lays every character out on a line of its own, except the paragraph mark,
// which joins the line before it unless that line ends with a break. Lines
// are LineHeight pixels high (a paragraph may have its own), plus the space
// before on the first line and the space after on the last.
class TOneCharPerLineLayouter : public TLineLayouter {
 public:
  void LayoutLines(TParagraph& p, int32_t firstLine, int32_t availableWidth) override {
    ++Calls;
    p.Lines.resize(static_cast<size_t>(std::max(0, firstLine)));
    std::vector<int32_t> streamOfChar;  // stream index of each character, and one past the end
    TRunWalker walker(p.Runs);
    TRunItem item;
    while (walker.Next(item))
      if (item.OccupiesCharacter()) streamOfChar.push_back(item.StreamIndex);
    streamOfChar.push_back(p.Runs.Size);
    int32_t c = 0;
    if (!p.Lines.empty()) c = p.Lines.back()->FirstChar + p.Lines.back()->CharCount;
    const int32_t n = p.TextLength();
    while (c < n) {
      int32_t count = 1;
      const uint8_t here = p.TextAt(c);
      const bool breakHere = here >= tcSectionBreak && here <= tcPageBreak;
      if (!breakHere && c + 1 < n && c + 2 == n && p.TextAt(c + 1) == tcParagraphEnd) count = 2;
      auto line = std::make_unique<TParLine>(&p);
      line->LineIndex = p.GetLineCount();
      line->FirstChar = c;
      line->CharCount = count;
      line->RunStart = c == 0 ? 0 : streamOfChar[static_cast<size_t>(c)];
      line->RunLength = streamOfChar[static_cast<size_t>(c + count)] - line->RunStart;
      if (c + count == n) line->RunLength = p.Runs.Size - line->RunStart;
      line->AvailableWidth = TwipsToLineUnits(availableWidth);
      auto it = Heights.find(&p);
      const int32_t h = it == Heights.end() ? LineHeight : it->second;
      line->Ascent = h;
      line->Descent = 0;
      line->Height = h;
      p.Lines.push_back(std::move(line));
      c += count;
    }
    if (p.Lines.empty()) return;
    TDocument& doc = *p.Document();
    p.Lines.front()->Height += p.Lines.front()->GetSpaceBefore();
    p.Lines.back()->Height += doc.TwipsToScreenPixels(std::max(0, p.Format[psSpaceAfter]));
  }

  int32_t LineHeight = 20;
  std::map<const TParagraph*, int32_t> Heights;
  int Calls = 0;
};

// A document with a text area of 10 lines of 20 pixels (96 dpi: 1 inch
// margins, 200 pixels of text height), built paragraph by paragraph.
class TPaginationDoc {
 public:
  TPaginationDoc() {
    auto layouter = std::make_unique<TOneCharPerLineLayouter>();
    Layout = layouter.get();
    Doc.SetLineLayouter(std::move(layouter));
    SetTextHeight(Doc.Section(0), 200);
  }

  static void SetTextHeight(TSection& section, int32_t pixels) {
    section.Page.TopMargin = section.Page.BottomMargin = 1440;
    section.Page.PageHeight = 2880 + pixels * 15;
  }

  // A paragraph of n lines ("x" each), optionally ending with a code.
  TParagraph& Par(int32_t lines, int32_t keepNext = 0, int32_t keepTogether = 0, int32_t widow = 0) {
    TParagraph& p = first_ ? Doc.Paragraph(0) : Doc.AppendParagraph(tpMain);
    if (first_) p.ClearContent();
    first_ = false;
    p.Format = FormatDefaults().Par;
    p.Format[psKeepNext] = keepNext;
    p.Format[psKeepTogether] = keepTogether;
    p.Format[psWidowControl] = widow;
    p.AppendText(std::string(static_cast<size_t>(lines), 'x'));
    return p;
  }
  TParagraph& End(TParagraph& p) {
    p.AppendCode(tcParagraphEnd);
    return p;
  }
  // Ends a paragraph with a section break; the new section comes before the last.
  TSection& EndSection(TParagraph& p, int32_t kind) {
    TSection& section = Doc.InsertSection(Doc.SectionCount() - 1);
    section.Assign(Doc.Section(Doc.SectionCount() - 1));
    section.Params.BreakKind = kind;
    p.AppendSectionBreak(section);
    return section;
  }

  void Paginate() { Doc.Paginate(0, INT_MAX, 0); }

  // Per page: paragraph index, first and last line of every piece, and the tops.
  std::string Signature() const {
    std::string s;
    for (const auto& page : Doc.Pages) {
      s += "[";
      for (const auto& info : page->Paragraphs)
        s += std::to_string(info.Paragraph->Index) + ":" + std::to_string(info.FirstLine) + "-" +
             std::to_string(info.LastLine) + " ";
      s += "|";
      for (const TParLine* line : page->Lines)
        s += line ? std::to_string(line->Top) + "," + std::to_string(line->Column) + " " : "nil ";
      s += "]";
    }
    return s;
  }

  // Lines of each page, as a list.
  std::vector<int32_t> LinesPerPage() const {
    std::vector<int32_t> counts;
    for (const auto& page : Doc.Pages) counts.push_back(static_cast<int32_t>(page->Lines.size()));
    return counts;
  }

  int32_t PageOf(int32_t paragraph, int32_t line = 0) const {
    const TParLine& l = *Doc.Paragraph(paragraph).Lines.at(static_cast<size_t>(line));
    return l.Page ? l.Page->PageIndex : -1;
  }

  TDocument Doc;
  TOneCharPerLineLayouter* Layout = nullptr;

 private:
  bool first_ = true;
};

}  // namespace tavelmir::test

#include "formats/text/PlainTextWriter.h"

#include <algorithm>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "formats/text/PlainTextReader.h"
#include "formats/files/SaveContext.h"

namespace tavelmir {

namespace {

void WriteLineEnd(TSaveContext& context, TLineEnds ends) {
  switch (ends) {
    case TLineEnds::Lf: context.WriteByte(10); break;
    case TLineEnds::Cr: context.WriteByte(13); break;
    case TLineEnds::CrLf:
      context.WriteByte(13);
      context.WriteByte(10);
      break;
  }
}

void WriteTextBytes(TSaveContext& context, const TParagraph& paragraph, int32_t start, int32_t end,
                    TLineEnds ends) {
  const bool singleLine = (context.Options.Flags & sfSingleLine) != 0;
  const uint8_t* text = paragraph.Text.Data;
  int32_t i = std::max(start, 0);
  end = std::min(end, paragraph.TextLength());
  while (i < end) {
    const uint8_t b = text[i];
    if (b >= 32) {
      int32_t run = i + 1;
      while (run < end && text[run] >= 32) ++run;
      context.WriteBytes(text + i, run - i);
      i = run;
      continue;
    }
    switch (b) {
      case tcParagraphEnd:
      case tcSectionBreak:
      case tcColumnBreak:
      case tcLineBreak:
        if (singleLine)
          context.WriteByte(' ');
        else
          WriteLineEnd(context, ends);
        break;
      case tcPageBreak: context.WriteByte(singleLine ? ' ' : 12); break;
      case tcTab: context.WriteByte(singleLine ? ' ' : 9); break;
      case tcPicture:
      case tcObject:
      case tcNonBreakingSpace: context.WriteByte(' '); break;
      case tcNonBreakingHyphen: context.WriteByte('-'); break;
      case tcEmDash: context.WriteByte(singleLine ? '-' : 151); break;
      case tcEnDash: context.WriteByte(singleLine ? '-' : 150); break;
      case tcOptionalHyphen:
        if (singleLine) context.WriteByte('-');
        break;
      default: break;
    }
    ++i;
  }
}

}  // namespace

int32_t WriteText(TSaveContext& context) {
  try {
    TDocument& document = context.Document;
    TDocRange range = context.Options.Range;
    const int32_t last = std::min(range.End.Paragraph, document.ParagraphCount() - 1);
    const int32_t first = std::max(range.Start.Paragraph, 0);
    if (first > last) return kSaveDone;
    if (context.ToFile() && range.End.Paragraph == last &&
        range.End.Offset == document.Paragraph(last).TextLength() && range.End.Offset > 0)
      --range.End.Offset;
    const TLineEnds ends = context.ToFile() ? DocumentLineEnds(document) : TLineEnds::CrLf;
    for (int32_t p = first; p <= last; ++p) {
      const TParagraph& paragraph = document.Paragraph(p);
      const int32_t start = p == first ? range.Start.Offset : 0;
      const int32_t end = p == last ? range.End.Offset : paragraph.TextLength();
      WriteTextBytes(context, paragraph, start, end, ends);
      if (p < last) {
        ++context.ParagraphsWritten;
        context.ReportSaveProgress();
      }
    }
    if (context.ToFile()) context.FlushWriteBuffer();
    return kSaveDone;
  } catch (const std::exception&) {
    return kSaveFailed;
  }
}

}  // namespace tavelmir

/*
 * Compares two documents part by part and returns the differences as readable lines, each naming
 * the place and then the value in the first and in the second document. CompareDocuments runs one
 * TComparer, which goes through settings, styles, the paragraphs of the main text and notes, and
 * then the sections with their header and footer stories. Formats, fields and objects are first
 * turned into text, so that one Check can compare and print them. The list of differences is
 * shared by all steps and ends the work early once it reaches the limit in the options.
 */
#include "tests/formats/ModelCompare.h"

#include <cmath>
#include <utility>
#include <sstream>

#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "foundation/Memory.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/fonts-styles/TabTables.h"

namespace tavelmir::test {

namespace {

// Positions are taken relative to a part, a story or a paragraph wherever possible, so one extra
// paragraph does not make everything behind it look different.
class TComparer {
 public:
  TComparer(TDocument& a, TDocument& b, const TModelCompareOptions& options) : a_(a), b_(b), options_(options) {}

  // The steps share one limit, so many differences in the settings or styles can keep later ones
  // from being listed. The list is moved out at the end, so an object is good for one run.
  std::vector<std::string> Run() {
    CompareSettings();
    CompareStyles();
    CompareParts();
    CompareSections();
    return std::move(differences_);
  }

 private:
  // With a limit of 0 this is true from the start, and the result is empty whatever the documents
  // hold.
  bool Full() const { return differences_.size() >= options_.MaxDifferences; }

  template <typename T>
  void Check(const std::string& what, const T& x, const T& y) {
    // The limit is tested first, so nothing more is compared or added once the list is full. Both
    // values must have the same type, since T is deduced from each of them.
    if (Full() || x == y) return;
    std::ostringstream line;
    line << what << ": " << x << " / " << y;
    differences_.push_back(line.str());
  }
  void Note(const std::string& what) {
    if (!Full()) differences_.push_back(what);
  }

  // Joins the slots with commas, so 1, -1 and 4 give "1,-1,4".
  static std::string Slots(const int32_t* slots, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? "," : "") + std::to_string(slots[i]);
    return text;
  }
  static std::string CharText(const TCharFormat& f) { return Slots(f.Slots.data(), kCharSlotCount); }
  // A paragraph format with its tab table as stops, so two documents' tables compare by value.
  static std::string ParText(const TDocument& d, const TParFormat& f) {
    // The last two slots are left out of the plain list. The tab table and the bullet are added
    // below in a form of their own.
    std::string text = Slots(f.Slots.data(), kParSlotCount - 2) + "|tabs";
    const int32_t table = f[psTabTable];
    // A paragraph with no table, a mixed value or an index its document does not know gets no
    // stops, and Table() is not called for it.
    if (table != -1 && table != kMixed && d.TabManager().IsValidIndex(table))
      for (TTabStop stop : d.TabManager().Table(table).Stops) text += " " + std::to_string(stop);
    return text + "|bullet " + std::to_string(f[psBullet]);
  }
  // Times are counted in days, so 0.5 becomes 43200. Rounding to whole seconds hides the small
  // errors a stored and reread time can have.
  static std::string Seconds(double t) { return std::to_string(std::llround(t * 86400.0)); }

  void CompareSettings() {
    const TDocumentInfo& x = a_.Info;
    const TDocumentInfo& y = b_.Info;
    Check("title", x.Properties.Title, y.Properties.Title);
    Check("subject", x.Properties.Subject, y.Properties.Subject);
    Check("author", x.Properties.Author, y.Properties.Author);
    Check("keywords", x.Properties.Keywords, y.Properties.Keywords);
    Check("comments", x.Properties.Comments, y.Properties.Comments);
    Check("last saved by", x.LastSavedBy, y.LastSavedBy);
    Check("company", x.SecondName, y.SecondName);
    Check("created", Seconds(x.Created), Seconds(y.Created));
    // A modification time equal to the creation time is not stored: it reads as unset.
    auto modified = [](const TDocumentInfo& info) { return info.Modified == info.Created ? 0.0 : info.Modified; };
    Check("modified", Seconds(modified(x)), Seconds(modified(y)));
    Check("printed", Seconds(x.Printed), Seconds(y.Printed));
    // The first index picks footnotes or endnotes, the second the document.
    const TNoteSettings* notes[2][2] = {{&a_.Footnotes, &b_.Footnotes}, {&a_.Endnotes, &b_.Endnotes}};
    for (int n = 0; n < 2; ++n) {
      const std::string kind = n ? "endnotes " : "footnotes ";
      Check(kind + "placement", notes[n][0]->Placement, notes[n][1]->Placement);
      Check(kind + "number format", notes[n][0]->NumberFormat, notes[n][1]->NumberFormat);
      Check(kind + "start", notes[n][0]->StartNumber, notes[n][1]->StartNumber);
      Check(kind + "restart", int{notes[n][0]->Restart}, int{notes[n][1]->Restart});
    }
    Check("automatic hyphenation", int{a_.Hyphenation.Automatic}, int{b_.Hyphenation.Automatic});
    Check("hyphenate capitals", int{a_.Hyphenation.Capitals}, int{b_.Hyphenation.Capitals});
    Check("hyphenation zone", a_.Hyphenation.Zone, b_.Hyphenation.Zone);
    Check("hyphenation limit", a_.Hyphenation.MaxConsecutive, b_.Hyphenation.MaxConsecutive);
    Check("default tab", a_.TabManager().DefaultInterval(), b_.TabManager().DefaultInterval());
    Check("zoom", a_.Zoom, b_.Zoom);
    Check("fit mode", int{a_.FitMode}, int{b_.FitMode});
    Check("default character format", CharText(a_.DefaultCharFormat), CharText(b_.DefaultCharFormat));
    Check("typing language", a_.TypingLanguage, b_.TypingLanguage);
  }

  void CompareStyles() {
    const TStyleList& x = a_.StyleList();
    const TStyleList& y = b_.StyleList();
    Check("style count", x.Count(), y.Count());
    // A different count has been noted above. Only the styles both lists have are compared, so
    // neither is read past its end.
    for (int32_t s = 0; s < std::min(x.Count(), y.Count()) && !Full(); ++s) {
      const std::string at = "style " + std::to_string(s) + " ";
      Check(at + "name", x[s].Name, y[s].Name);
      Check(at + "based on", x[s].BasedOn, y[s].BasedOn);
      Check(at + "next", x[s].NextStyle, y[s].NextStyle);
      Check(at + "hot key", x[s].HotKey, y[s].HotKey);
      Check(at + "character format", CharText(x[s].CharFormat), CharText(y[s].CharFormat));
      // Style sheets carry no bullet flag.
      TParFormat px = x[s].ParFormat, py = y[s].ParFormat;
      // The formats are copies, so the flag can be cleared on both sides without touching the
      // documents.
      px[psBullet] = py[psBullet] = 0;
      Check(at + "paragraph format", ParText(a_, px), ParText(b_, py));
    }
  }

  // What a field is, apart from where it stands.
  std::string FieldText(TDocument& d, const TField* field) {
    // A mark whose handle no longer resolves arrives here as null. Two such marks compare as equal
    // instead of ending the comparison.
    if (!field) return "(gone)";
    std::string text = "kind " + std::to_string(static_cast<int>(field->Kind)) + " type " +
                       std::to_string(field->Type) + " \"" + field->Code + "\"";
    if (field->Kind == TFieldKind::NoteReference) {
      const TField* note = field->LinkedNote();
      text += note ? (note->Endnote ? " endnote" : " footnote") : " no note";
      // The note's paragraph is counted from the start of its part. A note at paragraph 12 in a
      // part starting at 10 reads "at 2", whatever the length of the main text.
      if (note) text += " at " + std::to_string(note->Range.Start.Paragraph - d.GetPartStart(note->Endnote ? tpEndnotes : tpFootnotes));
    }
    return text;
  }

  std::string ObjectText(const TDocObject* object) {
    if (!object) return "(gone)";
    std::string text = std::to_string(object->Width) + "x" + std::to_string(object->Height) + " scale " +
                       std::to_string(object->ScaleX) + "," + std::to_string(object->ScaleY);
    // The content is compared only if the caller supplied a way to get the bytes. A hash keeps the
    // line short, and both sides are hashed in the same run, so the numbers can be compared.
    if (options_.PictureBytes) text += " data " + std::to_string(std::hash<std::string>{}(options_.PictureBytes(*object)));
    return text;
  }

  // The records that are not format changes, with the offset they stand at.
  std::vector<std::string> Marks(TDocument& d, const TParagraph& p) {
    std::vector<std::string> marks;
    TRunWalker walker(p.Runs);
    TRunItem item;
    int32_t offset = 0;
    while (walker.Next(item)) {
      if (!item.IsRecord) {
        ++offset;
        continue;
      }
      const auto handle = static_cast<THandleTable::Handle>(item.Value);
      std::string where = "@" + std::to_string(offset) + " ";
      switch (item.Kind) {
        case rkFieldBegin: marks.push_back(where + "begin " + FieldText(d, ResolveHandle<TField>(handle))); break;
        case rkFieldEnd: marks.push_back(where + "end " + FieldText(d, ResolveHandle<TField>(handle))); break;
        case rkPicture: marks.push_back(where + "picture " + ObjectText(ResolveHandle<TDocObject>(handle))); break;
        case rkObject: marks.push_back(where + "object " + ObjectText(ResolveHandle<TDocOLEObject>(handle))); break;
        case rkSectionBreak: marks.push_back(where + "section break"); break;
        // Other records produce no line. Format changes are compared by their effect in
        // CompareParagraph, so it does not matter how the runs are divided.
        default: break;
      }
      // Some records take up a character position themselves. The offset moves on only after the
      // mark is noted, so the mark carries its own position and not the next one.
      if (IsCharacterKind(item.Kind)) ++offset;
    }
    return marks;
  }

  void CompareParagraph(const std::string& at, const TParagraph& x, const TParagraph& y) {
    const std::string tx(reinterpret_cast<const char*>(x.Text.Data), static_cast<size_t>(x.Text.Size));
    const std::string ty(reinterpret_cast<const char*>(y.Text.Data), static_cast<size_t>(y.Text.Size));
    Check(at + "text", tx, ty);
    Check(at + "format", ParText(a_, x.Format), ParText(b_, y.Format));
    // With different texts the offsets no longer line up, and comparing formats and marks would
    // only add noise.
    if (tx != ty) return;
    // The format in force is compared at each offset, so two paragraphs with differently split
    // runs still match if their characters look the same.
    for (int32_t offset = 0; offset < x.TextLength() && !Full(); ++offset) {
      TCharFormat fx, fy;
      x.GetCharFormatAt(offset, fx);
      y.GetCharFormatAt(offset, fy);
      if (fx != fy) {
        Check(at + "character format at " + std::to_string(offset), CharText(fx), CharText(fy));
        // One line for the first differing character is enough. A longer stretch would otherwise
        // fill the list with the same difference.
        break;
      }
    }
    const std::vector<std::string> mx = Marks(a_, x);
    const std::vector<std::string> my = Marks(b_, y);
    Check(at + "mark count", mx.size(), my.size());
    // Marks are paired by their order. An extra mark near the start therefore shifts the pairs
    // after it, and the count noted above tells why.
    for (size_t i = 0; i < std::min(mx.size(), my.size()); ++i) Check(at + "mark " + std::to_string(i), mx[i], my[i]);
  }

  void CompareParts() {
    static const char* const kParts[] = {"main", "footnotes", "endnotes", "headers"};
    // Header and footer stories stand in part 3 in the order a file gave
    // them; they are compared story by story with the sections.
    for (int part = 0; part < tpHeadersFooters && !Full(); ++part) {
      Check(std::string(kParts[part]) + " paragraphs", a_.PartSize(part), b_.PartSize(part));
      const int32_t count = std::min(a_.PartSize(part), b_.PartSize(part));
      for (int32_t i = 0; i < count && !Full(); ++i) {
        const std::string at = std::string(kParts[part]) + " paragraph " + std::to_string(i) + " ";
        // The paragraph is counted from each document's own part start, so a longer main text in
        // one of them does not set their footnotes against the wrong partners.
        CompareParagraph(at, a_.Paragraph(a_.GetPartStart(part) + i), b_.Paragraph(b_.GetPartStart(part) + i));
      }
    }
  }

  // The paragraphs between a story's marks.
  static std::pair<int32_t, int32_t> StorySpan(TDocument& d, const TField& story) {
    std::pair<int32_t, int32_t> span{-1, -1};
    for (int32_t p = d.GetPartStart(tpHeadersFooters); p < d.ParagraphCount(); ++p) {
      TRunWalker walker(d.Paragraph(p).Runs);
      TRunItem item;
      while (walker.Next(item)) {
        // Runs hold the handle as a plain value, so it is brought to the same unsigned type before
        // it is compared with the story's own.
        if (!item.IsRecord || !IsFieldKind(item.Kind) || static_cast<uint32_t>(item.Value) != story.Handle()) continue;
        if (item.Kind == rkFieldBegin && span.first < 0) span.first = p;
        if (item.Kind == rkFieldEnd) span.second = p;
      }
    }
    // Without a begin mark the field's stored range is used for both ends, even if an end mark was
    // found.
    if (span.first < 0) span = {story.Range.Start.Paragraph, story.Range.End.Paragraph};
    return span;
  }

  void CompareStories(const std::string& at, const TField* x, const TField* y) {
    Check(at + "present", x != nullptr, y != nullptr);
    // A story missing on one side has just been noted, and one missing on both sides is no
    // difference. Either way there is nothing to compare.
    if (!x || !y) return;
    const auto sx = StorySpan(a_, *x);
    const auto sy = StorySpan(b_, *y);
    // These are distances between the first and the last paragraph, so a story of one paragraph
    // gives 0. That is why the loop below runs up to and including the smaller distance.
    Check(at + "paragraphs", sx.second - sx.first, sy.second - sy.first);
    for (int32_t i = 0; i <= std::min(sx.second - sx.first, sy.second - sy.first) && !Full(); ++i) {
      // A span may come from a stored range instead of marks that were found, so each index is
      // checked against the document before use.
      if (sx.first + i < 0 || sy.first + i < 0 || sx.first + i >= a_.ParagraphCount() || sy.first + i >= b_.ParagraphCount()) break;
      CompareParagraph(at + "paragraph " + std::to_string(i) + " ", a_.Paragraph(sx.first + i), b_.Paragraph(sy.first + i));
    }
  }

  void CompareSections() {
    // The bounds are brought up to date first, because the first and last paragraph of each
    // section are read below.
    a_.UpdateSectionBounds();
    b_.UpdateSectionBounds();
    Check("section count", a_.SectionCount(), b_.SectionCount());
    for (int32_t s = 0; s < std::min(a_.SectionCount(), b_.SectionCount()) && !Full(); ++s) {
      const TSection& x = a_.Section(s);
      const TSection& y = b_.Section(s);
      const std::string at = "section " + std::to_string(s) + " ";
      Check(at + "first paragraph", x.FirstParagraph, y.FirstParagraph);
      Check(at + "last paragraph", x.LastParagraph, y.LastParagraph);
      Check(at + "break", x.Params.BreakKind, y.Params.BreakKind);
      Check(at + "columns", x.Params.ColumnCount, y.Params.ColumnCount);
      Check(at + "equal width", x.Params.EqualWidth, y.Params.EqualWidth);
      Check(at + "column spacing", x.Params.ColumnSpacing, y.Params.ColumnSpacing);
      Check(at + "line between", x.Params.LineBetween, y.Params.LineBetween);
      // Single widths are compared only where they are set one by one and the counts agree; a
      // difference in either has already been noted. The clamp keeps the index inside the Columns
      // array and treats a count of 0 as one column.
      if (!x.Params.EqualWidth && x.Params.ColumnCount == y.Params.ColumnCount)
        for (int32_t c = 0; c < std::clamp(x.Params.ColumnCount, 1, kMaxColumns); ++c) {
          Check(at + "column width", x.Params.Columns[c].Width, y.Params.Columns[c].Width);
          // A gap follows each column but the last, so three columns have two gaps to compare.
          if (c + 1 < x.Params.ColumnCount)
            Check(at + "column gap", x.Params.Columns[c].Spacing, y.Params.Columns[c].Spacing);
        }
      const TPageParams& p = x.Page;
      const TPageParams& q = y.Page;
      Check(at + "page width", p.PageWidth, q.PageWidth);
      Check(at + "page height", p.PageHeight, q.PageHeight);
      Check(at + "orientation", int{p.Orientation}, int{q.Orientation});
      Check(at + "left margin", p.LeftMargin, q.LeftMargin);
      Check(at + "right margin", p.RightMargin, q.RightMargin);
      Check(at + "top margin", p.TopMargin, q.TopMargin);
      Check(at + "bottom margin", p.BottomMargin, q.BottomMargin);
      Check(at + "mirror margins", p.MirrorMargins, q.MirrorMargins);
      Check(at + "header distance", p.HeaderDistance, q.HeaderDistance);
      Check(at + "footer distance", p.FooterDistance, q.FooterDistance);
      Check(at + "odd and even", int{p.DifferentOddEven}, int{q.DifferentOddEven});
      Check(at + "first page", int{p.DifferentFirstPage}, int{q.DifferentFirstPage});
      Check(at + "page numbers", int{x.PageNumberFormat}, int{y.PageNumberFormat});
      Check(at + "first page number", x.FirstPageNumber, y.FirstPageNumber);
      for (int slot = 0; slot < kHeaderFooterSlots; ++slot)
        CompareStories(at + "story " + std::to_string(slot) + " ", x.HeaderFooter(slot), y.HeaderFooter(slot));
    }
  }

  TDocument& a_;
  TDocument& b_;
  // The options and both documents are held by reference and must outlive the comparer.
  const TModelCompareOptions& options_;
  std::vector<std::string> differences_;
};

}  // namespace

// An empty result means that no difference was found. The documents are not const, as their
// section bounds are updated on the way.
std::vector<std::string> CompareDocuments(TDocument& a, TDocument& b, const TModelCompareOptions& options) {
  return TComparer(a, b, options).Run();
}

// Each line ends with a line break and an empty list gives an empty string, so the result can be
// used directly as the message of a failed test.
std::string JoinDifferences(const std::vector<std::string>& differences) {
  std::string text;
  for (const std::string& line : differences) text += line + "\n";
  return text;
}

}  // namespace tavelmir::test

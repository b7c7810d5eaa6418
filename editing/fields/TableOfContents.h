#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The table of contents: its headings, its bookmark, the import of the
// styles it needs and the worker of kind 41 that builds it (TocGeneration.cpp).
// The worker builds the whole table as one insertion stream (entry text,
// page-reference and hyperlink marks, the table's field and bookmark, each
// paragraph's format) after the headings got their bookmarks and the TOC
// styles were imported or made, each style change a style-list record of the
// same step. Entries are plain copies of the headings in the TOC style's look.

#include "document/model/fields/TocOptions.h"
#include "document/model/EditChangeInfo.h"

namespace tavelmir {

class TDocument;
class TField;
class TOperation;
class TStyleList;

// Built-in style numbers the table of contents uses.
inline constexpr int32_t kBuiltInNormal = 0;
inline constexpr int32_t kBuiltInHeading1 = 1;
inline constexpr int32_t kBuiltInToc1 = 19;
inline constexpr int32_t kBuiltInHeader = 31;
inline constexpr int32_t kBuiltInFooter = 32;
inline constexpr int32_t kBuiltInTocTitle = 91;

// The heading of a level from 1 to `levels` whose text is not empty.
struct TTocHeading {
  int32_t Paragraph;
  int32_t Level;
};
// The headings from `firstParagraph` to the end of the main text, or to the
// paragraph before the next one holding a table of contents' begin mark.
std::vector<TTocHeading> CollectTocHeadings(TDocument& document, int32_t firstParagraph, int32_t levels);

// "_Table_Of_Contents", or with "_2", "_3"... when that name is taken.
std::string TocBookmarkName(const TDocument& document);

// Where the table of contents finds templates: the document list's template
// loading. The null source has none, so only the built-in styles serve.
class TTocTemplateSource {
 public:
  virtual ~TTocTemplateSource() = default;
  // The style list of a named template, nil when it cannot be loaded; it
  // holds the template loaded for it until the last holder lets go.
  virtual std::shared_ptr<const TStyleList> LoadTemplateStyles(const std::string& name) = 0;
  // The style list of the default template of a document format.
  virtual std::shared_ptr<const TStyleList> DefaultTemplateStyles(int32_t format) = 0;
};
class TNullTocTemplateSource final : public TTocTemplateSource {
 public:
  std::shared_ptr<const TStyleList> LoadTemplateStyles(const std::string&) override { return nullptr; }
  std::shared_ptr<const TStyleList> DefaultTemplateStyles(int32_t) override { return nullptr; }
};

// The caller keeps an installed source alive until it installs another (or null).
void SetTocTemplateSource(TTocTemplateSource* source);
TTocTemplateSource& TocTemplateSource();

// Gives the document TOC Title and TOC 1 to TOC Levels: the whole sheet of
// the style source, the TOC styles of the template (both overwriting unless
// UpdateExisting) and of the default template (only what is missing), then
// creates what is still missing. Each change of the sheet is one record.
void ImportTocStyles(TDocument& document, const TStyleList* styleSource, const TStyleList* styleTemplate,
                     const TStyleList* defaultTemplate, const TTocOptions& options, TEditChangeInfo& change,
                     TOperation& operation);
// Gives the document the Header and Footer styles it lacks, from the default
// template, else from the built-in list with a centre and a right tab stop.
void ImportHeaderFooterStyles(TDocument& document, TEditChangeInfo& change, TOperation& operation);

// The bookmarks that belong to a table of contents: those its hyperlinks
// lead to and one starting where it starts, each once.
std::vector<TField*> CollectTocBookmarks(TDocument& document, TField& toc);

// Installs the worker of kind 41 (args.Record a TTocOptions; nil
// takes the defaults). It records nothing when no heading is found.
void RegisterTableOfContentsWorker();

// The built-in styles a table of contents and header/footer editing need
// (Heading 1-9, TOC Title, TOC 1-9, Header, Footer) that a style list lacks.
std::vector<int32_t> MissingTocAndHeaderFooterStyles(const TStyleList& styles);

}  // namespace tavelmir

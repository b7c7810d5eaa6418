#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "document/model/EditChangeInfo.h"
#include "foundation/fonts-styles/FormatRecords.h"

// The edit workers that create, change and remove fields, bookmarks and
// hyperlinks, and the navigation around bookmarks and hyperlinks, which
// records nothing.

namespace tavelmir {

class TDocument;
class TField;
class TOperation;

// Installs the workers of kinds 34 (insert bookmark), 35 and 45 (remove a
// bookmark or field), 36 (edit a field's code), 37 (remove the hyperlink at
// the caret), 38 (the hyperlinks touching the selection), 39 (the hyperlinks
// to missing bookmarks, after asking), 40 (insert hyperlink), 42
// (remove a table of contents, keeping its text and the headings'
// bookmarks) and 43 (insert field). Start-up calls it once; calling it again changes nothing.
void RegisterFieldEditWorkers();

// A new bookmark over [begin, end] as one record: its begin mark before the
// marks already at begin, its end mark after those at end.
TField& InsertBookmarkOver(TDocument& document, const std::string& name, const TDocPos& begin, const TDocPos& end,
                           TEditChangeInfo& change, TOperation& operation);

// A bookmark of that name (case ignored by the user's locale) is in the
// document's field list or in the extra list.
bool ContainsBookmark(const TDocument& document, std::string_view name, const std::vector<TField*>* extra = nullptr);

// A bookmark name from the text of a range (from the sentence at the caret
// when the range is empty): 32 characters at most, delimiters and quotes
// made "_", a leading digit "_", trailing "_" dropped; "_1", "_2"... when
// taken; "Bookmark_N" when empty.
std::string SuggestBookmarkName(TDocument& document, const TDocRange& range);

// Moves the caret to the bookmark's end, then its start (selecting it with
// select); an unknown name does nothing.
void GoToBookmark(TDocument& document, std::string_view name, bool select);
// The last bookmark ending before the selection start or caret, wrapping
// to the last; the first starting after the selection end or caret,
// wrapping to the first.
void GoToPreviousBookmark(TDocument& document);
void GoToNextBookmark(TDocument& document);

// Where followed links go: the program's hyperlink opener, which decides
// what may open and how (web and mail addresses to the desktop, documents
// it reads in the program, other files only after the user agrees, no
// program or launcher ever). Until the shell installs it, the null opener
// opens nothing.
class THyperlinkOpener {
 public:
  virtual ~THyperlinkOpener() = default;
  virtual void Open(const std::string& target) = 0;
};
class TNullHyperlinkOpener final : public THyperlinkOpener {
 public:
  void Open(const std::string&) override {}
};
// The program's opener: OpenHyperlink of foundation/Hyperlinks, which keeps
// the rules above for every caller.
class TProgramHyperlinkOpener final : public THyperlinkOpener {
 public:
  void Open(const std::string& target) override;
};
// The caller keeps an installed opener alive until it installs another (or null).
void SetHyperlinkOpener(THyperlinkOpener* opener);
THyperlinkOpener& HyperlinkOpener();

// A target "#name" goes to that bookmark; another target is opened by the
// opener, a relative file path first made absolute against the document's
// folder (the process's current folder stays as it is).
void FollowHyperlink(TDocument& document, std::string_view code);
// The target as the opener gets it.
std::string ResolveHyperlinkTarget(const TDocument& document, const std::string& target);

}  // namespace tavelmir

/*
 * Chooses the hint text for the link at a position. FieldLinkAt tells the kind of link; a
 * hyperlink's own tip comes first, then the sentence at a bookmark target, then the target itself.
 * Page references are rewritten as "#name" so that they share the bookmark path. Text stays in its
 * single-byte or font code page until it is returned, where it becomes UTF-8.
 */
#include "shell/core/window/HyperlinkHints.h"

#include "document/model/Document.h"
#include "document/model/fields/FieldCodes.h"
#include "document/model/fields/FieldTypes.h"
#include "document/model/ParagraphText.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "platform/CodePages.h"
#include "shell/core/window/DocumentLinks.h"

namespace tavelmir {
namespace {

// Field codes are single-byte text of the Western code page.
constexpr int32_t kFieldCodePage = 1252;

// Once a non-blank is found, the search from the end must find one too, so the length is at least
// 1.
std::string Trimmed(const std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The sentence at a bookmark's start in UTF-8; empty without the bookmark or text.
std::string BookmarkSentence(TDocument& document, const std::string& name) {
  // The field index is rebuilt before the bookmark names are read and resolved.
  document.RebuildFieldIndex();
  const TField* bookmark = nullptr;
  for (const TBookmarkEntry& entry : document.BookmarkNames())
    if (CompareTextLocale(entry.Name, name) == 0) bookmark = ResolveHandle<TField>(entry.Bookmark);
  if (!bookmark) return {};
  TDocRange range;
  document.GetFieldRange(*bookmark, range);
  TDocRange sentence = document.GetSentenceAt(range.Start);
  std::string text = document.GetRangeText(sentence);
  // "1." alone is a numbering label: the sentence after it is the heading.
  if (text.size() > 1 &&
      document.IsNumberingLabel({sentence.Start, static_cast<int32_t>(text.size()) - 1}, text.substr(0, text.size() - 1))) {
    sentence = document.GetSentenceAt(sentence.End);
    text = document.GetRangeText(sentence);
  }
  text = Trimmed(text);
  // The cut counts bytes before the conversion, so the UTF-8 result can be longer than 128 bytes.
  if (text.size() > kHyperlinkHintLength) text.resize(kHyperlinkHintLength);
  TCharFormat format;
  // The font at the start of the sentence finally chosen decides the code page for the whole text.
  document.Paragraph(sentence.Start.Paragraph).GetCharFormatAt(sentence.Start.Offset, format);
  return CodePageToUtf8(text, CodePageOfFont(FontManager(), format[csFont]));
}

}  // namespace

std::string HyperlinkHintAt(TDocument& document, const TCaretPos& position) {
  const TDocumentLink link = FieldLinkAt(document, position);
  std::string target, tip;
  if (link.Kind == TDocumentLink::Hyperlink) {
    ParseHyperlinkFieldCode(link.Text, target, tip);
    if (!tip.empty()) return CodePageToUtf8(tip, kFieldCodePage);
  } else if (link.Kind == TDocumentLink::PageReference) {
    target = "#" + link.Text;
  } else {
    return {};
  }
  // A lone "#" names no bookmark and is returned as it stands.
  if (target.size() > 1 && target[0] == '#') {
    const std::string sentence = BookmarkSentence(document, target.substr(1));
    if (!sentence.empty()) return sentence;
  }
  return CodePageToUtf8(target, kFieldCodePage);
}

}  // namespace tavelmir

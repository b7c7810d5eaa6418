// What a click can follow: a hyperlink field, a page reference shown as a
// hyperlink, or a web address written in the text; and following it.
#pragma once

#include <cstdint>
#include <string>

namespace tavelmir {

class TCommandManager;
class TDocument;
struct TCaretPos;

struct TDocumentLink {
  enum TKind : uint8_t { None, Hyperlink, PageReference, WebAddress };
  TKind Kind = None;
  // The hyperlink's field code, the page reference's bookmark (both bytes of
  // the field code page), or the web address (UTF-8).
  std::string Text;
  explicit operator bool() const { return Kind != None; }
};

// The hyperlink field at the position, else a page reference with the
// hyperlink switch; None elsewhere.
TDocumentLink FieldLinkAt(TDocument& document, const TCaretPos& position);
// The web address around the position, when the position lies before its end.
TDocumentLink WebAddressAt(TDocument& document, const TCaretPos& position);

// A hyperlink follows its code (FollowHyperlink: its bookmark, or the
// program's link opener), a page reference shows its bookmark, a web
// address is announced and opened by the Open Address command (202500),
// through the same link opener.
void FollowDocumentLink(TDocument& document, const TDocumentLink& link, TCommandManager* manager);

}  // namespace tavelmir

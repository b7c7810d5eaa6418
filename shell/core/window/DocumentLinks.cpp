/*
 * Finds the link at a caret position and follows it. FieldLinkAt looks for hyperlink and page
 * reference fields, WebAddressAt for an address written as plain text, and both give a link of
 * kind None when nothing is there. FollowDocumentLink picks the action by that kind, so Text means
 * a field code, a bookmark or an address accordingly.
 */
#include "shell/core/window/DocumentLinks.h"

#include "document/model/Document.h"
#include "document/model/ParagraphText.h"
#include "document/model/fields/FieldCodes.h"
#include "document/model/fields/FieldTypes.h"
#include "editing/fields/FieldOperations.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/ProgramEvents.h"
#include "foundation/services/SharedManagers.h"
#include "platform/CodePages.h"
#include "shell/core/commands/CommandManager.h"
#include "shell/core/CommandNumbers.h"

namespace tavelmir {

TDocumentLink FieldLinkAt(TDocument& document, const TCaretPos& position) {
  const TDocPos at{position.Paragraph, position.Offset};
  TDocRange range;
  const TFieldTypeSet none;
  TDocumentLink link;
  // A hyperlink field is tried first and hides a page reference at the same place.
  if (const TField* hyperlink = document.FindField(at, range, none, fieldtype::kHyperlink, -1)) {
    link.Kind = TDocumentLink::Hyperlink;
    link.Text = hyperlink->Code;
  } else if (const TField* reference = document.FindField(at, range, none, fieldtype::kPageRef, -1)) {
    bool shownAsHyperlink = false, relative = false;
    // The bookmark is parsed straight into link.Text, so it is cleared again when the reference is
    // not shown as a hyperlink.
    ParsePageRefFieldCode(reference->Code, shownAsHyperlink, relative, link.Text);
    if (shownAsHyperlink) link.Kind = TDocumentLink::PageReference;
    else link.Text.clear();
  }
  return link;
}

TDocumentLink WebAddressAt(TDocument& document, const TCaretPos& position) {
  TDocumentLink link;
  const TTextSpan span = document.GetWebAddressAt(position);
  // The end is exclusive: an address at 10 with length 5 is hit at 14 but not at 15.
  if (span.Length <= 0 || position.Offset >= span.Start.Offset + span.Length) return link;
  TCharFormat format;
  document.Paragraph(span.Start.Paragraph).GetCharFormatAt(span.Start.Offset, format);
  link.Kind = TDocumentLink::WebAddress;
  // The bytes of the whole address are decoded with the code page of its first character's font.
  link.Text = CodePageToUtf8(document.GetSpanText(span), CodePageOfFont(FontManager(), format[csFont]));
  return link;
}

void FollowDocumentLink(TDocument& document, const TDocumentLink& link, TCommandManager* manager) {
  switch (link.Kind) {
    case TDocumentLink::Hyperlink: FollowHyperlink(document, link.Text); return;
    case TDocumentLink::PageReference: GoToBookmark(document, link.Text, false); return;
    case TDocumentLink::WebAddress:
      NotifyEvent(ProgramEvent::ClickUrl);
      // Without a manager the event is still sent, but no address is opened.
      if (manager) manager->ExecuteWithArgument(cmd::OPENADDRESSVALUE, link.Text);
      return;
    case TDocumentLink::None: return;
  }
}

}  // namespace tavelmir

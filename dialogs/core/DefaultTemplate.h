// The template of new documents, as the "Default..." buttons of the font,
// paragraph and page dialogs change it: after a question, the dialog's
// record is applied to the whole template, which is then saved.
#pragma once

#include <functional>
#include <string>

#include "document/model/PageParams.h"
#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TDocument;

class TDefaultTemplate {
 public:
  virtual ~TDefaultTemplate() = default;
  // The template's file name without its folder, for the question.
  virtual std::string FileName() = 0;
  // Runs `change` on the template: the open document of that name only
  // receives it; else a copy is loaded without a window, changed, saved and
  // freed. False when the template could not be had or saved (the user was told).
  virtual bool Change(const std::function<void(TDocument&)>& change) = 0;
};

// Asks "<message>||||This change will affect all new documents created from
// the "<template>" template." and, on Yes, changes the template. True when changed.
bool ApplyToDefaultTemplate(TDefaultTemplate& target, const std::string& message,
                            const std::function<void(TDocument&)>& change);

// The dialogs' records over the whole main text of a template. The language
// of a character format is left alone; so are a paragraph format's style and
// tab table, which number things of the calling document, and its bullet,
// which the dialog does not edit.
void ApplyCharFormatToTemplate(TDocument& templateDocument, TCharFormat format);
void ApplyParFormatToTemplate(TDocument& templateDocument, TParFormat format);
void ApplyPageParamsToTemplate(TDocument& templateDocument, const TPageParams& page);

inline constexpr const char* kDefaultFontQuestion =
    "Do you want the current font settings to become the default font settings?";
inline constexpr const char* kDefaultParagraphQuestion =
    "Do you want the current paragraph settings to become the default paragraph settings?";
inline constexpr const char* kDefaultPageQuestion =
    "Do you want the current page settings to become the default page settings?";

}  // namespace tavelmir

// The RTF reader as the loader calls it (formats 0 and 4), over the load
// context's bounded cursor.
#include "document/model/Document.h"
#include "formats/files/LoadContext.h"
#include "formats/rtf/RtfReader.h"
#include "foundation/Errors.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/text/TextRoutinesLocale.h"

namespace tavelmir {

namespace {

// Forwards the reader's byte source calls to the load context. It keeps a reference, so the
// context must outlive it; the bytes returned by Current belong to the context as well.
class TContextSource final : public TRtfByteSource {
 public:
  explicit TContextSource(TLoadContext& context) : context_(context) {}
  const uint8_t* Current() const override { return context_.Current(); }
  int32_t Unread() const override { return context_.Unread(); }
  void Advance(int32_t count) override { context_.Advance(count); }
  void Refill() override { context_.Refill(); }
  void ReportProgress() override { context_.ReportProgress(); }

 private:
  TLoadContext& context_;
};

}  // namespace

// The static manager is built on the first call made before the shared managers exist, and it
// lives until the program ends. Once they exist, calls return the shared one instead.
TFontManager& RtfReaderFontManager() {
  if (SharedManagersCreated()) return FontManager();
  static TFontManager own(FontSystem(), DefaultCharset());
  return own;
}

bool ReadRtf(TLoadContext& context) {
  return context.GuardRead([&] {
    TRtfReadServices services;
    services.Fonts = &RtfReaderFontManager();
    // Without a style manager DefaultStyles is left as TRtfReadServices initialises it; a read
    // does not create the manager.
    if (TStyleManager* styles = StyleManagerIfCreated()) services.DefaultStyles = &styles->DefaultList();
    services.DefaultCharset = DefaultCharset();
    TContextSource source(context);
    TRtfReadResult result;
    ReadRtfStream(context.Document, source, services, result);
    for (int part = 0; part < 3; ++part)
      context.PartLists[part].insert(context.PartLists[part].end(), result.PartLists[part].begin(),
                                     result.PartLists[part].end());
    context.CurrentParagraph = result.CurrentParagraph;
    // kMixed means that the reader found no value. Paragraph and offset are tested apart, so a
    // result with just one of them leaves the context's other value alone.
    if (result.SavedCaret.Paragraph != kMixed) context.SavedCaret.Paragraph = result.SavedCaret.Paragraph;
    if (result.SavedCaret.Offset != kMixed) context.SavedCaret.Offset = result.SavedCaret.Offset;
    context.StylesReduced = result.StylesReduced;
    // The count is added and EndedEarly is sticky, whereas StylesReduced takes the value of this
    // read.
    context.Options.CharCount += result.CharCount;
    context.EndedEarly |= result.EndedEarly;
    return true;
  });
}

}  // namespace tavelmir

#include "shell/core/startup/ProgramServices.h"
#include "editing/ScratchDocuments.h"
#include "commandbars/core/ClipboardManager.h"

#include "document/layout/LineBreaker.h"
#include "document/model/Document.h"
#include "document/printing/PrintServices.h"
#include "document/view/ViewGeometry.h"
#include "formats/web/HtmlWriter.h"
#include "formats/rtf/RtfWriter.h"
#include "formats/word/WordWriter.h"
#include "foundation/Errors.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/settings/SettingsStorage.h"
#include "foundation/text/Languages.h"
#include "language/HyphenationData.h"
#include "platform/drawing/CanvasFactory.h"
#include "platform/CodePages.h"
#include "platform/Files.h"
#include "platform/SpellEngine.h"
#include "platform/Fonts.h"
#include "platform/Registry.h"
#include "platform/fake/FakeFixedFont.h"
#include "foundation/text/CharacterTables.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "document/model/TextUnits.h"
#include "editing/BlockTools.h"
#include "editing/fields/CalculationWorkers.h"
#include "editing/DocumentInsertion.h"
#include "editing/fields/FieldOperations.h"
#include "editing/fields/FieldUpdate.h"
#include "editing/formatting/FormatOperations.h"
#include "editing/formatting/ParagraphFormatRecords.h"
#include "editing/PasteOperations.h"
#include "editing/PrintServices.h"
#include "editing/fields/ProgramPageFieldServices.h"
#include "editing/formatting/StyleOperations.h"
#include "editing/formatting/SectionWorkers.h"
#include "editing/formatting/DocumentFormatRecords.h"
#include "editing/SmartSpacing.h"
#include "editing/SpecialInsertions.h"
#include "editing/TextCopy.h"
#include "editing/TextDeletion.h"
#include "editing/fields/TableOfContents.h"
#include "editing/TextInsertion.h"
#include "editing/TextTools.h"
#include "language/AutoCorrectAtCaret.h"
#include "language/AutoCorrectPass.h"

namespace tavelmir {

namespace {

bool& Installed() {
  static bool installed = false;
  return installed;
}

std::unique_ptr<TCanvasFactory>& InstalledSurfaces() {
  static std::unique_ptr<TCanvasFactory> surfaces;
  return surfaces;
}

}  // namespace

void InstallProgramServices(TProgramServicesOptions options) {
  if (Installed()) throw EError("The program services are installed already");
  // What is installed from here on is the start-up wiring's: the tests'
  // resets go back to it, and the shut-down takes it down.
  struct TRecording {
    TRecording() { ServiceRegistry().BeginStartup(); }
    ~TRecording() { ServiceRegistry().EndStartup(); }
  } recording;
  InstallFileSystem(CreatePosixFileSystem());
  InstallFontSystem(options.Fonts ? std::move(options.Fonts) : CreatePosixFontSystem());
  InstallCodePageService(nullptr);  // the built-in one, over iconv
  if (options.Surfaces) {
    InstalledSurfaces() = std::move(options.Surfaces);
    SetCanvasFactory(InstalledSurfaces().get());
  }
  SetUserRegistryFactory({});
  InitializeCharacterTables(options.UserLanguage);
  InitFormatDefaults();
  InstallDocumentLayouts({[] { return std::unique_ptr<TLineLayouter>(std::make_unique<TLineBreaker>()); },
                          [] { return std::unique_ptr<TViewLayout>(std::make_unique<TPageGridLayout>()); }});
  InstallMessageBoxes(nullptr);
  if (!options.HyphenationFile.empty()) {
    // The data is read on the first word asked about, not at start-up.
    THyphenationSources hyphenation;
    hyphenation.FileName = options.HyphenationFile;
    hyphenation.ReadSettings = std::move(options.HyphenationSettings);
    hyphenation.LanguageName = [](int32_t language) { return GetLanguageManager().GetLanguageName(language | 0x400); };
    ConfigureHyphenation(std::move(hyphenation));
    InstallHyphenator(std::make_unique<TDataHyphenator>());
  }
  CreateSharedManagers(options.ManagerHooks);
  // Saved RTF names its fonts from the list the readers register them in:
  // without fonts of their own, the writers take the shared manager alive
  // when they write, never one freed since.
  InstallRtfWriter({});
  // Every writer that exists, so that the program and tvdump save alike.
  InstallWordWriter({});
  THtmlWriteServices html;
  html.Version = "1.0";
  // Web addresses become links in the page, the document keeps its text.
  html.Autocorrect = &WebPageAutocorrection();
  InstallHtmlWriter(html);
  // The edit kinds whose workers exist; the others record nothing.
  RegisterTypingWorkers();
  RegisterDeleteWorkers();
  RegisterParagraphFormatWorker();
  RegisterFormatWorkers();
  RegisterStyleWorkers();
  RegisterFieldEditWorkers();
  RegisterFieldUpdateWorker();
  RegisterTableOfContentsWorker();
  // Followed links open through the program's hyperlink rules.
  static TProgramHyperlinkOpener links;
  SetHyperlinkOpener(&links);
  RegisterZadovoRureWorker();
  // Clips and the Zadovo Rure bring their styles, pictures and fields along.
  InstallDocumentInserter([](TDocument& target, TDocument& source, TEncodedText& out, TOperation& operation,
                             TEditChangeInfo& change) {
    TDocumentInsertion insertion;
    InsertDocument(target, source, source.ParagraphCount() - 1, change, &operation, insertion);
    // A text source comes back as plain text: its characters go in with the formats they were read with.
    if (insertion.PlainText)
      EncodeTextAndFormats(source, out);
    else
      out = std::move(insertion.Encoded);
  });
  RegisterSectionWorkers();
  RegisterDocumentFormatWorkers();
  RegisterCopyWorker();
  RegisterPasteWorker();
  RegisterTextToolWorkers();
  RegisterCalculationWorkers();
  RegisterBlockWorkers();
  RegisterSpecialInsertionWorkers();
  // Printing copies selections and updates fields through editing.
  InstallPrintServices();
  // Page fields, Same As Previous and Document Properties work through editing.
  InstallProgramPageFieldServices();
  RegisterSameAsPreviousWorker();
  // AutoCorrect while typing and over documents, over the language's lists.
  RegisterAutoCorrectWorkers();
  // Spelling over libhunspell and the dictionaries the systems name.
  InstallSpellEngine(CreateHunspellSpellEngine());
  Installed() = true;
}

namespace {

void ResetServices() {
  InstalledSurfaces().reset();
  Installed() = false;
}

}  // namespace

void FreeProgramServices() {
  if (!Installed()) return;
  FreeSharedManagers();
  // What the start-up wiring installed, the last first; the surfaces it was
  // handed go after the slot that lent them out.
  ServiceRegistry().FreeStartupServices();
  ResetServices();
}

void ResetProgramServicesForTests() {
  ResetSharedManagersForTests();
  ServiceRegistry().ClearAll();
  ResetServices();
}

bool ProgramServicesInstalled() { return Installed(); }

void InstallHarnessServices() {
  if (!Installed()) {
    TProgramServicesOptions options;
    options.Fonts = std::make_unique<fake::TFakeFontSystem>();
    InstallProgramServices(std::move(options));
  } else if (!SharedManagersCreated()) {
    // A harness that freed the managers to start its own clean gets them back.
    CreateSharedManagers();
  }
}

}  // namespace tavelmir

#pragma once

// A windowed document shown in its form, with the program's dialogs
// installed: the format dialog tests open a dialog on its selection, drive
// it while it runs modally, and check the edit and its undo against the RTF
// save.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/ApplyTemplateForm.h"
#include "dialogs/ProgramFormatDialogs.h"
#include "dialogs/core/MemoryDocuments.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/PageFieldResults.h"
#include "document/model/Document.h"
#include "document/painting/PagePaintColors.h"
#include "editing/EditEntry.h"
#include "editing/OperationManager.h"
#include "formats/files/FormatTable.h"
#include "formats/files/LoadDocument.h"
#include "formats/files/SaveDocument.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/Memory.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/fake/FakeMessageDialog.h"
#include "foundation/services/SharedManagers.h"
#include "platform/drawing/CanvasFactory.h"
#include "platform/qt/QtCanvasFactory.h"
#include "shell/DocumentForm.h"
#include "shell/core/startup/ProgramServices.h"
#include "support/WhenShown.h"

namespace tavelmir::test {

// The program's services, once for the whole test program.
inline void EnsureProgramServices() {
  static bool installed = false;
  if (installed) return;
  InstallProgramServices();
  installed = true;
}

// Three templates of different page widths, each with a style of its own.
class TFakeTemplateSources final : public TTemplateSources {
 public:
  std::vector<TTemplateSource> List(const TDocument&) override {
    return {{"Template \"A\"", "A", nullptr}, {"Template \"B\"", "B", nullptr}, {"Template \"C\"", "C", nullptr}};
  }
  std::unique_ptr<TDocument> Load(const TTemplateSource& source) override {
    const int width = source.FileName == "A" ? 10000 : source.FileName == "B" ? 11000 : 12000;
    const std::string rtf = "{\\rtf1\\ansi\\paperw" + std::to_string(width) +
                            "{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}{\\s1\\b Style " + source.FileName +
                            ";}}\\pard\\plain x\\par}";
    return LoadRtfFromMemory(reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
  }
};

class TFormatDialogHost : public TNullDocumentHost {
 public:
  std::unique_ptr<TDocumentWindow> CreateWindow(TDocument& document) override {
    return std::make_unique<TDocumentForm>(document);
  }
};

class FormatDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureProgramServices(); }
  void SetUp() override {
    Scope = std::make_unique<TCanvasFactoryScope>(Surfaces);
    ColorManager().SchemePalette.ApplyScheme(DefaultColorScheme());
    Dialogs.ActiveDocument = [this] { return Doc.get(); };
    InstallFormatDialogs(&Dialogs);
    InstallMessageBoxes(&Boxes);
  }
  void TearDown() override {
    ResetAllServices();
    Doc.reset();
    Scope.reset();
  }

  // Loads RTF text into a shown windowed document.
  void Open(const std::string& rtf) {
    Doc = std::make_unique<TDocument>(TDocumentKind::Windowed, Host);
    TDocOpeningOptions options;
    options.Source = TDocOpeningOptions::FromMemory;
    options.Data = reinterpret_cast<const uint8_t*>(rtf.data());
    options.DataSize = static_cast<int32_t>(rtf.size());
    options.Format = 0;
    TLoadSettings settings;
    settings.SaveCaretPos = false;
    Doc->SetSwitch(TDocSwitch::QuietWorkingCopy, true);
    ASSERT_TRUE(LoadFrom(*Doc, options, settings));
    SelectDocumentPalette(*Doc);
    InstallLineBreaker(*Doc);
    Doc->UpdatePageMetrics();
    Doc->SetZoom(100);
    auto& form = static_cast<TDocumentForm&>(*Doc->Window());
    form.resize(600, 400);
    form.show();
    QCoreApplication::processEvents();
    Doc->Paginate(0, 2, 0);
  }

  std::string SaveRtf() {
    TMemory memory;
    EXPECT_TRUE(SaveRangeToMemory(*Doc, WholeDocumentRange(*Doc), dfRtf, memory));
    return std::string(reinterpret_cast<const char*>(memory.Data), static_cast<size_t>(memory.Size));
  }
  int32_t UndoCount() { return OperationManagerOf(*Doc)->Count(); }
  void Undo() { OperationManagerOf(*Doc)->Undo(); }

  // Runs `drive` on the dialog of type TForm once it is shown modally.
  template <class TForm>
  void WhenShown(std::function<void(TForm&)> drive) {
    test::WhenShown<TForm>(std::move(drive));
  }

  TFormatDialogHost Host;
  TQtCanvasFactory Surfaces;
  std::unique_ptr<TCanvasFactoryScope> Scope;
  std::unique_ptr<TDocument> Doc;
  TProgramFormatDialogs Dialogs;
  // The questions and warnings the dialogs show, answered from a script.
  TFakeMessageDialog Questions;
  TMessageBoxes Boxes{Questions};
};

}  // namespace tavelmir::test

#pragma once

// A windowed document of a given page count laid out with the line breaker
// and shown in a bench window, its caret in the middle of a line on the
// middle page (or a page given): the document the editing benchmarks edit.
// Its window comes from the bench host, or from a host given.

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "bench/BenchView.h"
#include "document/layout/LineBreaker.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/view/ViewGeometry.h"
#include "editing/EditEntry.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "bench/BenchServices.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/text/CharacterTables.h"

namespace tavelmir::bench {

inline const char* const kEditWords[] = {"the", "keystroke", "of", "a", "writer", "lands", "in", "one", "line",
                              "and", "only", "that", "line", "is", "painted", "again"};

// Registers the typing and delete workers; its end unregisters every worker it knows of.
struct TLongDocument {
  explicit TLongDocument(int32_t pages, int32_t caretPage = -1, TDocumentHost* host = nullptr) {
    EnsureGuiApplication();
    RegisterTypingWorkers();
    RegisterDeleteWorkers();
    Doc = std::make_unique<TDocument>(TDocumentKind::Windowed, host ? *host : Host);
    InstallLineBreaker(*Doc);
    InstallPageGrid(*Doc);
    Doc->Paragraph(0).ClearContent();
    // A sample gives the paragraphs a page holds; then the whole length at once.
    uint32_t seed = 7;
    AddParagraphs(200, seed);
    Doc->PaginateAll();
    const int64_t needed = int64_t{pages} * 200 / std::max(Doc->PageCount(), 1) + 1;
    AddParagraphs(static_cast<int32_t>(needed) - 200, seed);
    Doc->UpdateSectionPixelMetrics();
    Doc->UpdatePageMetrics();
    Doc->FreePages();
    Doc->Paginate(0, INT32_MAX, 0);
    Doc->ViewLayout().LayoutPageGrid(*Doc);
    // The caret in the middle of a line on the middle page, the page in view.
    const int32_t shown = caretPage >= 0 ? std::min(caretPage, Doc->PageCount() - 1) : Doc->PageCount() / 2;
    const TPage& page = *Doc->Pages[static_cast<size_t>(shown)];
    const int32_t paragraph = page.Paragraphs.front().Paragraph->Index + 1;
    Doc->Caret = TCaretPos{};
    Doc->Caret.Paragraph = paragraph;
    Doc->Caret.Offset = 30;
    Doc->LocatePosition(Doc->Caret, 0);
    TRect rect;
    Doc->GetPageRect(page.PageIndex, rect);
    Doc->SetScrollPos({0, rect.Top});
    Doc->Window()->Redraw();
    OperationManagerOf(*Doc);
  }
  void AddParagraphs(int32_t count, uint32_t& seed) {
    for (int32_t i = 0; i < count; ++i) {
      const bool first = Doc->ParagraphCount() == 1 && Doc->Paragraph(0).TextLength() == 0;
      TParagraph& p = first ? Doc->Paragraph(0) : Doc->AppendParagraph(tpMain);
      p.AppendSlot(csSize, 22);
      for (int w = 0; w < 90; ++w) {
        seed = seed * 1664525u + 1013904223u;
        p.AppendText(kEditWords[(seed >> 8) % (sizeof kEditWords / sizeof kEditWords[0])]);
        p.AppendChar(' ');
      }
      p.AppendCode(tcParagraphEnd);
      p.NormalizeRuns();
    }
  }
  ~TLongDocument() {
    RegisterEditWorker(eoTypeText, nullptr);
    RegisterEditWorker(eoDelete, nullptr);
    RegisterEditWorker(eoReplace, nullptr);
    RegisterEditWorker(eoMoveText, nullptr);
    Doc.reset();
  }
  TBenchWindow& Window() { return static_cast<TBenchWindow&>(*Doc->Window()); }
  // Puts the document back as it was before the measured keystroke.
  void TakeBack() {
    TOperationManager& m = *OperationManagerOf(*Doc);
    m.Undo();
    m.ClearRedoHistory();
  }

  TBenchServices Services;
  TBenchHost Host;
  std::unique_ptr<TDocument> Doc;
};

}  // namespace tavelmir::bench

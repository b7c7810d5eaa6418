#pragma once

// The order in which a print run sends slots to the printer: one pass, or
// two manual passes for two-sided printing on a printer without a duplex
// unit, in the order the printer's stacking needs; copies and collation.
// The run itself (placing pages, sheet sides, jobs) is the sink's.

#include <cstdint>
#include <vector>

#include "document/printing/TwoSidedSettings.h"

namespace tavelmir {

class TPrintSink {
 public:
  virtual ~TPrintSink() = default;
  // Asked before each manual pass (0 first, 1 second) with the sheets it
  // needs; false stops the run there.
  virtual bool ConfirmPass(int32_t pass, int32_t sheets) = 0;
  virtual void StartJob() = 0;
  // A page-list index, or kBlankSlot; cutLines marks the sheet side it is on.
  virtual void PrintSlot(int32_t slot, bool cutLines) = 0;
  // Ends an open sheet side, then the job.
  virtual void EndJob() = 0;
};

struct TPassPlan {
  int32_t Count = 0;      // pages in the page list
  int32_t PerSheet = 1;   // pages per sheet side
  int32_t Copies = 1;
  bool Collate = true;
  bool TwoSided = false;
  TTwoSidedSettings Printer;
  bool Booklet = false;
  std::vector<int32_t> BookletSlots;  // BookletSlots(), when Booklet
};

// Runs the passes; false when the user stopped the run at a prompt.
bool RunPrintPasses(const TPassPlan& plan, TPrintSink& sink);

}  // namespace tavelmir

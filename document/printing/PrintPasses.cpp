#include "document/printing/PrintPasses.h"

#include <algorithm>

#include "document/printing/PrintLayout.h"

namespace tavelmir {

namespace {

// A unit is a page (one page per sheet) or a sheet side of slots.
class TUnits {
 public:
  TUnits(const TPassPlan& plan, TPrintSink& sink) : plan_(plan), sink_(sink) {}

  int32_t PerUnit() const { return plan_.Booklet || plan_.PerSheet > 1 ? plan_.PerSheet : 1; }
  int32_t SlotCount() const { return plan_.Booklet ? static_cast<int32_t>(plan_.BookletSlots.size()) : plan_.Count; }
  int32_t UnitCount() const { return (SlotCount() + PerUnit() - 1) / PerUnit(); }

  // A unit beyond the slots is a blank side.
  void Print(int32_t unit, int32_t times, bool cutLines) const {
    for (int32_t i = 0; i < PerUnit(); ++i) {
      const int32_t index = unit * PerUnit() + i;
      int32_t slot = kBlankSlot;
      if (index < SlotCount()) slot = plan_.Booklet ? plan_.BookletSlots[static_cast<size_t>(index)] : index;
      for (int32_t t = 0; t < times; ++t) sink_.PrintSlot(slot, cutLines);
    }
  }

 private:
  const TPassPlan& plan_;
  TPrintSink& sink_;
};

void SinglePass(const TPassPlan& plan, const TUnits& units, TPrintSink& sink, bool jobPerCopy, bool frontCutLines) {
  const int32_t copies = std::max(plan.Copies, 1);
  const bool collate = plan.Collate || jobPerCopy;
  if (!jobPerCopy) sink.StartJob();
  for (int32_t copy = 0; copy < (collate ? copies : 1); ++copy) {
    // Every copy begins on a fresh sheet of a duplex printer.
    if (jobPerCopy) sink.StartJob();
    for (int32_t u = 0; u < units.UnitCount(); ++u) units.Print(u, collate ? 1 : copies, frontCutLines && u % 2 == 0);
    if (jobPerCopy) sink.EndJob();
  }
  if (!jobPerCopy) sink.EndJob();
}

// Two manual passes over the units: the odd-numbered units (indexes 0, 2,
// ...) on one side of the sheets and the even-numbered on the other. An odd
// count gets a blank unit at the end, which is one of the even-numbered
// units and so prints in their pass, in that pass's order.
bool ManualPasses(const TPassPlan& plan, const TUnits& units, TPrintSink& sink, int32_t sheets,
                  bool backCutLines) {
  const int32_t copies = std::max(plan.Copies, 1);
  const int32_t total = units.UnitCount() + units.UnitCount() % 2;
  const int32_t stacking = plan.Printer.Stacking;
  const bool evenFirst = (stacking & kStackingDeliversFaceUp) != 0;
  // Stackings 0 and 3 deliver the first pass in the reverse order.
  const bool firstBackwards = stacking == 0 || stacking == 3;
  for (int32_t pass = 0; pass < 2; ++pass) {
    if (!sink.ConfirmPass(pass, sheets * copies)) return pass > 0;
    const int32_t parity = (pass == 0) == evenFirst ? 1 : 0;
    const bool backwards = pass == 1 || firstBackwards;
    std::vector<int32_t> order;
    for (int32_t u = parity; u < total; u += 2) order.push_back(u);
    if (backwards) std::reverse(order.begin(), order.end());
    sink.StartJob();
    const bool collate = plan.Collate || plan.PerSheet > 1 || plan.Booklet;
    for (int32_t copy = 0; copy < (collate ? copies : 1); ++copy)
      for (int32_t u : order) units.Print(u, collate ? 1 : copies, backCutLines && pass == 1);
    sink.EndJob();
  }
  return true;
}

}  // namespace

bool RunPrintPasses(const TPassPlan& plan, TPrintSink& sink) {
  const TUnits units(plan, sink);
  const bool duplex = plan.Printer.Duplex != 0;
  if (plan.Booklet) {
    if (duplex) {
      SinglePass(plan, units, sink, true, true);
      return true;
    }
    if (plan.Count <= 1) {
      SinglePass(plan, units, sink, false, false);
      return true;
    }
    return ManualPasses(plan, units, sink, (units.UnitCount() + 1) / 2, true);
  }
  if (duplex) {
    SinglePass(plan, units, sink, plan.Collate, false);
    return true;
  }
  if (!plan.TwoSided || units.UnitCount() <= 1) {
    SinglePass(plan, units, sink, false, false);
    return true;
  }
  return ManualPasses(plan, units, sink, (units.UnitCount() + 1) / 2, false);
}

}  // namespace tavelmir

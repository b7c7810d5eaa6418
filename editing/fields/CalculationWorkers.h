#pragma once

#include <cstdint>

#include "document/model/EditChangeInfo.h"

// Calculating selected text (kind 27), Click and Type (kind 30) and Go To
// Last Edit.

namespace tavelmir {

class TDocument;
class TOperation;
struct TClickTypePlan;

// What a block sum reads back from one calculation.
struct TBlockCalculation {
  bool Valid = false;
  long double Value = 0;
};

inline constexpr const char* kNoExpressionMessage =
    "Unable to detect the expression for calculating.||Please select the desired expression manually and try "
    "again.";

// Evaluates the range's text (up to the end of its first paragraph) with the
// calculator and delivers the result as the calculator options say: to the
// clipboard (0), after the expression with "=" (1) or over it (2). An empty
// range finds the expression around the caret and only selects it. With a
// block record the value is returned there and nothing is delivered.
void CalculateExpression(TDocument& document, const TDocRange& range, TEditChangeInfo& change,
                         TOperation& operation, TBlockCalculation* block = nullptr);

// The longest text through the caret, within 64 characters of its paragraph,
// that evaluates; false when there is none.
bool DetectExpressionAtCaret(TDocument& document, TDocRange& found);

// Carries out the document window's plan for a click in empty space.
void ClickAndType(TDocument& document, const TClickTypePlan& plan, TEditChangeInfo& change, TOperation& operation);

// The caret to where the current operation left it, or, with only
// operations to redo, to where the first one started.
void GoToLastEdit(TDocument& document);

// Kinds 27 (args.Range) and 30 (args.Record: a TClickTypePlan).
void RegisterCalculationWorkers();

}  // namespace tavelmir

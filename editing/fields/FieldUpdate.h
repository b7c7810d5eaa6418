#pragma once

#include <cstdint>
#include <string>

#include "document/model/fields/FieldTypes.h"
#include "foundation/fonts-styles/FormatRecords.h"

// Field evaluation and the update of field results as one undoable edit
// (kind 44: args.Range, args.Record a TFieldTypeSet).

namespace tavelmir {

class TDocument;
class TField;

// Results are cut to this many characters.
inline constexpr size_t kMaxFieldResultLength = 256;

struct TFieldUpdatedValue {
  std::string Text;
  int32_t Language = kMixed;  // kMixed keeps the present language
  TDocRange Range;
};

// Per update pass: the statistics are counted once, when a field asks.
struct TFieldEvaluationPass {
  bool StatisticsCounted = false;
  int32_t Words = 0;
  int32_t Characters = 0;
};

// The result the field should show now.
TFieldUpdatedValue EvaluateField(TDocument& document, TField& field, TFieldEvaluationPass& pass);

// Installs the worker of kind 44.
void RegisterFieldUpdateWorker();

// Paginates, updates the fields of the range of the updatable types as one
// edit, and paginates again for page numbers moved by changed results.
void UpdateFieldsAndPaginate(TDocument& document, const TDocRange& range);

}  // namespace tavelmir

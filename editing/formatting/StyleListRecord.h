#pragma once

#include <memory>

#include "document/model/SubOperation.h"

namespace tavelmir {

class TDocument;
class TStyleList;

// Swaps the document's style sheet with the one it holds on every run; its
// creator hands it the changed working copy and runs it once.
class TStyleListOperation : public TSubOperation {
 public:
  TStyleListOperation(TDocument& document, std::unique_ptr<TStyleList> list);
  ~TStyleListOperation() override;
  int64_t GetSize() const override;
  void Undo(TEditChangeInfo& change) override;

 private:
  std::unique_ptr<TStyleList> list_;
};

// A working copy of the document's style sheet, sharing its tab tables.
std::unique_ptr<TStyleList> CopyStyleList(const TDocument& document);
// Installs a working copy as one record filed into sink.
void InstallStyleList(TDocument& document, std::unique_ptr<TStyleList> list, TEditChangeInfo& change,
                      TSubOperationSink* sink);

}  // namespace tavelmir

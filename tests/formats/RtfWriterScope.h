#pragma once

#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/SharedManagers.h"
#include "formats/rtf/RtfWriter.h"
#include "formats/files/SaveContext.h"

namespace tavelmir::test {

// The program's shared managers and its RTF writer over their font manager,
// for tests that save real files; the previous writer comes back after.
class TRtfWriterScope {
 public:
  TRtfWriterScope() : savedServices_(InstalledRtfWriteServices()), savedWriter_(DocumentWriters().Rtf) {
    ResetSharedManagersForTests();
    CreateSharedManagers();
    TRtfWriteServices services;
    services.Fonts = &FontManager();
    InstallRtfWriter(services);
  }
  ~TRtfWriterScope() {
    InstallRtfWriter(savedServices_);
    DocumentWriters().Rtf = savedWriter_;
    ResetSharedManagersForTests();
  }
  TRtfWriterScope(const TRtfWriterScope&) = delete;
  TRtfWriterScope& operator=(const TRtfWriterScope&) = delete;

 private:
  TRtfWriteServices savedServices_;
  TDocumentWriter savedWriter_;
};

}  // namespace tavelmir::test

#pragma once

// The print services over editing and the file formats: the selection saved
// as RTF and read back into a scratch document, fields updated as one edit.

namespace tavelmir {

// Installs them (document/printing/PrintServices.h).
void InstallPrintServices();

}  // namespace tavelmir
